#pragma once

// A programmable host that records every call into its objects.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/hosts/aax/host/HostIds.h"

namespace aaxhost {

class FakeHost;
class FakeObject;

// One argument as it arrived.
struct Arg
{
  enum Kind
  {
    kInt,
    kReal,
    kPtr,
    kText
  } kind = kInt;
  int64_t i = 0;
  double d = 0.0;
  const void* p = nullptr;
  std::string text; // kText: the text when the pointer is not null

  template <class T>
  T* As() const
  {
    return static_cast<T*>(const_cast<void*>(p));
  }
};

struct Call
{
  FakeObject* object = nullptr;
  std::string iface; // the interface's name, e.g. "ControllerV1"
  int slot = 0;
  std::vector<Arg> args;
};

// A hook computes a slot's result (as a 64-bit value: codes, truth values or pointers).
using Hook = std::function<int64_t(Call&)>;

// One interface table: its name, id and slot functions (index = host slot).
struct InterfaceDesc
{
  const char* name;
  const Guid* iid;
  const void* const* table;
  int slotCount;
};

// The interfaces the host knows, by name ("ControllerV2", ...); null when unknown.
const InterfaceDesc* FindDesc(const std::string& name);

// What a host object hands out for one interface: its table pointer first.
struct Face
{
  const void* const* vtbl;
  FakeObject* owner;
  const InterfaceDesc* desc;
};

class FakeObject
{
public:
  FakeObject(FakeHost& host, std::string label);
  FakeObject(const FakeObject&) = delete;
  FakeObject& operator=(const FakeObject&) = delete;

  // Offers one more interface (by desc name).
  FakeObject& Offer(const std::string& faceName);
  // Answers the id by asking another object (a plug-in object) through its slot 0.
  FakeObject& Forward(const Guid& iid, void* object);
  // Answers the id's query with a result and no pointer.
  FakeObject& AnswerEmpty(const Guid& iid, int32_t result);

  // The interface pointer of an offered interface (no reference added).
  void* Interface(const std::string& faceName);
  // The unknown: the first offered face, or a plain base face when nothing is offered.
  void* Unknown();

  void SetResult(const std::string& iface, int slot, int64_t value) { mResults[{iface, slot}] = value; }
  void SetHook(const std::string& iface, int slot, Hook hook) { mHooks[{iface, slot}] = std::move(hook); }

  int32_t RefCount() const { return mRefs.load(); }
  const std::string& Label() const { return mLabel; }
  FakeHost& Host() { return mHost; }

  // What a property map holds.
  std::map<int32_t, int32_t> properties;
  std::map<int32_t, const void*> pointerProperties;

  // Called by the slot functions.
  int32_t QueryInterface(const Guid* iid, void** out);
  uint32_t AddRef();
  uint32_t Release();
  int64_t Dispatch(Call& call);

private:
  FakeHost& mHost;
  std::string mLabel;
  std::vector<std::unique_ptr<Face>> mFaces;
  Face mBaseFace;
  std::vector<std::pair<Guid, void*>> mForwards;
  std::vector<std::pair<Guid, int32_t>> mEmptyAnswers;
  std::map<std::pair<std::string, int>, int64_t> mResults;
  std::map<std::pair<std::string, int>, Hook> mHooks;
  std::atomic<int32_t> mRefs{0};
};

struct Trace
{
  uint32_t priority = 0;
  uint32_t stackPriority = 0;
  bool dual = false;
  std::string text;
};

struct Assertion
{
  std::string file;
  int32_t line = 0;
  std::string condition;
  int32_t flags = 0;
};

class FakeHost
{
public:
  FakeHost();
  ~FakeHost();

  // A new host object offering the named interfaces; the host keeps it alive.
  FakeObject& Make(const std::string& label, std::initializer_list<const char*> interfaces = {});

  // The component factory: objects made for a class id offer these interfaces.
  void DefineClass(const Guid& clsid, const std::string& label, std::vector<std::string> interfaces);
  void SetFactoryResult(int32_t result) { mFactoryResult = result; }
  FakeObject* LastMade(const std::string& label) const;
  std::vector<FakeObject*> AllMade(const std::string& label) const;

  // Programs every object's interface slot (an object's own program wins).
  void SetResult(const std::string& iface, int slot, int64_t value) { mResults[{iface, slot}] = value; }
  void SetHook(const std::string& iface, int slot, Hook hook) { mHooks[{iface, slot}] = std::move(hook); }

  // Read these while no other thread calls into the host (Record and the services append).
  std::vector<Call> calls;
  std::vector<Trace> traces;
  std::vector<Assertion> assertions;
  void ClearCalls()
  {
    std::lock_guard<std::mutex> lock(mRecordLock);
    calls.clear();
  }
  // Appends a call; the loading host's render thread reaches its objects beside the main thread.
  void Record(const Call& call)
  {
    std::lock_guard<std::mutex> lock(mRecordLock);
    calls.push_back(call);
  }
  std::vector<Call> CallsTo(const std::string& iface, int slot = -1) const;
  size_t CountCalls(const std::string& iface, int slot = -1) const { return CallsTo(iface, slot).size(); }
  // Whether any call reached one of the interface's slots 3 and up.
  bool Touched(const std::string& iface) const;

  // Used by the objects.
  int64_t Dispatch(FakeObject& object, Call& call);
  int32_t CreateInstance(const Guid* clsid, const Guid* iid, void** out);

private:
  friend class FakeObject;
  std::mutex mRecordLock;
  std::vector<std::unique_ptr<FakeObject>> mObjects;
  struct ClassDef
  {
    Guid clsid;
    std::string label;
    std::vector<std::string> interfaces;
  };
  std::vector<ClassDef> mClasses;
  int32_t mFactoryResult = 0;
  std::map<std::pair<std::string, int>, int64_t> mResults;
  std::map<std::pair<std::string, int>, Hook> mHooks;
  std::map<std::string, std::vector<FakeObject*>> mMadeByLabel;
  uint32_t mNextProcId = 100;
};

// --- Argument capture for the slot functions

template <class T>
Arg ToArg(T value)
{
  Arg a;
  if constexpr (std::is_same_v<T, const char*>)
  {
    a.kind = Arg::kText;
    a.p = value;
    if (value)
      a.text = value;
  }
  else if constexpr (std::is_pointer_v<T>)
  {
    a.kind = Arg::kPtr;
    a.p = reinterpret_cast<const void*>(value);
  }
  else if constexpr (std::is_floating_point_v<T>)
  {
    a.kind = Arg::kReal;
    a.d = value;
  }
  else
  {
    a.kind = Arg::kInt;
    a.i = static_cast<int64_t>(value);
  }
  return a;
}

// One host slot: records the call on the face's object and returns the programmed value.
template <int Slot, class R, class... A>
R HostSlot(void* self, A... args)
{
  Face* face = static_cast<Face*>(self);
  Call call;
  call.object = face->owner;
  call.iface = face->desc->name;
  call.slot = Slot;
  call.args = {ToArg(args)...};
  const int64_t v = face->owner->Dispatch(call);
  if constexpr (std::is_pointer_v<R>)
    return reinterpret_cast<R>(static_cast<intptr_t>(v));
  else
    return static_cast<R>(v);
}

// Calls slot `slot` of an object whose first word is its table pointer.
template <class R, class... A>
R CallSlot(void* object, int slot, A... args)
{
  void* const* table = *static_cast<void* const* const*>(object);
  using Fn = R (*)(void*, A...);
  return reinterpret_cast<Fn>(table[slot])(object, args...);
}

// Interfaces that cross the boundary with a destructor have this many destructor
// entries before their first operation: one in the Windows host compiler's layout.
#ifdef _WIN32
constexpr int kDestructorSlots = 1;
#else
constexpr int kDestructorSlots = 2;
#endif

} // namespace aaxhost
