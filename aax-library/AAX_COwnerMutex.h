#pragma once

// A lock that remembers its holder: the holder's further lock requests pass
// through without blocking or nesting, and only the holder can unlock.
// Windows builds sit on an unnamed kernel mutex, the others on a POSIX mutex.

class AAX_COwnerMutex
{
public:
  AAX_COwnerMutex();
  ~AAX_COwnerMutex();
  AAX_COwnerMutex(const AAX_COwnerMutex&) = delete;
  AAX_COwnerMutex& operator=(const AAX_COwnerMutex&) = delete;

  // False when the caller already holds it (nothing changes) or the lock could not be made.
  bool Lock();
  // Only the holder's call frees the lock.
  void Unlock();
  // True at once for the holder; otherwise one attempt without waiting.
  bool TryLock();

  // Whether the calling thread holds the lock (used by the guard).
  bool IsOwnedByCaller() const;
  bool IsValid() const { return mState != nullptr; }

private:
  struct State;
  State* mState = nullptr;
};

class AAX_COwnerMutexGuard
{
public:
  explicit AAX_COwnerMutexGuard(AAX_COwnerMutex& mutex);
  ~AAX_COwnerMutexGuard();
  AAX_COwnerMutexGuard(const AAX_COwnerMutexGuard&) = delete;
  AAX_COwnerMutexGuard& operator=(const AAX_COwnerMutexGuard&) = delete;

private:
  AAX_COwnerMutex& mMutex;
  bool mLocked = false;
};
