// AppHost's MIDI side: the port objects and lists, and the input callback that drives the
// transport and queues everything else for the plug-in.

#include <cmath>
#include <cstring>
#include <string>

#include "plugkit/APP/AppHost.h"
#include "plugkit/APP/IPluginAPP.h"

namespace plugkit {

namespace {

constexpr uint8_t kMidiClock = 0xF8;
constexpr uint8_t kMidiStart = 0xFA;
constexpr uint8_t kMidiContinue = 0xFB;
constexpr uint8_t kMidiStop = 0xFC;
constexpr uint8_t kSongPosition = 0xF2;

void FillPortNames(IMidiPorts& ports, std::vector<std::string>& names)
{
  names.clear();
  names.emplace_back("off");
  const unsigned int count = ports.GetPortCount();
  for (unsigned int i = 0; i < count; ++i)
    names.push_back(AppSettings::FittedName(ports.GetPortName(i))); // as the settings store it
}

} // namespace

bool AppHost::StartMidi()
{
  mMidiIn = mBackends.mMakeMidiIn ? mBackends.mMakeMidiIn() : nullptr;
  if (!mMidiIn)
    return false;
  mMidiOut = mBackends.mMakeMidiOut ? mBackends.mMakeMidiOut() : nullptr;
  if (!mMidiOut)
    return false;
  mMidiIn->SetCallback(&AppHost::OnMidiInput, this);
  mMidiIn->IgnoreTypes(false, false, false);
  // A plug-in without MIDI output sends nothing: no thread waits for it.
  if (mPlug && mPlug->DoesMidiOut())
    mMidiSender.Start(mMidiOut.get(), mBackends.mMidiTimer);
  return true;
}

bool AppHost::SendLargeSysExOutput(const ISysExMsg& msg)
{
  if (!mMidiOut || !mMidiSender.IsRunning() || !msg.mData || msg.mSize <= 0)
    return false;
  mMidiSender.WaitUntilSent();
  mMidiSender.WithPort([&] { mMidiOut->SendMessage(msg.mData, static_cast<size_t>(msg.mSize)); });
  return true;
}

void AppHost::ScanMidiPorts()
{
  if (!mMidiIn || !mMidiOut)
    return;
  FillPortNames(*mMidiIn, mMidiInNames);
  FillPortNames(*mMidiOut, mMidiOutNames);
}

bool AppHost::SelectMidiPort(int direction, const char* name)
{
  IMidiPorts* ports = direction == kMidiInput ? static_cast<IMidiPorts*>(mMidiIn.get()) : mMidiOut.get();
  StringBuf& setting = direction == kMidiInput ? mSettings.mMidiInputPort : mSettings.mMidiOutputPort;
  unsigned int port = 0;
  if (!name || std::strcmp(name, "off") != 0)
  {
    const std::string wanted = AppSettings::FittedName(name ? name : "");
    const unsigned int count = ports && name ? ports->GetPortCount() : 0;
    for (unsigned int i = 0; i < count && port == 0; ++i)
      if (AppSettings::FittedName(ports->GetPortName(i)) == wanted)
        port = i + 1;
    if (port == 0)
    {
      setting.Set("off");
      SaveSettings();
    }
  }
  if (!ports)
    return false;
  // The output's sending thread never sends while the port changes.
  mMidiSender.WithPort([&] {
    ports->ClosePort();
    if (port > 0)
      ports->OpenPort(port - 1, direction == kMidiInput ? "RtMidi Input" : "RtMidi Output");
  });
  return true;
}

void AppHost::OnMidiInput(double deltaSeconds, const uint8_t* bytes, size_t size, void* userData)
{
  if (auto* host = static_cast<AppHost*>(userData))
    host->HandleMidiInput(deltaSeconds, bytes, size);
}

void AppHost::HandleMidiInput(double deltaSeconds, const uint8_t* bytes, size_t size)
{
  if (size == 0 || !bytes || mMidiInputIgnored.load(std::memory_order_acquire) || !mPlug)
    return;
  if (size > 3)
  {
    if (size <= static_cast<size_t>(kMaxSysExSize))
      mPlug->PushSysExInput(SysExRecord(ISysExMsg(0, bytes, static_cast<int>(size))));
    return;
  }
  if (size == 1)
  {
    switch (bytes[0])
    {
      case kMidiStart:
      case kMidiContinue:
        mTransport.RequestRunning(true);
        mPlug->SendMidiMsg(IMidiMsg(0, kMidiStart, 0, 0));
        // The bar is disabled by the UI thread's sync timer: this thread never touches the editor.
        mExternalTransport.store(kExternalStarted, std::memory_order_release);
        break;
      case kMidiStop:
        mTransport.RequestRunning(false);
        mPlug->SendMidiMsg(IMidiMsg(0, kMidiStop, 0, 0));
        mExternalTransport.store(kExternalStopped, std::memory_order_release);
        break;
      case kMidiClock:
        mClockMaster.store(false, std::memory_order_release);
        if (mMidiClockCount.fetch_add(1, std::memory_order_acq_rel) + 1 >= kMidiClocksPerQuarter)
        {
          mMidiClockCount.store(0, std::memory_order_release);
          // 24 clocks of the last interval make a quarter note: 60 s / (24 x delta) BPM. An
          // interval of 0 s (or one that is no number) gives no tempo.
          if (std::isfinite(deltaSeconds) && deltaSeconds > 0.0)
          {
            const double bpm = 2.5 / deltaSeconds;
            if (std::isfinite(bpm))
              SetTransportTempo(bpm);
          }
        }
        break;
      default: break; // active sensing and the other one-byte messages
    }
    return;
  }
  if (size == 3 && bytes[0] == kSongPosition)
  {
    // In MIDI beats (sixteenth notes): six clocks each, 24 clocks a quarter note.
    mTransport.RequestMusicalPosition(((bytes[2] * 128.0 + bytes[1]) * 6.0) / kMidiClocksPerQuarter);
    return;
  }
  mPlug->PushMidiInput(IMidiMsg(0, bytes[0], bytes[1], size == 3 ? bytes[2] : 0));
}

void AppHost::SetTransportRunning(bool running)
{
  mTransport.RequestRunning(running);
  if (mPlug)
    mPlug->SendMidiMsg(IMidiMsg(0, running ? kMidiStart : kMidiStop, 0, 0));
}

void AppHost::SetTransportTempo(double bpm) { mTransport.RequestTempo(bpm); }

} // namespace plugkit
