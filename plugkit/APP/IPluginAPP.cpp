#include "plugkit/APP/IPluginAPP.h"

#include <cmath>
#include <cstring>
#include <string>

#include "plugkit/APP/AppHost.h"
#include "plugkit/APP/ITransportBar.h"

#include "graphics/IGui.h"
#include "graphics/controls/IControl.h"

namespace plugkit {

namespace {

IPluginAPP::TransportBarFactory& BarFactory()
{
  static IPluginAPP::TransportBarFactory factory = nullptr;
  return factory;
}

constexpr int kSpaceBar = 32;

} // namespace

void IPluginAPP::SetTransportBarFactory(TransportBarFactory factory) { BarFactory() = factory; }

IPluginAPP::IPluginAPP(const InstanceInfo& info, const PluginConfig& config, EPluginApi)
    : IPluginAPIBase(config, kAPIAPP), IPluginProcessor(config, kAPIAPP), mAppHost(static_cast<AppHost*>(info.mAppHost))
{
  SetChannelsConnected(kInput, 0, NChannels(kInput), true);
  SetChannelsConnected(kOutput, 0, NChannels(kOutput), true);
  SetBlockSize(512);
  StartIdleTimer();
}

IPluginAPP::~IPluginAPP()
{
  // No timer may tick into a plug-in whose parts are going.
  mSyncTimer.reset();
  StopIdleTimer();
}

void IPluginAPP::ProcessAppBlock(double** inputs, double** outputs)
{
  const int nIn = NChannels(kInput);
  const int nOut = NChannels(kOutput);
  SetChannelsConnected(kInput, 0, nIn, !IsInstrument());
  SetChannelsConnected(kOutput, 0, nOut, true);
  AttachChannelBuffers(kInput, 0, nIn, inputs);
  AttachChannelBuffers(kOutput, 0, nOut, outputs);

  IMidiMsg msg;
  while (mMidiInput.Pop(msg))
  {
    ProcessMidiMsg(msg);
    QueueMidiMsgForUI(msg);
  }
  while (mSysExInput.Pop(mSysExScratch))
  {
    ProcessSysExMsg(mSysExScratch.AsMsg());
    QueueSysExMsgForUI(mSysExScratch.AsMsg());
  }
  while (PopMidiMsgForProcessor(msg))
    ProcessMidiMsg(msg);

  ProcessChannelBuffers(GetBlockSize());
}

// Any thread (audio, MIDI input, UI): queued for the host's one sending thread.
bool IPluginAPP::SendMidiMsg(const IMidiMsg& msg)
{
  return DoesMidiOut() && mAppHost && mAppHost->QueueMidiOutput(msg);
}

bool IPluginAPP::SendSysExMsg(const ISysExMsg& msg)
{
  return DoesMidiOut() && mAppHost && mAppHost->QueueSysExOutput(msg);
}

void IPluginAPP::SendSysExMsgFromUI(const ISysExMsg& msg)
{
  // The UI thread may also send what no queue record holds, in order after the queued ones.
  if (DoesMidiOut() && mAppHost && msg.mSize > SysExRecord::kMaxSize)
    mAppHost->SendLargeSysExOutput(msg);
  else
    SendSysExMsg(msg);
}

bool IPluginAPP::OnMessage(int msgTag, int ctrlTag, int dataSize, const void* data)
{
  // Tempo, play and new project come from the transport bar only, each with its exact payload:
  // the product's own controls send small tags of their own.
  const bool fromBar = ctrlTag == kTransportBarTag && data;
  switch (msgTag)
  {
    case kMsgTempo:
      if (fromBar && dataSize == static_cast<int>(sizeof(double)) && mAppHost)
      {
        double bpm = 0.0;
        std::memcpy(&bpm, data, sizeof(bpm));
        mAppHost->SetTransportTempo(bpm);
      }
      break;
    case kMsgRunning:
      if (fromBar && dataSize == 1 && mAppHost)
      {
        mAppHost->MakeClockMaster();
        mAppHost->SetTransportRunning(*static_cast<const uint8_t*>(data) != 0);
      }
      break;
    case kMsgLoadProgram:
    case kMsgSaveProgram:
      if (data && dataSize > 0)
      {
        // The path is read within the data size, whether or not it ends in a NUL.
        SetCurrentFile(static_cast<const char*>(data), dataSize);
        StringBuf path(mCurrentFile);
        if (msgTag == kMsgLoadProgram)
          LoadFxpProgram(path.Get());
        else
          SaveFxpProgram(path.Get());
        UpdateWindowTitle();
      }
      break;
    case kMsgNewProject:
      if (fromBar && dataSize == 1)
        NewProject();
      break;
    default: break;
  }
  return true;
}

void IPluginAPP::SetCurrentFile(const char* path, int maxLength)
{
  mCurrentFile.Set("");
  mCurrentFile.Append(path, maxLength);
}

void IPluginAPP::NewProject()
{
  gui::IGui* ui = GetUI();
  if (!ui)
    return;
  const gui::EMsgBoxResult result =
      ui->ShowMessageBox("Start a new project",
                         "Are you sure you want to start blank                                                   "
                         "(you will lose unsaved work)?",
                         gui::kMB_OKCANCEL);
  if (result != gui::kOK)
    return;
  DefaultParamValues(0, NParams() - 1);
  OnAllParamsChanged(kReset);
  OnStateRestored();
  mCurrentFile.Set(kUntitled);
  UpdateWindowTitle();
}

void IPluginAPP::LayoutUI(gui::IGui* pGraphics)
{
  if (!pGraphics)
    return;
  if (mLayoutFunc)
    mLayoutFunc(pGraphics);
  // The bar takes the top kTransportBarHeight pixels: every product control moves below it.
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
  if (TransportBarFactory factory = BarFactory())
  {
    if (gui::IControl* bar = factory(static_cast<float>(pGraphics->Width()), static_cast<float>(kTransportBarHeight)))
      pGraphics->AttachControl(bar, kTransportBarTag);
  }
  mSyncTimer.reset(Timer::Create([this](Timer& timer) { SyncTransportControl(timer); }, kSyncIntervalMs));
  mCurrentFile.Set(kUntitled);
  UpdateWindowTitle();
  pGraphics->SetKeyHandlerFunc([this](const IKeyPress& key, bool isUp) { return HandleKey(key.VK, isUp); });
}

bool IPluginAPP::HandleKey(int virtualKey, bool isUp)
{
  if (virtualKey != kSpaceBar || !isUp)
    return false;
  if (mAppHost)
    mAppHost->SetTransportRunning(!mAppHost->GetTransport().IsRunning());
  return true;
}

void IPluginAPP::SyncTransportControl(Timer&)
{
  if (gui::IGui* ui = GetUI())
  {
    if (gui::IControl* control = ui->GetControlWithTag(kTransportBarTag))
      SyncTransportBar(*control);
  }
}

void IPluginAPP::SyncTransportBar(gui::IControl& control)
{
  if (!mAppHost)
    return;
  // A MIDI start or stop recorded on the MIDI thread reaches the bar here, on the UI thread.
  switch (mAppHost->TakeExternalTransport())
  {
    case AppHost::kExternalStarted: control.SetDisabled(true); break;
    case AppHost::kExternalStopped: control.SetDisabled(false); break;
    default: break;
  }
  auto* bar = dynamic_cast<ITransportBar*>(&control);
  if (!bar)
    return;
  const TransportHandoff& transport = mAppHost->GetTransport();
  const double tempo = transport.GetTempo();
  const double shown = bar->GetBarTempo();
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

void MakeAppWindowTitle(StringBuf& currentFile, StringBuf& title)
{
  std::string path = currentFile.Get();
  const size_t separator = path.find_last_of("/\\");
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  // The extension goes from the stored path too (a dot in a folder name is no extension).
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && dot >= nameStart)
    path.erase(dot);
  currentFile.Set(path.c_str());
  const char* name = path.c_str() + nameStart;
  title.SetFormatted(1024, "%s - %s", IPluginAPP::kTitlePrefix, *name ? name : IPluginAPP::kUntitled);
}

void IPluginAPP::UpdateWindowTitle()
{
  StringBuf title(nullptr, 0, 128);
  MakeAppWindowTitle(mCurrentFile, title);
  if (mAppHost)
    mAppHost->SetWindowTitle(title.Get());
}

bool IPluginAPP::ResizeEditor(int viewWidth, int viewHeight)
{
  if (viewWidth != GetEditorWidth() || viewHeight != GetEditorHeight())
    SetEditorSize(viewWidth, viewHeight);
  return false;
}

} // namespace plugkit
