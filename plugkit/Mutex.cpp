/*
 * Builds the platform mutex in place inside the header's fixed byte storage: a critical section on
 * Windows, a recursive pthread mutex elsewhere. The static asserts check that the object fits that
 * storage. Lock and Unlock reach the object through Native, so the constructor must run before
 * them and the destructor after them.
 */
#include "plugkit/Mutex.h"

#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace plugkit {

#ifdef _WIN32
using NativeMutex = CRITICAL_SECTION;
#else
using NativeMutex = pthread_mutex_t;
#endif

static_assert(sizeof(NativeMutex) <= 64, "Mutex storage too small");
static_assert(alignof(NativeMutex) <= 16, "Mutex storage under-aligned");

namespace {
// std::launder gives a usable pointer to the object that placement new created in the byte array.
NativeMutex* Native(unsigned char* storage) { return std::launder(reinterpret_cast<NativeMutex*>(storage)); }
} // namespace

Mutex::Mutex()
{
#ifdef _WIN32
  InitializeCriticalSection(new (mStorage) CRITICAL_SECTION);
#else
  // Recursive, like a critical section: the owning thread may lock again.
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(new (mStorage) pthread_mutex_t, &attr);
  // The attribute is only needed while the mutex is initialised, so it is destroyed at once.
  pthread_mutexattr_destroy(&attr);
#endif
}

Mutex::~Mutex()
{
#ifdef _WIN32
  DeleteCriticalSection(Native(mStorage));
#else
  pthread_mutex_destroy(Native(mStorage));
#endif
}

void Mutex::Lock()
{
#ifdef _WIN32
  EnterCriticalSection(Native(mStorage));
#else
  pthread_mutex_lock(Native(mStorage));
#endif
}

void Mutex::Unlock()
{
#ifdef _WIN32
  LeaveCriticalSection(Native(mStorage));
#else
  pthread_mutex_unlock(Native(mStorage));
#endif
}

} // namespace plugkit
