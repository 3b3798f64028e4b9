/*
 * Implements a holder-aware mutex twice, once on a Windows kernel mutex and once on a pthread
 * mutex, behind a State struct hidden from the header. If allocation or creation of the system
 * mutex fails, mState stays null, and then every operation fails or does nothing. After acquiring
 * the mutex, the holder records its thread. IsOwnedByCaller compares that record with the current
 * thread, which lets Lock refuse re-entry, TryLock succeed at once and Unlock ignore non-holders.
 */
#include "aax-library/AAX_COwnerMutex.h"

#include <atomic>
#include <new>

#ifdef _WIN32
#include <windows.h>

// The owner is read by other threads only to compare it with their own id,
// so a relaxed atomic is enough and keeps race checkers quiet.
struct AAX_COwnerMutex::State
{
  // Zero means no holder. The id is set only after the wait succeeds and cleared before release.
  std::atomic<DWORD> mOwnerThread{0};
  HANDLE mSystemMutex = nullptr;
};

AAX_COwnerMutex::AAX_COwnerMutex()
{
  State* state = new (std::nothrow) State;
  if (!state)
    return;
  state->mSystemMutex = CreateMutexA(nullptr, FALSE, nullptr);
  if (!state->mSystemMutex)
  {
    delete state;
    return;
  }
  mState = state;
}

AAX_COwnerMutex::~AAX_COwnerMutex()
{
  if (!mState)
    return;
  CloseHandle(mState->mSystemMutex);
  delete mState;
  mState = nullptr;
}

bool AAX_COwnerMutex::IsOwnedByCaller() const
{
  return mState && mState->mOwnerThread.load(std::memory_order_relaxed) == GetCurrentThreadId();
}

bool AAX_COwnerMutex::Lock()
{
  if (!mState || IsOwnedByCaller())
    return false;
  if (WaitForSingleObject(mState->mSystemMutex, INFINITE) == WAIT_FAILED)
    return false;
  mState->mOwnerThread.store(GetCurrentThreadId(), std::memory_order_relaxed);
  return true;
}

void AAX_COwnerMutex::Unlock()
{
  if (!IsOwnedByCaller())
    return;
  // Cleared before the release, so a thread that acquires next never sees the old holder's id.
  mState->mOwnerThread.store(0, std::memory_order_relaxed);
  ReleaseMutex(mState->mSystemMutex);
}

bool AAX_COwnerMutex::TryLock()
{
  if (!mState)
    return false;
  if (IsOwnedByCaller())
    return true;
  if (WaitForSingleObject(mState->mSystemMutex, 0) != WAIT_OBJECT_0)
    return false;
  mState->mOwnerThread.store(GetCurrentThreadId(), std::memory_order_relaxed);
  return true;
}

#else
#include <pthread.h>

struct AAX_COwnerMutex::State
{
  // mOwned gates mOwner because pthread_t has no reserved empty value to compare with.
  std::atomic<bool> mOwned{false};
  std::atomic<pthread_t> mOwner{};
  pthread_mutex_t mMutex;
};

AAX_COwnerMutex::AAX_COwnerMutex()
{
  State* state = new (std::nothrow) State;
  if (!state)
    return;
  if (pthread_mutex_init(&state->mMutex, nullptr) != 0)
  {
    delete state;
    return;
  }
  mState = state;
}

AAX_COwnerMutex::~AAX_COwnerMutex()
{
  if (!mState)
    return;
  pthread_mutex_destroy(&mState->mMutex);
  delete mState;
  mState = nullptr;
}

bool AAX_COwnerMutex::IsOwnedByCaller() const
{
  // The owner handle is compared only when it is set; only the holder sets or clears it.
  return mState && mState->mOwned.load(std::memory_order_acquire) &&
      pthread_equal(mState->mOwner.load(std::memory_order_relaxed), pthread_self());
}

bool AAX_COwnerMutex::Lock()
{
  if (!mState || IsOwnedByCaller())
    return false;
  if (pthread_mutex_lock(&mState->mMutex) != 0)
    return false;
  mState->mOwner.store(pthread_self(), std::memory_order_relaxed);
  // The release store publishes mOwner before mOwned reads true, pairing with the acquire load in
  // IsOwnedByCaller.
  mState->mOwned.store(true, std::memory_order_release);
  return true;
}

void AAX_COwnerMutex::Unlock()
{
  if (!IsOwnedByCaller())
    return;
  // mOwner is left stale: with mOwned false it is never compared.
  mState->mOwned.store(false, std::memory_order_release);
  pthread_mutex_unlock(&mState->mMutex);
}

bool AAX_COwnerMutex::TryLock()
{
  if (!mState)
    return false;
  if (IsOwnedByCaller())
    return true;
  if (pthread_mutex_trylock(&mState->mMutex) != 0)
    return false;
  mState->mOwner.store(pthread_self(), std::memory_order_relaxed);
  mState->mOwned.store(true, std::memory_order_release);
  return true;
}

#endif

AAX_COwnerMutexGuard::AAX_COwnerMutexGuard(AAX_COwnerMutex& mutex) : mMutex(mutex)
{
  // Skipping the lock when the caller already holds it keeps a nested guard from unlocking the
  // outer holder's lock when it is destroyed.
  if (mMutex.IsValid() && !mMutex.IsOwnedByCaller())
    mLocked = mMutex.Lock();
}

AAX_COwnerMutexGuard::~AAX_COwnerMutexGuard()
{
  if (mLocked)
    mMutex.Unlock();
}
