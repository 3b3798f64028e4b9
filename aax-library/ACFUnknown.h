#pragma once

// The host's component model as the library sees it: interface ids, the base
// interface every host and plug-in object implements, reference counting for
// the plug-in's own objects and a holder for host interface pointers.

#include <atomic>
#include <cstdint>

typedef int32_t ACFRESULT;

struct acfIID
{
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef acfIID acfCLSID;

bool IsEqualInterfaceId(const acfIID& a, const acfIID& b);

// {00000000-0000-0000-C000-000000000046}
extern const acfIID kIID_IACFUnknown;

// Slots 0 to 2 of every host-facing interface. No destructor: these objects
// are only ever released, never deleted across the boundary.
class IACFUnknown
{
public:
  virtual ACFRESULT QueryInterface(const acfIID& iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

protected:
  ~IACFUnknown() = default;
};

int32_t ACFInterlockedIncrement(int32_t* value);
int32_t ACFInterlockedDecrement(int32_t* value);

class CACFUnknown
{
public:
  class PrivateUnknown final : public IACFUnknown
  {
  public:
    ACFRESULT QueryInterface(const acfIID& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    void SetOwner(CACFUnknown* owner) { mOwner = owner; }
    CACFUnknown* GetOwner() const { return mOwner; }

  private:
    CACFUnknown* mOwner = nullptr;
  };

  CACFUnknown();
  explicit CACFUnknown(IACFUnknown* outer);
  CACFUnknown(const CACFUnknown&) = delete;
  CACFUnknown& operator=(const CACFUnknown&) = delete;

  virtual ~CACFUnknown();
  virtual ACFRESULT AfterCreate() { return 0; }
  virtual void BeforeDestroy() {}
  virtual void DestroySelf();
  virtual ACFRESULT PrivateQueryInterface(const acfIID& iid, void** out);
  virtual uint32_t PrivateAddRef();
  virtual uint32_t PrivateRelease();

  IACFUnknown* GetPrivateUnknown() { return &mPrivateUnknown; }
  IACFUnknown* GetOuterUnknown() const { return mOuterUnknown; }
  int32_t GetReferenceCount() const { return mReferenceCount.load(); }

  static int32_t IncrementLiveObjects();
  static int32_t DecrementLiveObjects();
  static int32_t GetLiveObjectCount();

private:
  std::atomic<int32_t> mReferenceCount{0};
  IACFUnknown* mOuterUnknown;
  PrivateUnknown mPrivateUnknown;
};

// The three forwarders of a class whose host-facing interface comes first and
// whose CACFUnknown part follows.
#define ACF_DECLARE_STANDARD_UNKNOWN()                                                                                 \
  ACFRESULT QueryInterface(const acfIID& iid, void** out) override                                                     \
  {                                                                                                                    \
    return GetOuterUnknown()->QueryInterface(iid, out);                                                                \
  }                                                                                                                    \
  uint32_t AddRef() override { return GetOuterUnknown()->AddRef(); }                                                   \
  uint32_t Release() override { return GetOuterUnknown()->Release(); }

// Holder of one host interface pointer. Failures are thrown as 32-bit codes.
template <class T>
class ACFInterfaceRef
{
public:
  ACFInterfaceRef() = default;
  explicit ACFInterfaceRef(T* p) : mPtr(p)
  {
    if (mPtr)
      mPtr->AddRef();
  }
  ACFInterfaceRef(const acfIID& iid, IACFUnknown* object)
  {
    if (!object)
      throw ACFRESULT(static_cast<int32_t>(0x80000003u));
    const ACFRESULT r = object->QueryInterface(iid, reinterpret_cast<void**>(&mPtr));
    if (r < 0)
    {
      mPtr = nullptr;
      throw r;
    }
  }
  ACFInterfaceRef(const ACFInterfaceRef& other) : mPtr(other.mPtr)
  {
    if (mPtr)
      mPtr->AddRef();
  }
  ACFInterfaceRef& operator=(const ACFInterfaceRef& other)
  {
    if (this != &other)
    {
      if (other.mPtr)
        other.mPtr->AddRef();
      T* old = mPtr;
      mPtr = other.mPtr;
      if (old)
        old->Release();
    }
    return *this;
  }
  ~ACFInterfaceRef() { reset(); }

  void reset()
  {
    T* old = mPtr;
    mPtr = nullptr;
    if (old)
      old->Release();
  }
  T* detach()
  {
    if (!mPtr)
      throw ACFRESULT(static_cast<int32_t>(0x80000005u));
    T* p = mPtr;
    mPtr = nullptr;
    return p;
  }
  T* operator->() const
  {
    if (!mPtr)
      throw ACFRESULT(static_cast<int32_t>(0x80000005u));
    return mPtr;
  }
  T* get() const { return mPtr; }
  bool isNull() const { return mPtr == nullptr; }
  explicit operator bool() const { return mPtr != nullptr; }
  // Where a query writes its answer; the holder must be empty.
  void** outPtr()
  {
    reset();
    return reinterpret_cast<void**>(&mPtr);
  }
  // Takes over a pointer whose reference the caller already holds.
  void attach(T* p)
  {
    reset();
    mPtr = p;
  }
  // Forgets the pointer without releasing it.
  void forget() { mPtr = nullptr; }

private:
  T* mPtr = nullptr;
};
