// The VST3 build's context-menu target of every control (see IControl.h).
#if defined(PLUGKIT_VST3_API)

#include "graphics/controls/IControl.h"

namespace plugkit {
namespace gui {

// The host's menu tag goes straight to OnContextMenuChoice, and the call always reports success.
Steinberg::tresult PLUGIN_API IControl::executeMenuItem(Steinberg::int32 tag)
{
  OnContextMenuChoice(tag);
  return Steinberg::kResultOk;
}

Steinberg::tresult PLUGIN_API IControl::queryInterface(const Steinberg::TUID queried, void** obj)
{
  if (!obj)
    return Steinberg::kInvalidArgument;
  // Only the context-menu target and the base interface are answered. The reference is added
  // before the pointer is handed out.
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

Steinberg::uint32 PLUGIN_API IControl::addRef()
{
  return static_cast<Steinberg::uint32>(mHostRefCount.fetch_add(1) + 1);
}

Steinberg::uint32 PLUGIN_API IControl::release()
{
  // fetch_sub returns the previous count, so 1 means this call dropped the last reference and the
  // control deletes itself.
  if (mHostRefCount.fetch_sub(1) == 1)
  {
    mHostRefCount.store(-1000);
    delete this;
    return 0;
  }
  return static_cast<Steinberg::uint32>(mHostRefCount.load());
}

} // namespace gui
} // namespace plugkit

#endif
