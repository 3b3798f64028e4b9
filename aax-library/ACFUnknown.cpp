/*
 * Implements the base reference counting used by the plug-in's own objects: interface id
 * comparison, a private unknown that forwards to its owner, and a process-wide count of live
 * objects that each constructor raises and each destructor lowers.
 */
#include "aax-library/ACFUnknown.h"

#include "aax-library/AAX_Result.h"

namespace {
std::atomic<int32_t> gLiveObjectCount{0};
}

const acfIID kIID_IACFUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool IsEqualInterfaceId(const acfIID& a, const acfIID& b)
{
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
    return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i])
      return false;
  return true;
}

int32_t ACFInterlockedIncrement(int32_t* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }

int32_t ACFInterlockedDecrement(int32_t* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }

ACFRESULT CACFUnknown::PrivateUnknown::QueryInterface(const acfIID& iid, void** out)
{
  return mOwner->PrivateQueryInterface(iid, out);
}

uint32_t CACFUnknown::PrivateUnknown::AddRef() { return mOwner->PrivateAddRef(); }

uint32_t CACFUnknown::PrivateUnknown::Release() { return mOwner->PrivateRelease(); }

CACFUnknown::CACFUnknown() : CACFUnknown(nullptr) {}

// Without an outer object, the outer unknown is the object's own private unknown.
CACFUnknown::CACFUnknown(IACFUnknown* outer) : mOuterUnknown(outer ? outer : &mPrivateUnknown)
{
  mPrivateUnknown.SetOwner(this);
  IncrementLiveObjects();
}

CACFUnknown::~CACFUnknown() { DecrementLiveObjects(); }

void CACFUnknown::DestroySelf() { delete this; }

ACFRESULT CACFUnknown::PrivateQueryInterface(const acfIID& iid, void** out)
{
  // A null out pointer is refused before anything is written.
  if (!out)
    return ACF_E_NOINTERFACE;
  *out = nullptr;
  if (IsEqualInterfaceId(iid, kIID_IACFUnknown))
  {
    *out = &mPrivateUnknown;
    mPrivateUnknown.AddRef();
    return 0;
  }
  return ACF_E_NOINTERFACE;
}

// The count starts at 0, so the first AddRef returns 1.
uint32_t CACFUnknown::PrivateAddRef() { return static_cast<uint32_t>(++mReferenceCount); }

uint32_t CACFUnknown::PrivateRelease()
{
  // The decremented value is kept in a local, because once it reaches zero the object is deleted
  // and its members can no longer be read.
  const int32_t count = --mReferenceCount;
  if (count == 0)
  {
    // BeforeDestroy runs while the object is still whole, then DestroySelf deletes it.
    BeforeDestroy();
    DestroySelf();
  }
  return static_cast<uint32_t>(count);
}

int32_t CACFUnknown::IncrementLiveObjects() { return ++gLiveObjectCount; }

int32_t CACFUnknown::DecrementLiveObjects() { return --gLiveObjectCount; }

int32_t CACFUnknown::GetLiveObjectCount() { return gLiveObjectCount.load(); }
