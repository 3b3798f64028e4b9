// MIDI input by direct callback calls (as the MIDI library's thread makes them): clock, song
// position, start, continue and stop, SysEx limits, the messages ignored, and port selection.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app_fakes.h"

using namespace apptest;

namespace {

struct MidiRig
{
  Rig rig;
  std::unique_ptr<AppHost> host;
  std::vector<double> in = std::vector<double>(64, 0.0);
  std::vector<double> out = std::vector<double>(128, 0.0);

  explicit MidiRig(const char* folder)
  {
    host = rig.MakeHost(FreshFolder(folder), RecordingFactory());
    host->Initialise();
    host->SwitchAudioDevices();
  }
  RecordingPlug& Plug() { return *static_cast<RecordingPlug*>(host->GetPlug()); }
  void Send(std::vector<uint8_t> bytes, double delta = 0.0)
  {
    AppHost::OnMidiInput(delta, bytes.data(), bytes.size(), host.get());
  }
  void Block() { Pump(*host, out, in, 64); }
};

/** The recording plug-in's configuration without MIDI output, on the plain wrapper. */
AppHost::PluginFactory NoMidiOutFactory()
{
  return [](const InstanceInfo& info) {
    PluginConfig c = RecordingPlug::Config();
    c.hasMidiOut = false;
    return new IPluginAPP(info, c);
  };
}

} // namespace

TEST(AppMidi, TwentyFourClocksSetTheTempoAndEndClockMastership)
{
  MidiRig m("midi_clock");
  EXPECT_TRUE(m.host->IsClockMaster());
  for (int i = 0; i < 23; ++i)
    m.Send({0xF8}, 0.020833);
  EXPECT_EQ(m.host->GetTransport().GetTempo(), 120.0);
  EXPECT_FALSE(m.host->IsClockMaster());
  m.Send({0xF8}, 0.0208333333);
  EXPECT_NEAR(m.host->GetTransport().GetTempo(), 120.0, 1e-6);
  m.Block();
  EXPECT_NEAR(m.Plug().mTransports.back().mTempo, 120.0, 1e-6);

  // The count starts again; a last interval of 0 s (or no number) sets no tempo.
  for (double delta : {0.0, -0.01, std::numeric_limits<double>::quiet_NaN(), 1e-320})
  {
    for (int i = 0; i < 24; ++i)
      m.Send({0xF8}, delta);
    EXPECT_NEAR(m.host->GetTransport().GetTempo(), 120.0, 1e-6) << delta;
  }
  // The play button makes the program clock master again.
  const uint8_t play = 1;
  m.Plug().OnMessage(IPluginAPP::kMsgRunning, IPluginAPP::kTransportBarTag, 1, &play);
  EXPECT_TRUE(m.host->IsClockMaster());
}

TEST(AppMidi, SongPositionSetsTheMusicalPosition)
{
  MidiRig m("midi_spp");
  m.Send({0xF2, 16, 0});
  m.Block();
  EXPECT_EQ(m.host->GetTransport().GetMusicalPos(), 4.0);
  m.Send({0xF2, 0, 1}); // 128 sixteenths
  m.Block();
  EXPECT_EQ(m.Plug().mTransports.back().mPPQPos, 32.0);
  EXPECT_TRUE(m.Plug().mMidi.empty());
}

TEST(AppMidi, StartContinueAndStopDriveTheTransportAndRecordItForTheBar)
{
  for (uint8_t start : {uint8_t(0xFA), uint8_t(0xFB)})
  {
    MidiRig m("midi_start");
    m.Send({start});
    EXPECT_TRUE(m.host->GetTransport().IsRunning());
    EXPECT_EQ(m.host->TakeExternalTransport(), AppHost::kExternalStarted);
    EXPECT_EQ(m.host->TakeExternalTransport(), AppHost::kExternalNone);
    // The plug-in declares MIDI output and a port object exists: start goes out as one byte.
    m.host->WaitForMidiOutput();
    ASSERT_FALSE(m.rig.midi->sent.empty());
    EXPECT_EQ(m.rig.midi->sent.back(), std::vector<uint8_t>{0xFA});
    m.Block();
    m.Block();
    EXPECT_EQ(m.host->GetTransport().GetSamplePos(), 128.0);
    m.Send({0xFC});
    EXPECT_FALSE(m.host->GetTransport().IsRunning());
    EXPECT_EQ(m.host->TakeExternalTransport(), AppHost::kExternalStopped);
    m.host->WaitForMidiOutput();
    EXPECT_EQ(m.rig.midi->sent.back(), std::vector<uint8_t>{0xFC});
    m.Block();
    EXPECT_EQ(m.host->GetTransport().GetSamplePos(), 0.0);
    EXPECT_EQ(m.host->GetTransport().GetMusicalPos(), 0.0);
  }
}

TEST(AppMidi, SysExUpTo512BytesIsQueuedLargerIsDropped)
{
  MidiRig m("midi_sysex");
  std::vector<uint8_t> sysex(512, 0x11);
  sysex.front() = 0xF0;
  sysex.back() = 0xF7;
  m.Send(sysex);
  sysex.insert(sysex.begin() + 1, 0x22);
  m.Send(sysex); // 513 bytes
  m.Send({0xF0, 0x7E, 0x00, 0xF7});
  m.Block();
  EXPECT_EQ(m.Plug().mSysExSizes, (std::vector<int>{512, 4}));
}

TEST(AppMidi, ChannelMessagesAreQueuedAndOtherSingleBytesIgnored)
{
  MidiRig m("midi_channel");
  m.Send({0xFE}); // active sensing
  m.Send({0xF6});
  m.Send({0x90, 60, 100});
  m.Send({0xC0, 5});
  m.Send({});
  m.Block();
  ASSERT_EQ(m.Plug().mMidi.size(), 2u);
  EXPECT_EQ(m.Plug().mMidi[0].mStatus, 0x90);
  EXPECT_EQ(m.Plug().mMidi[0].mData2, 100);
  EXPECT_EQ(m.Plug().mMidi[1].mStatus, 0xC0);
  EXPECT_EQ(m.Plug().mMidi[1].mData1, 5);
  EXPECT_EQ(m.Plug().mMidi[1].mData2, 0);
  EXPECT_FALSE(m.host->GetTransport().IsRunning());
  EXPECT_EQ(m.host->TakeExternalTransport(), AppHost::kExternalNone);
}

TEST(AppMidi, StoredPortsThatAreGoneBecomeOffInMemoryAndFile)
{
  Rig rig;
  rig.midi->inPorts = {"Keys", "Pads"};
  rig.midi->outPorts = {"Synth"};
  const std::string folder = FreshFolder("midi_ports");
  WriteText(folder + "/settings.ini", "[midi]\r\nindev=Pads\r\noutdev=Unplugged Synth\r\n");
  auto host = rig.MakeHost(folder, RecordingFactory());
  host->Initialise();
  EXPECT_EQ(host->GetMidiInputNames(), (std::vector<std::string>{"off", "Keys", "Pads"}));
  EXPECT_EQ(host->GetMidiOutputNames(), (std::vector<std::string>{"off", "Synth"}));
  EXPECT_EQ(rig.midi->openedIn, 1);
  EXPECT_EQ(rig.midi->inClient, "RtMidi Input");
  EXPECT_EQ(rig.midi->openedOut, -1);
  EXPECT_STREQ(host->GetSettings().mMidiInputPort.Get(), "Pads");
  EXPECT_STREQ(host->GetSettings().mMidiOutputPort.Get(), "off");
  const std::string text = ReadText(folder + "/settings.ini");
  EXPECT_NE(text.find("[midi]\r\nindev=Pads\r\noutdev=off\r\n"), std::string::npos);
  EXPECT_TRUE(host->SelectMidiPort(AppHost::kMidiOutput, "Synth"));
  EXPECT_EQ(rig.midi->openedOut, 0);
  EXPECT_TRUE(host->SelectMidiPort(AppHost::kMidiOutput, "off"));
  EXPECT_EQ(rig.midi->openedOut, -1);
  host.reset();
  EXPECT_TRUE(rig.midi->callbackCancelled);
}

// The audio thread (the plug-in's own output and the MIDI clock), the MIDI thread (a start passed
// on) and the UI thread send at once: the port is called by one thread only, never the audio
// thread and never twice at once, and each thread's messages arrive in its order (run under TSan).
TEST(AppMidiOutThreadStress, ThreeThreadsSendThroughOneSendingThread)
{
  Rig rig;
  rig.audio->threaded = true;
  auto host = rig.MakeHost(FreshFolder("midi_out_threads"), RecordingFactory());
  host->Initialise();
  auto& plug = *static_cast<RecordingPlug*>(host->GetPlug());
  plug.mSendFromBlock = true;
  ASSERT_TRUE(host->SwitchAudioDevices());
  host->SetTransportTempo(600.0);
  host->SetTransportRunning(true);

  constexpr int kFromUi = 400;
  std::atomic<bool> midiDone{false};
  std::thread::id midiThread;
  std::thread midi([&] {
    for (int i = 0; i < 200; ++i)
    {
      const uint8_t start = 0xFA;
      AppHost::OnMidiInput(0.0, &start, 1, host.get());
    }
    midiDone = true;
  });
  midiThread = midi.get_id();
  for (int i = 0; i < kFromUi; ++i)
  {
    // The UI thread keeps its messages: a full queue is tried again.
    while (!plug.SendMidiMsg(IMidiMsg(0, 0x90, static_cast<uint8_t>(i >> 7), static_cast<uint8_t>(i & 0x7F))))
      std::this_thread::yield();
  }
  while (!midiDone || rig.audio->callbacks < 50)
    std::this_thread::yield();
  midi.join();
  host->CloseStream();
  host->WaitForMidiOutput();

  std::vector<std::vector<uint8_t>> sent;
  std::vector<std::thread::id> senders;
  {
    std::lock_guard<std::mutex> lock(rig.midi->sentLock);
    sent = rig.midi->sent;
    senders = rig.midi->senders;
  }
  EXPECT_FALSE(rig.midi->overlapped);
  ASSERT_FALSE(senders.empty());
  int otherSenders = 0, fromAudio = 0, fromMidi = 0, fromTest = 0;
  for (const std::thread::id& id : senders)
  {
    otherSenders += id != senders.front() ? 1 : 0;
    fromAudio += id == rig.audio->deviceThread ? 1 : 0;
    fromMidi += id == midiThread ? 1 : 0;
    fromTest += id == std::this_thread::get_id() ? 1 : 0;
  }
  EXPECT_EQ(otherSenders, 0);
  EXPECT_EQ(fromAudio, 0);
  EXPECT_EQ(fromMidi, 0);
  EXPECT_EQ(fromTest, 0);
  int fromUi = 0, uiOutOfOrder = 0, fromBlocks = 0, starts = 0;
  for (const auto& m : sent)
  {
    if (m.size() == 3 && m[0] == 0x90)
    {
      uiOutOfOrder += m[1] * 128 + m[2] != fromUi ? 1 : 0; // in the UI thread's order, none lost
      ++fromUi;
    }
    fromBlocks += m.size() == 3 && m[0] == 0xB0 ? 1 : 0;
    starts += m == std::vector<uint8_t>{0xFA} ? 1 : 0;
  }
  EXPECT_EQ(fromUi, kFromUi);
  EXPECT_EQ(uiOutOfOrder, 0);
  EXPECT_GT(fromBlocks, 0);
  EXPECT_GT(starts, 0);
}

// A plug-in without MIDI output starts no sending thread and sends nothing, from any thread.
TEST(AppMidi, NoMidiOutputDeclaredSendsNothing)
{
  Rig rig;
  auto host = rig.MakeHost(FreshFolder("midi_out_none"), NoMidiOutFactory());
  host->Initialise();
  EXPECT_FALSE(host->GetPlug()->SendMidiMsg(IMidiMsg(0, 0x90, 60, 100)));
  const uint8_t sysex[] = {0xF0, 0x01, 0xF7};
  EXPECT_FALSE(host->GetPlug()->SendSysExMsg(ISysExMsg(0, sysex, 3)));
  host->SetTransportRunning(true);
  host->WaitForMidiOutput();
  EXPECT_TRUE(rig.midi->sent.empty());
}

// The sending thread sleeps a millisecond when idle, which lasts a whole scheduler tick unless
// the system timer is raised: it is, from the thread's start to its end, and only then.
TEST(AppMidi, TheSystemTimerIsRaisedWhileTheSendingThreadRuns)
{
  Rig rig;
  auto host = rig.MakeHost(FreshFolder("midi_out_timer"), RecordingFactory());
  host->Initialise();
  EXPECT_EQ(rig.midi->timerRaises, 1);
  EXPECT_EQ(rig.midi->timerRestores, 0);
  EXPECT_TRUE(host->GetPlug()->SendMidiMsg(IMidiMsg(0, 0x90, 60, 100)));
  host->WaitForMidiOutput();
  EXPECT_EQ(rig.midi->timerRestores, 0);
  host.reset();
  EXPECT_EQ(rig.midi->timerRaises, 1);
  EXPECT_EQ(rig.midi->timerRestores, 1);

  // No MIDI output: no thread, the timer left alone.
  Rig quiet;
  auto silent = quiet.MakeHost(FreshFolder("midi_out_timer_none"), NoMidiOutFactory());
  silent->Initialise();
  silent.reset();
  EXPECT_EQ(quiet.midi->timerRaises, 0);
  EXPECT_EQ(quiet.midi->timerRestores, 0);
#ifdef _WIN32
  // The program's own devices raise the multimedia timer.
  const AppBackends program = DefaultAppBackends();
  EXPECT_TRUE(program.mMidiTimer.mRaise && program.mMidiTimer.mRestore);
#endif
}

// SysEx from the UI thread: what fits a queue record is queued, a larger message is sent at once
// after it; the audio thread cannot send what no record holds.
TEST(AppMidi, SysExOutputKeepsTheUiThreadsOrder)
{
  MidiRig m("midi_sysex_out");
  std::vector<uint8_t> small = {0xF0, 0x01, 0x02, 0xF7};
  std::vector<uint8_t> large(600, 0x05);
  large.front() = 0xF0;
  large.back() = 0xF7;
  m.Plug().SendSysExMsgFromUI(ISysExMsg(0, small.data(), static_cast<int>(small.size())));
  m.Plug().SendSysExMsgFromUI(ISysExMsg(0, large.data(), static_cast<int>(large.size())));
  EXPECT_FALSE(m.Plug().SendSysExMsg(ISysExMsg(0, large.data(), static_cast<int>(large.size()))));
  EXPECT_FALSE(m.Plug().SendSysExMsg(ISysExMsg(0, small.data(), 0)));
  m.host->WaitForMidiOutput();
  EXPECT_EQ(m.rig.midi->sent, (std::vector<std::vector<uint8_t>>{small, large}));
}
