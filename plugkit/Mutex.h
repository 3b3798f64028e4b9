#pragma once

// Operating-system mutex (re-entrant on every platform: the owning thread may
// lock it again) and a scoped lock that tolerates a null mutex.

namespace plugkit {

class Mutex
{
public:
  Mutex();
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock();
  void Unlock();

private:
  // Storage for the platform object (a critical section on Windows, a
  // recursive pthread mutex elsewhere); sized and checked in Mutex.cpp.
  alignas(16) unsigned char mStorage[64];
};

class ScopedLock
{
public:
  explicit ScopedLock(Mutex* mutex) : mMutex(mutex)
  {
    if (mMutex)
      mMutex->Lock();
  }
  explicit ScopedLock(Mutex& mutex) : ScopedLock(&mutex) {}
  ~ScopedLock()
  {
    if (mMutex)
      mMutex->Unlock();
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

private:
  Mutex* mMutex;
};

} // namespace plugkit
