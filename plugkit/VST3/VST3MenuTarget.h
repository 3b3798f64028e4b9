#pragma once
// The target of a control's own items in the host's menu for a parameter: the host hands a
// chosen item back here by its tag (the item's index in the control's menu), and the target
// passes it on to the editor. Reference counted by the host; the count starts at 1 for the
// wrapper that made it.

#include <atomic>
#include <functional>

#include "pluginterfaces/vst/ivstcontextmenu.h"

namespace plugkit {

class VST3MenuTarget final : public Steinberg::Vst::IContextMenuTarget
{
public:
  explicit VST3MenuTarget(std::function<void(int)> onChoice) : mOnChoice(std::move(onChoice)) {}

  VST3MenuTarget(const VST3MenuTarget&) = delete;
  VST3MenuTarget& operator=(const VST3MenuTarget&) = delete;

  /** The chosen item's tag goes to the choice function. */
  Steinberg::tresult PLUGIN_API executeMenuItem(Steinberg::int32 tag) override;
  /** IContextMenuTarget and FUnknown give the target itself (one reference more); anything else
   * no interface. */
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  /** The release that takes the count to 0 deletes the target. */
  Steinberg::uint32 PLUGIN_API release() override;

private:
  ~VST3MenuTarget() = default;

  std::function<void(int)> mOnChoice;
  std::atomic<Steinberg::uint32> mRefCount{1};
};

} // namespace plugkit
