/*
 * Receives the host's menu choice and forwards the tag to the stored function. The COM-style
 * reference count is atomic, and the release that takes it to 0 deletes the object.
 */
#include "plugkit/VST3/VST3MenuTarget.h"

namespace plugkit {

Steinberg::tresult PLUGIN_API VST3MenuTarget::executeMenuItem(Steinberg::int32 tag)
{
  // An empty function drops the choice but still reports success.
  if (mOnChoice)
    mOnChoice(static_cast<int>(tag));
  return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API VST3MenuTarget::queryInterface(const Steinberg::TUID queried, void** obj)
{
  if (!obj)
    return Steinberg::kInvalidArgument;
  if (Steinberg::FUnknownPrivate::iidEqual(queried, Steinberg::Vst::IContextMenuTarget::iid) ||
      Steinberg::FUnknownPrivate::iidEqual(queried, Steinberg::FUnknown::iid))
  {
    addRef();
    *obj = static_cast<Steinberg::Vst::IContextMenuTarget*>(this);
    return Steinberg::kResultOk;
  }
  *obj = nullptr;
  return Steinberg::kNoInterface;
}

// fetch_add returns the previous count, so adding 1 gives the new one.
Steinberg::uint32 PLUGIN_API VST3MenuTarget::addRef() { return mRefCount.fetch_add(1) + 1; }

Steinberg::uint32 PLUGIN_API VST3MenuTarget::release()
{
  // The thread whose release reaches 0 is the only one to delete.
  const Steinberg::uint32 left = mRefCount.fetch_sub(1) - 1;
  if (left == 0)
    delete this;
  return left;
}

} // namespace plugkit
