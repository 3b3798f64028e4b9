/*
 * Wraps the standalone program's plug-in with its editor side. LayoutUI runs the base layout,
 * moves every existing control down by the bar's height, then attaches the bar made by the
 * process-wide factory, so the bar itself is never shifted. It then starts a timer that calls
 * SyncTransportControl every kSyncIntervalMs, which finds the bar by its tag and copies the host's
 * transport state into it. The destructor stops that timer first.
 */
#include "plugkit/APP/ui/IPluginAPPEditor.h"

#include <cmath>

#include "graphics/IGui.h"
#include "graphics/controls/IControl.h"
#include "plugkit/APP/AppHost.h"
#include "plugkit/APP/ITransportBar.h"

namespace plugkit {

namespace {

// A function-local static, so the factory has a defined value (null) before SetTransportBarFactory
// is called, whatever the order of static initialisation.
IPluginAPPEditor::TransportBarFactory& BarFactory()
{
  static IPluginAPPEditor::TransportBarFactory factory = nullptr;
  return factory;
}

} // namespace

void IPluginAPPEditor::SetTransportBarFactory(TransportBarFactory factory) { BarFactory() = factory; }

IPluginAPPEditor::IPluginAPPEditor(const InstanceInfo& info, const PluginConfig& config, EPluginApi api)
    : IPluginAPP(info, config, api)
{}

IPluginAPPEditor::~IPluginAPPEditor()
{
  // No timer may tick into a plug-in whose parts are going.
  mSyncTimer.reset();
}

bool IPluginAPPEditor::ConfirmNewProject()
{
  gui::IGui* ui = GetUI();
  // Without an editor there is nobody to ask, so the new project is refused rather than started
  // unconfirmed.
  if (!ui)
    return false;
  const gui::EMsgBoxResult result =
      ui->ShowMessageBox("Start a new project",
                         "Are you sure you want to start blank                                                   "
                         "(you will lose unsaved work)?",
                         gui::kMB_OKCANCEL);
  return result == gui::kOK;
}

void IPluginAPPEditor::LayoutUI(gui::IGui* pGraphics)
{
  if (!pGraphics)
    return;
  // The product lays out its controls first; only those exist when the loop below runs.
  IPluginAPP::LayoutUI(pGraphics);
  // The bar takes the top of the editor: every product control moves below it.
  for (int i = 0; i < pGraphics->NControls(); ++i)
  {
    gui::IControl* control = pGraphics->GetControl(i);
    gui::IRECT r = control->GetRECT();
    gui::IRECT t = control->GetTargetRECT();
    r.T += kTransportBarHeight;
    r.B += kTransportBarHeight;
    t.T += kTransportBarHeight;
    t.B += kTransportBarHeight;
    control->SetRECT(r);
    control->SetTargetRECT(t);
    control->ClearMouseOver();
    control->OnBoundsChanged();
  }
  // Attached after the shift, so the bar keeps its place at the top. A factory that returns null
  // leaves the editor without a bar.
  if (TransportBarFactory factory = BarFactory())
  {
    if (gui::IControl* bar = factory(static_cast<float>(pGraphics->Width()), static_cast<float>(kTransportBarHeight)))
      pGraphics->AttachControl(bar, kTransportBarTag);
  }
  // Calling reset replaces any timer from an earlier layout. The lambda captures this, which is
  // why the destructor stops the timer before anything else goes.
  mSyncTimer.reset(Timer::Create([this](Timer& timer) { SyncTransportControl(timer); }, kSyncIntervalMs));
  StartUntitled();
  pGraphics->SetKeyHandlerFunc([this](const IKeyPress& key, bool isUp) { return HandleKey(key.VK, isUp); });
}

void IPluginAPPEditor::SyncTransportControl(Timer&)
{
  if (gui::IGui* ui = GetUI())
  {
    if (gui::IControl* control = ui->GetControlWithTag(kTransportBarTag))
      SyncTransportBar(*control);
  }
}

void IPluginAPPEditor::SyncTransportBar(gui::IControl& control)
{
  AppHost* host = GetAppHost();
  if (!host)
    return;
  // A MIDI start or stop recorded on the MIDI thread reaches the bar here, on the UI thread.
  switch (host->TakeExternalTransport())
  {
    case AppHost::kExternalStarted: control.SetDisabled(true); break;
    case AppHost::kExternalStopped: control.SetDisabled(false); break;
    default: break;
  }
  auto* bar = dynamic_cast<ITransportBar*>(&control);
  if (!bar)
    return;
  const TransportHandoff& transport = host->GetTransport();
  const double tempo = transport.GetTempo();
  const double shown = bar->GetBarTempo();
  // The bar is marked dirty only when a value differs, so ticks that change nothing cause no
  // redraw.
  if (shown != tempo || std::isnan(shown) || std::isnan(tempo))
  {
    bar->SetBarTempo(tempo);
    control.SetDirty(false);
  }
  if (bar->GetBarPlaying() != transport.IsRunning())
  {
    bar->SetBarPlaying(transport.IsRunning());
    control.SetDirty(false);
  }
}

} // namespace plugkit
