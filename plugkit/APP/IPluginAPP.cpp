#include "plugkit/APP/IPluginAPP.h"

#include <cstring>
#include <string>

#include "plugkit/APP/AppHost.h"

namespace plugkit {

namespace {

constexpr int kSpaceBar = 32;

} // namespace

IPluginAPP::IPluginAPP(const InstanceInfo& info, const PluginConfig& config, EPluginApi)
    : IPluginAPIBase(config, kAPIAPP), IPluginProcessor(config, kAPIAPP), mAppHost(static_cast<AppHost*>(info.mAppHost))
{
  SetChannelsConnected(kInput, 0, NChannels(kInput), true);
  SetChannelsConnected(kOutput, 0, NChannels(kOutput), true);
  SetBlockSize(512);
  StartIdleTimer();
}

IPluginAPP::~IPluginAPP() { StopIdleTimer(); }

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
        ProgramFileMessage(msgTag == kMsgSaveProgram ? EPresetFileAction::kSave : EPresetFileAction::kLoad,
                           static_cast<const char*>(data), dataSize);
      break;
    case kMsgNewProject:
      if (fromBar && dataSize == 1)
        NewProject();
      break;
    default: break;
  }
  return true;
}

void IPluginAPP::ProgramFileMessage(EPresetFileAction action, const char* data, int dataSize)
{
  // The path is read within the data size, whether or not it ends in a NUL.
  StringBuf path(nullptr, 0, 128);
  path.Append(data, dataSize);
  const bool done = action == EPresetFileAction::kSave ? SaveFxpProgram(path.Get()) : LoadFxpProgram(path.Get());
  if (done)
  {
    // The title names the file the state now belongs to: only a file that was written or read.
    SetCurrentFile(path.Get(), path.GetLength());
    UpdateWindowTitle();
  }
  else if (mAppHost)
  {
    StringBuf text(nullptr, 0, 128);
    FormatPresetFileFailure(action, path.Get(), text);
    mAppHost->ReportError(text.Get(), PresetFileFailureCaption(action));
  }
}

void IPluginAPP::SetCurrentFile(const char* path, int maxLength)
{
  mCurrentFile.Set("");
  mCurrentFile.Append(path, maxLength);
}

bool IPluginAPP::ConfirmNewProject() { return false; }

void IPluginAPP::NewProject()
{
  if (!ConfirmNewProject())
    return;
  DefaultParamValues(0, NParams() - 1);
  OnAllParamsChanged(kReset);
  OnStateRestored();
  StartUntitled();
}

void IPluginAPP::StartUntitled()
{
  mCurrentFile.Set(kUntitled);
  UpdateWindowTitle();
}

bool IPluginAPP::HandleKey(int virtualKey, bool isUp)
{
  if (virtualKey != kSpaceBar || !isUp)
    return false;
  if (mAppHost)
    mAppHost->SetTransportRunning(!mAppHost->GetTransport().IsRunning());
  return true;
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
