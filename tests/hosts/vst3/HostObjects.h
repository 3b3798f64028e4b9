#pragma once
// The host side of the VST3 test host: our own implementations of the interfaces a host hands
// a plug-in (parameter changes, event lists, component handler 1 to 3, context menu, plug
// frame, streams that fail on purpose), each recording what the plug-in did with it. The
// subset's hosting classes (HostApplication, HostAttributeList) and MemoryStream are used
// beside them.

#include <atomic>
#include <string>
#include <vector>

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace vst3host {

using namespace Steinberg;
using namespace Steinberg::Vst;

/** Reference counting for host objects made on the stack or with new: the count starts at 1
 * (the test's own reference) and the object is deleted at 0 only when heap-made. */
class RefCount
{
public:
  uint32 Add() { return static_cast<uint32>(++mCount); }
  uint32 Sub() { return static_cast<uint32>(--mCount); }
  int Count() const { return mCount; }

private:
  std::atomic<int> mCount{1};
};

#define VST3HOST_REFCOUNT                                                                                              \
  uint32 PLUGIN_API addRef() override { return mRefs.Add(); }                                                          \
  uint32 PLUGIN_API release() override { return mRefs.Sub(); }                                                         \
  RefCount mRefs;

class ParamValueQueue : public IParamValueQueue
{
public:
  explicit ParamValueQueue(ParamID id) : mId(id) {}
  virtual ~ParamValueQueue() = default;
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  VST3HOST_REFCOUNT

  ParamID PLUGIN_API getParameterId() override { return mId; }
  int32 PLUGIN_API getPointCount() override { return static_cast<int32>(mPoints.size()); }
  tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
  tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

  /** getPoint fails for every index (a host whose queue cannot be read). */
  bool mFailReads = false;

private:
  ParamID mId;
  std::vector<std::pair<int32, ParamValue>> mPoints;
};

class ParameterChanges : public IParameterChanges
{
public:
  ~ParameterChanges();
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  VST3HOST_REFCOUNT

  int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(mQueues.size()); }
  IParamValueQueue* PLUGIN_API getParameterData(int32 index) override;
  IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override;

  /** Convenience: one queue with the given points. */
  ParamValueQueue* Add(ParamID id, std::initializer_list<std::pair<int32, ParamValue>> points);
  /** A null entry in the list, as a careless host might give. */
  void AddMissingQueue() { mQueues.push_back(nullptr); }
  void Clear();

private:
  std::vector<ParamValueQueue*> mQueues;
};

class EventList : public IEventList
{
public:
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  VST3HOST_REFCOUNT

  int32 PLUGIN_API getEventCount() override { return static_cast<int32>(mEvents.size()); }
  tresult PLUGIN_API getEvent(int32 index, Event& e) override;
  tresult PLUGIN_API addEvent(Event& e) override;

  std::vector<Event> mEvents;
  /** Copies of the data-event bytes, taken when the event was added. */
  std::vector<std::vector<uint8>> mData;
};

class ContextMenu : public IContextMenu
{
public:
  ContextMenu() = default;
  ContextMenu(const ContextMenu&) = delete;
  ContextMenu& operator=(const ContextMenu&) = delete;
  /** Lets go of the item targets it holds, as a host does when its menu goes. */
  virtual ~ContextMenu();
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  VST3HOST_REFCOUNT

  int32 PLUGIN_API getItemCount() override { return static_cast<int32>(mItems.size()); }
  tresult PLUGIN_API getItem(int32 index, Item& item, IContextMenuTarget** target) override;
  tresult PLUGIN_API addItem(const Item& item, IContextMenuTarget* target) override;
  tresult PLUGIN_API removeItem(const Item& item, IContextMenuTarget* target) override;
  tresult PLUGIN_API popup(UCoord x, UCoord y) override;

  std::vector<std::pair<Item, IContextMenuTarget*>> mItems;
  std::vector<std::pair<UCoord, UCoord>> mPopups;
};

/** Component handler; the second and third interfaces can be withheld. */
class ComponentHandler : public IComponentHandler, public IComponentHandler2, public IComponentHandler3
{
public:
  struct Call
  {
    std::string what; // "begin", "perform", "end", "restart", "startGroup", "finishGroup", "menu", "dirty"
    ParamID id = 0;
    ParamValue value = 0.0;
    int32 flags = 0;
  };

  ComponentHandler(bool offer2 = true, bool offer3 = true) : mOffer2(offer2), mOffer3(offer3) {}
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  VST3HOST_REFCOUNT

  tresult PLUGIN_API beginEdit(ParamID id) override;
  tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override;
  tresult PLUGIN_API endEdit(ParamID id) override;
  tresult PLUGIN_API restartComponent(int32 flags) override;
  tresult PLUGIN_API setDirty(TBool state) override;
  tresult PLUGIN_API requestOpenEditor(FIDString name) override;
  tresult PLUGIN_API startGroupEdit() override;
  tresult PLUGIN_API finishGroupEdit() override;
  IContextMenu* PLUGIN_API createContextMenu(IPlugView* view, const ParamID* paramId) override;

  int Count(const std::string& what) const;
  std::vector<Call> mCalls;
  ContextMenu mMenu;
  IPlugView* mMenuView = nullptr;
  ParamID mMenuParam = 0;
  bool mOffer2;
  bool mOffer3;
};

class PlugFrame : public IPlugFrame
{
public:
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  VST3HOST_REFCOUNT
  tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override;

  std::vector<ViewRect> mResizes;
};

/** A host application with a name of the test's choosing. */
class NamedHostApplication : public IHostApplication
{
public:
  explicit NamedHostApplication(const char* name) : mName(name) {}
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  VST3HOST_REFCOUNT
  tresult PLUGIN_API getName(String128 name) override;
  tresult PLUGIN_API createInstance(TUID cid, TUID iid, void** obj) override;

private:
  std::string mName;
};

/** A stream over fixed bytes that delivers at most maxRead bytes per read and fails every
 * read (and optionally seek) from failAt bytes on. Writes are recorded in the same buffer, up to
 * writeFailAt bytes: a write reaching past it keeps what fits and fails, or, as on a full disk,
 * answers kResultOk with the short count. */
class TestStream : public IBStream
{
public:
  TestStream() = default;
  explicit TestStream(std::vector<uint8> bytes) : mBytes(std::move(bytes)) {}
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  VST3HOST_REFCOUNT

  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override;
  tresult PLUGIN_API tell(int64* pos) override;

  std::vector<uint8> mBytes;
  int64 mPos = 0;
  int32 mMaxRead = 1 << 30;
  int64 mFailAt = -1;             // reads at or past this position fail (-1: never)
  bool mFailReturnsBytes = false; // a failing read still hands over what it could (as some hosts do)
  int64 mWriteFailAt = -1;        // writes stop at this position (-1: never)
  bool mShortWriteOk = false;     // a write stopped there answers kResultOk with the short count
  int mReads = 0;
};

} // namespace vst3host
