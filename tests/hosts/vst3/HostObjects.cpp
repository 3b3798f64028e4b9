/*
 * Implements the host-side objects declared beside it: most answer queryInterface through one
 * shared helper and store what the plug-in did with them in public vectors the tests read back.
 * ParameterChanges owns queues it makes with new and deletes them in Clear and its destructor.
 * ContextMenu holds a reference on each item target until it is destroyed. ComponentHandler
 * appends a Call entry for each edit, restart, dirty or menu request. TestStream reads and writes
 * one byte buffer through one shared position, with set positions where reads or writes start to
 * fail.
 */
#include "tests/hosts/vst3/HostObjects.h"

#include <algorithm>
#include <cstring>

namespace vst3host {

namespace {

// Hands out self with an extra reference only for the object's own interface or FUnknown; any
// other id clears obj and returns kNoInterface, so the caller never keeps a stale pointer.
template <class I>
tresult Answer(I* self, const TUID iid, void** obj, const TUID own)
{
  if (FUnknownPrivate::iidEqual(iid, own) || FUnknownPrivate::iidEqual(iid, FUnknown::iid))
  {
    self->addRef();
    *obj = self;
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

} // namespace

// --- Parameter changes

tresult PLUGIN_API ParamValueQueue::queryInterface(const TUID queried, void** obj)
{
  return Answer(this, queried, obj, IParamValueQueue::iid);
}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
  // With mFailReads set, every index fails; an index out of range also fails, and in both cases
  // sampleOffset and value are left untouched.
  if (mFailReads || index < 0 || index >= getPointCount())
    return kResultFalse;
  sampleOffset = mPoints[static_cast<size_t>(index)].first;
  value = mPoints[static_cast<size_t>(index)].second;
  return kResultTrue;
}

tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
  // The index is taken before the append, so it is the new point's position; points stay in call
  // order and are not sorted by offset.
  index = getPointCount();
  mPoints.emplace_back(sampleOffset, value);
  return kResultTrue;
}

// Each queue came from new in addParameterData; a null entry from AddMissingQueue reaches delete,
// which does nothing.
ParameterChanges::~ParameterChanges() { Clear(); }

tresult PLUGIN_API ParameterChanges::queryInterface(const TUID queried, void** obj)
{
  return Answer(this, queried, obj, IParameterChanges::iid);
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index)
{
  if (index < 0 || index >= getParameterCount())
    return nullptr;
  // Can be null where AddMissingQueue put a null entry.
  return mQueues[static_cast<size_t>(index)];
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index)
{
  index = getParameterCount();
  mQueues.push_back(new ParamValueQueue(id));
  return mQueues.back();
}

ParamValueQueue* ParameterChanges::Add(ParamID id, std::initializer_list<std::pair<int32, ParamValue>> points)
{
  int32 index = 0;
  // The cast holds because addParameterData only makes ParamValueQueue objects; index is reused as
  // a scratch out-value for addPoint and then discarded.
  auto* queue = static_cast<ParamValueQueue*>(addParameterData(id, index));
  for (const auto& p : points)
    queue->addPoint(p.first, p.second, index);
  return queue;
}

void ParameterChanges::Clear()
{
  for (ParamValueQueue* q : mQueues)
    delete q;
  mQueues.clear();
}

// --- Events

tresult PLUGIN_API EventList::queryInterface(const TUID queried, void** obj)
{
  return Answer(this, queried, obj, IEventList::iid);
}

tresult PLUGIN_API EventList::getEvent(int32 index, Event& e)
{
  if (index < 0 || index >= getEventCount())
    return kResultFalse;
  e = mEvents[static_cast<size_t>(index)];
  return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Event& e)
{
  mEvents.push_back(e);
  // The bytes are copied, so mData still holds them after the plug-in's buffer is gone; every
  // event gets an entry (empty unless it is a data event with bytes), so mData[i] belongs to
  // mEvents[i].
  if (e.type == Event::kDataEvent && e.data.bytes)
    mData.emplace_back(e.data.bytes, e.data.bytes + e.data.size);
  else
    mData.emplace_back();
  return kResultOk;
}

// --- Context menu

ContextMenu::~ContextMenu()
{
  // Drops the references addItem took; null targets were never counted.
  for (auto& item : mItems)
    if (item.second)
      item.second->release();
}

tresult PLUGIN_API ContextMenu::queryInterface(const TUID queried, void** obj)
{
  return Answer(this, queried, obj, IContextMenu::iid);
}

tresult PLUGIN_API ContextMenu::getItem(int32 index, Item& item, IContextMenuTarget** target)
{
  if (index < 0 || index >= getItemCount())
    return kResultFalse;
  item = mItems[static_cast<size_t>(index)].first;
  // The target is handed out without addRef; the menu keeps its own reference.
  if (target)
    *target = mItems[static_cast<size_t>(index)].second;
  return kResultOk;
}

tresult PLUGIN_API ContextMenu::addItem(const Item& item, IContextMenuTarget* target)
{
  if (target)
    target->addRef();
  mItems.emplace_back(item, target);
  return kResultOk;
}

tresult PLUGIN_API ContextMenu::removeItem(const Item& /*item*/, IContextMenuTarget* /*target*/)
{
  return kNotImplemented;
}

// Only records the position: nothing is shown and the call returns at once.
tresult PLUGIN_API ContextMenu::popup(UCoord x, UCoord y)
{
  mPopups.emplace_back(x, y);
  return kResultOk;
}

// --- Component handler

tresult PLUGIN_API ComponentHandler::queryInterface(const TUID queried, void** obj)
{
  // Each interface is cast to its own base because all three derive from FUnknown; FUnknown is
  // answered through IComponentHandler. With mOffer2 or mOffer3 false, that interface gets
  // kNoInterface.
  if (FUnknownPrivate::iidEqual(queried, FUnknown::iid) || FUnknownPrivate::iidEqual(queried, IComponentHandler::iid))
  {
    addRef();
    *obj = static_cast<IComponentHandler*>(this);
    return kResultOk;
  }
  if (mOffer2 && FUnknownPrivate::iidEqual(queried, IComponentHandler2::iid))
  {
    addRef();
    *obj = static_cast<IComponentHandler2*>(this);
    return kResultOk;
  }
  if (mOffer3 && FUnknownPrivate::iidEqual(queried, IComponentHandler3::iid))
  {
    addRef();
    *obj = static_cast<IComponentHandler3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID id)
{
  mCalls.push_back({"begin", id, 0.0, 0});
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(ParamID id, ParamValue value)
{
  mCalls.push_back({"perform", id, value, 0});
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(ParamID id)
{
  mCalls.push_back({"end", id, 0.0, 0});
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags)
{
  mCalls.push_back({"restart", 0, 0.0, flags});
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::setDirty(TBool /*state*/)
{
  mCalls.push_back({"dirty", 0, 0.0, 0});
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::requestOpenEditor(FIDString /*name*/) { return kResultFalse; }

tresult PLUGIN_API ComponentHandler::startGroupEdit()
{
  mCalls.push_back({"startGroup", 0, 0.0, 0});
  return kResultOk;
}

tresult PLUGIN_API ComponentHandler::finishGroupEdit()
{
  mCalls.push_back({"finishGroup", 0, 0.0, 0});
  return kResultOk;
}

IContextMenu* PLUGIN_API ComponentHandler::createContextMenu(IPlugView* view, const ParamID* paramId)
{
  // A null paramId is recorded as 0. Every call returns the same embedded menu with one more
  // reference, so items and popups from earlier menus stay in it.
  mCalls.push_back({"menu", paramId ? *paramId : 0, 0.0, 0});
  mMenuView = view;
  mMenuParam = paramId ? *paramId : 0;
  mMenu.addRef();
  return &mMenu;
}

int ComponentHandler::Count(const std::string& what) const
{
  return static_cast<int>(std::count_if(mCalls.begin(), mCalls.end(), [&](const Call& c) { return c.what == what; }));
}

// --- Plug frame

tresult PLUGIN_API PlugFrame::queryInterface(const TUID queried, void** obj)
{
  return Answer(this, queried, obj, IPlugFrame::iid);
}

tresult PLUGIN_API PlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
  // A null size is refused before anything is recorded; otherwise the rect is kept and passed
  // straight to the view's onSize.
  if (!newSize)
    return kInvalidArgument;
  mResizes.push_back(*newSize);
  if (view)
    view->onSize(newSize);
  return kResultOk;
}

// --- Host application

tresult PLUGIN_API NamedHostApplication::queryInterface(const TUID queried, void** obj)
{
  return Answer(this, queried, obj, IHostApplication::iid);
}

tresult PLUGIN_API NamedHostApplication::getName(String128 name)
{
  // At most 127 characters fit, leaving index 127 of String128 for the terminator; each byte is
  // widened to char16 as is. A 200-character name gives 127 characters and a 0.
  size_t i = 0;
  for (; i < 127 && i < mName.size(); ++i)
    name[i] = static_cast<char16>(static_cast<unsigned char>(mName[i]));
  name[i] = 0;
  return kResultOk;
}

tresult PLUGIN_API NamedHostApplication::createInstance(TUID /*cid*/, TUID /*iid*/, void** obj)
{
  *obj = nullptr;
  return kResultFalse;
}

// --- Streams

tresult PLUGIN_API TestStream::queryInterface(const TUID queried, void** obj)
{
  return Answer(this, queried, obj, IBStream::iid);
}

tresult PLUGIN_API TestStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
  // Every call is counted, including ones refused below.
  ++mReads;
  if (numBytesRead)
    *numBytesRead = 0;
  if (!buffer || numBytes < 0)
    return kInvalidArgument;
  // A seek past the end makes this negative; it is clamped to 0 so nothing is read.
  const int64 available = static_cast<int64>(mBytes.size()) - mPos;
  int64 n =
      std::min<int64>({static_cast<int64>(numBytes), static_cast<int64>(mMaxRead), std::max<int64>(available, 0)});
  bool fail = false;
  // A read that would reach past mFailAt fails. With mPos 6, mFailAt 10 and 8 bytes asked: 14 >
  // 10, so it fails, delivering 4 bytes with mFailReturnsBytes and none without.
  if (mFailAt >= 0 && mPos + n > mFailAt)
  {
    fail = true;
    n = mFailReturnsBytes ? std::max<int64>(mFailAt - mPos, 0) : 0;
    // At or past mFailAt the gap is 0, so with mFailReturnsBytes the whole amount is delivered
    // anyway, still with kResultFalse.
    if (mFailReturnsBytes && n == 0)
      n = std::min<int64>({static_cast<int64>(numBytes), static_cast<int64>(mMaxRead), std::max<int64>(available, 0)});
  }
  if (n > 0)
    std::memcpy(buffer, mBytes.data() + mPos, static_cast<size_t>(n));
  mPos += n;
  if (numBytesRead)
    *numBytesRead = static_cast<int32>(n);
  return fail ? kResultFalse : kResultOk;
}

tresult PLUGIN_API TestStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
  if (numBytesWritten)
    *numBytesWritten = 0;
  if (numBytes < 0 || (numBytes > 0 && !buffer))
    return kInvalidArgument;
  int64 n = numBytes;
  // With mPos 4, mWriteFailAt 10 and 8 bytes: 12 > 10, so 6 bytes are kept and the buffer grows to
  // 10; the answer is kResultFalse unless mShortWriteOk.
  const bool stopped = mWriteFailAt >= 0 && mPos + n > mWriteFailAt;
  if (stopped)
    n = std::max<int64>(mWriteFailAt - mPos, 0);
  // Writing past the end grows the buffer; a gap left by an earlier seek is zero-filled by resize.
  if (mPos + n > static_cast<int64>(mBytes.size()))
    mBytes.resize(static_cast<size_t>(mPos + n));
  if (n > 0)
    std::memcpy(mBytes.data() + mPos, buffer, static_cast<size_t>(n));
  mPos += n;
  if (numBytesWritten)
    *numBytesWritten = static_cast<int32>(n);
  return stopped && !mShortWriteOk ? kResultFalse : kResultOk;
}

tresult PLUGIN_API TestStream::seek(int64 pos, int32 mode, int64* result)
{
  // Any mode other than kIBSeekCur and kIBSeekEnd is taken as absolute. A negative target is
  // refused and the position kept; a target past the end is allowed.
  int64 target = pos;
  if (mode == kIBSeekCur)
    target = mPos + pos;
  else if (mode == kIBSeekEnd)
    target = static_cast<int64>(mBytes.size()) + pos;
  if (target < 0)
    return kResultFalse;
  mPos = target;
  if (result)
    *result = mPos;
  return kResultOk;
}

tresult PLUGIN_API TestStream::tell(int64* pos)
{
  if (!pos)
    return kInvalidArgument;
  *pos = mPos;
  return kResultOk;
}

} // namespace vst3host
