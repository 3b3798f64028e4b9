/*
 * Implements the recording fake host. FakeHost creates and owns FakeObjects, and each object
 * exposes one Face per offered interface; a face's table pointer leads to slot functions that
 * route back into FakeObject::Dispatch. Every slot call is first recorded in the host's call list.
 * It is then answered by the object's own hook or fixed result, then the host's hook or result,
 * then the host's built-in behaviour for the factory, service, property map and descriptor
 * interfaces. QueryInterface resolves ids in this order: empty answers, forwards, the base
 * unknown, then offered faces. Release never frees an object, so tests can inspect objects after
 * the code under test has let them go.
 */
#include "tests/hosts/aax/host/FakeHost.h"

#include <stdexcept>

namespace aaxhost {

namespace {
// Returned when a queried id matches nothing, when the out pointer is null, and by the factory
// when no class id matches.
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80000004u);

// rfind anchored at position 0 only checks the start, so "HostServicesV3" matches the prefix
// "HostServices".
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
} // namespace

// --- FakeObject

FakeObject::FakeObject(FakeHost& host, std::string label) : mHost(host), mLabel(std::move(label))
{
  // The base face uses the unknown-only table, so a bare object answers slots 0 to 2 and nothing
  // more.
  mBaseFace = {FindDesc("Unknown")->table, this, FindDesc("Unknown")};
}

FakeObject& FakeObject::Offer(const std::string& faceName)
{
  // Names must match an entry of the host's interface list exactly; an unknown name throws instead
  // of producing a face with no table.
  const InterfaceDesc* desc = FindDesc(faceName);
  if (!desc)
    throw std::invalid_argument("unknown host interface " + faceName);
  // Each face lives in its own allocation, so the pointer already handed out stays valid while
  // more faces are offered.
  mFaces.push_back(std::make_unique<Face>(Face{desc->table, this, desc}));
  return *this;
}

// Forwards are checked after empty answers, so an AnswerEmpty for the same id wins.
FakeObject& FakeObject::Forward(const Guid& iid, void* object)
{
  mForwards.emplace_back(iid, object);
  return *this;
}

FakeObject& FakeObject::AnswerEmpty(const Guid& iid, int32_t result)
{
  mEmptyAnswers.emplace_back(iid, result);
  return *this;
}

void* FakeObject::Interface(const std::string& faceName)
{
  // Returns the first face offered under that name.
  for (auto& f : mFaces)
    if (faceName == f->desc->name)
      return f.get();
  return nullptr;
}

void* FakeObject::Unknown()
{
  // A bare object hands out its base face; otherwise the first offered face doubles as its
  // unknown.
  return mFaces.empty() ? static_cast<void*>(&mBaseFace) : static_cast<void*>(mFaces.front().get());
}

int32_t FakeObject::QueryInterface(const Guid* iid, void** out)
{
  // The query is recorded under the name "QueryInterface" with slot 0 before any check, so failing
  // queries and null-out queries show up in the call list too.
  Call call;
  call.object = this;
  call.iface = "QueryInterface";
  call.args = {ToArg(iid)};
  mHost.Record(call);
  if (!out)
    return kNoInterface;
  *out = nullptr;
  // The first match decides, and only the unknown id and the faces add a reference to this object.
  for (auto& e : mEmptyAnswers)
    if (SameGuid(e.first, *iid))
      return e.second;
  for (auto& f : mForwards)
    if (SameGuid(f.first, *iid))
      return CallSlot<int32_t>(f.second, 0, iid, out);
  if (SameGuid(*iid, ids::Unknown))
  {
    *out = Unknown();
    AddRef();
    return 0;
  }
  for (auto& f : mFaces)
  {
    if (SameGuid(*f->desc->iid, *iid))
    {
      *out = f.get();
      AddRef();
      return 0;
    }
  }
  return kNoInterface;
}

uint32_t FakeObject::AddRef() { return static_cast<uint32_t>(++mRefs); }

uint32_t FakeObject::Release()
{
  // Objects stay alive with the host so that tests can look at them afterwards.
  return static_cast<uint32_t>(--mRefs);
}

int64_t FakeObject::Dispatch(Call& call)
{
  // Every slot call is recorded before it is answered, so hooked and programmed slots appear in
  // the call list too.
  mHost.Record(call);
  // Programs are keyed by exact interface name and slot, so a result set for "ControllerV1" slot 4
  // does not answer the same slot reached through "ControllerV2".
  auto key = std::make_pair(call.iface, call.slot);
  auto h = mHooks.find(key);
  if (h != mHooks.end())
    return h->second(call);
  auto r = mResults.find(key);
  if (r != mResults.end())
    return r->second;
  // Whatever the object does not program falls through to the host-wide programs and built-ins.
  return mHost.Dispatch(*this, call);
}

// --- FakeHost

FakeHost::FakeHost() = default;
FakeHost::~FakeHost() = default;

FakeObject& FakeHost::Make(const std::string& label, std::initializer_list<const char*> interfaces)
{
  // Objects are held by unique_ptr, so the returned reference and the per-label pointers stay
  // valid as more objects are made.
  mObjects.push_back(std::make_unique<FakeObject>(*this, label));
  FakeObject& o = *mObjects.back();
  for (const char* name : interfaces)
    o.Offer(name);
  // Several objects may share a label; they are listed in creation order for LastMade and AllMade.
  mMadeByLabel[label].push_back(&o);
  return o;
}

void FakeHost::DefineClass(const Guid& clsid, const std::string& label, std::vector<std::string> interfaces)
{
  // CreateInstance searches classes in definition order, so of two definitions with the same class
  // id only the first is used.
  mClasses.push_back({clsid, label, std::move(interfaces)});
}

FakeObject* FakeHost::LastMade(const std::string& label) const
{
  auto it = mMadeByLabel.find(label);
  // Null when the label was never made.
  return it == mMadeByLabel.end() || it->second.empty() ? nullptr : it->second.back();
}

std::vector<FakeObject*> FakeHost::AllMade(const std::string& label) const
{
  auto it = mMadeByLabel.find(label);
  return it == mMadeByLabel.end() ? std::vector<FakeObject*>{} : it->second;
}

std::vector<Call> FakeHost::CallsTo(const std::string& iface, int slot) const
{
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.iface == iface && (slot < 0 || c.slot == slot))
      out.push_back(c);
  return out;
}

bool FakeHost::Touched(const std::string& iface) const
{
  for (const Call& c : calls)
    if (c.iface == iface && c.slot >= 3)
      return true;
  return false;
}

int32_t FakeHost::CreateInstance(const Guid* clsid, const Guid* iid, void** out)
{
  // The out pointer is cleared first, so every failing path leaves it null.
  if (out)
    *out = nullptr;
  // A programmed factory failure wins over any class definition, and no object is made.
  if (mFactoryResult != 0)
    return mFactoryResult;
  for (const ClassDef& def : mClasses)
  {
    if (!SameGuid(def.clsid, *clsid))
      continue;
    // The new object is registered under the class's label so tests reach it through LastMade; it
    // answers iid through the normal query, which adds a reference on success.
    FakeObject& o = Make(def.label);
    for (const std::string& name : def.interfaces)
      o.Offer(name);
    return o.QueryInterface(iid, out);
  }
  return kNoInterface;
}

int64_t FakeHost::Dispatch(FakeObject& object, Call& call)
{
  // Host-wide programs come only after the object's own, which the object's Dispatch has already
  // tried.
  auto key = std::make_pair(call.iface, call.slot);
  auto h = mHooks.find(key);
  if (h != mHooks.end())
    return h->second(call);
  auto r = mResults.find(key);
  if (r != mResults.end())
    return r->second;

  // Built-in behaviour of the host's services, maps and descriptors.
  const std::string& i = call.iface;
  auto& a = call.args;
  if (i == "ComponentFactory" && call.slot == 3)
    return CreateInstance(static_cast<const Guid*>(a[0].p), static_cast<const Guid*>(a[2].p), a[3].As<void*>());
  if (StartsWith(i, "HostServices"))
  {
    // Traces and assertions can arrive from two threads, so they are appended under the same lock
    // as the call records.
    std::lock_guard<std::mutex> lock(mRecordLock);
    // Slot 4 records a single-priority trace, slot 5 a dual trace with two priorities, and slot 6
    // an assertion; slot 5 exists from HostServicesV2 and slot 6 only in V3.
    if (call.slot == 4)
      traces.push_back({static_cast<uint32_t>(a[0].i), 0, false, a[1].text});
    if (call.slot == 5)
      traces.push_back({static_cast<uint32_t>(a[0].i), static_cast<uint32_t>(a[1].i), true, a[2].text});
    if (call.slot == 6)
      assertions.push_back({a[0].text, static_cast<int32_t>(a[1].i), a[2].text, static_cast<int32_t>(a[3].i)});
    return 0;
  }
  if (StartsWith(i, "PropertyMap"))
  {
    // Every property map version shares the object's two maps; with no arguments the id defaults
    // to 0.
    const int32_t id = static_cast<int32_t>(a.empty() ? 0 : a[0].i);
    switch (call.slot)
    {
      // Get returns 1 when the id is present and writes the value only through a non-null out
      // pointer; a missing id returns 0 and leaves the out value alone.
      case 3:
      {
        auto it = object.properties.find(id);
        if (it == object.properties.end())
          return 0;
        if (a[1].p)
          *a[1].As<int32_t>() = it->second;
        return 1;
      }
      // Setting an existing id overwrites it.
      case 4: object.properties[id] = static_cast<int32_t>(a[1].i); return 0;
      case 5: object.properties.erase(id); return 0;
      // Slots 8 and 9 keep pointer values in a map separate from the integer one, so the same id
      // may appear in both.
      case 8:
      {
        auto it = object.pointerProperties.find(id);
        if (it == object.pointerProperties.end())
          return 0;
        if (a[1].p)
          *a[1].As<const void*>() = it->second;
        return 1;
      }
      case 9: object.pointerProperties[id] = a[1].p; return 0;
      default: return 0;
    }
  }
  if (StartsWith(i, "ComponentDescriptor") && (call.slot == 16 || call.slot == 17))
  {
    // The id goes to the last argument, the out pointer of both slots; ids count up from 100
    // across all objects of this host, so the first call gets 100 and the second 101.
    if (a.back().p)
      *a.back().As<uint32_t>() = mNextProcId++;
    return 0;
  }
  // Any other slot answers 0.
  return 0;
}

} // namespace aaxhost
