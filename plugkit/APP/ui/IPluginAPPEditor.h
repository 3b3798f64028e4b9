#pragma once
// The standalone program's wrapper with its editor side: it puts the transport bar above the
// product's editor (every product control moves down by the bar's height), keeps the bar in step
// with the transport on the UI thread, asks before a new project and gives the space bar to the
// transport. The wrapper's core (IPluginAPP) knows no graphics; this is where the program's
// wrapper meets the editor, beside the bar itself.
//
// Threads: the UI thread.

#include <cstdint>
#include <memory>

#include "plugkit/APP/IPluginAPP.h"
#include "plugkit/Timer.h"

namespace plugkit {

namespace gui {
class IControl;
} // namespace gui

class IPluginAPPEditor : public IPluginAPP
{
public:
  /** The transport bar's height above the product's editor. */
  static constexpr int kTransportBarHeight = 48;
  static constexpr uint32_t kSyncIntervalMs = 20;

  /** Makes the transport bar for the given bounds (0, 0, width, kTransportBarHeight); the
   * control must also be an ITransportBar. The program's user interface installs it; without one
   * the editor has no bar (the product's controls still move down). */
  using TransportBarFactory = gui::IControl* (*)(float width, float height);
  static void SetTransportBarFactory(TransportBarFactory factory);

  IPluginAPPEditor(const InstanceInfo& info, const PluginConfig& config, EPluginApi api = kAPIAPP);
  ~IPluginAPPEditor() override;

  void LayoutUI(gui::IGui* pGraphics) override;

  /** Every 20 ms while the editor is open: the bar shows the transport's tempo and play state,
   * and is disabled while an external MIDI start runs (enabled again by a MIDI stop). */
  void SyncTransportControl(Timer& timer);
  /** The same for a given bar control (the one with the bar's tag). */
  void SyncTransportBar(gui::IControl& control);

protected:
  bool ConfirmNewProject() override;

private:
  std::unique_ptr<Timer> mSyncTimer;
};

} // namespace plugkit
