// The transport bar's messages, the space bar, the MIDI clock the program sends, and the
// transport shared by the UI, MIDI and audio threads.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "app_fakes.h"
#include "plugkit/APP/AppFiles.h"

using namespace apptest;

namespace {

struct TransportRig
{
  Rig rig;
  std::unique_ptr<AppHost> host;
  std::vector<double> in = std::vector<double>(64, 0.0);
  std::vector<double> out = std::vector<double>(128, 0.0);

  explicit TransportRig(const char* folder)
  {
    host = rig.MakeHost(FreshFolder(folder), RecordingFactory());
    host->Initialise();
    host->SwitchAudioDevices();
  }
  RecordingPlug& Plug() { return *static_cast<RecordingPlug*>(host->GetPlug()); }
  void Block() { Pump(*host, out, in, 64); }
  int ClocksSent() const
  {
    host->WaitForMidiOutput();
    int n = 0;
    for (const auto& m : rig.midi->sent)
      n += m == std::vector<uint8_t>{0xF8} ? 1 : 0;
    return n;
  }
};

} // namespace

// Tempo, play and new project act only from the bar (tag 999) with their own payload; the
// product's group menu sends small tags with one byte.
TEST(AppTransport, MessagesActOnlyFromTheBarWithTheirPayload)
{
  TransportRig t("msg_payloads");
  const double bpm = 133.0;
  const uint8_t one = 1;
  struct Case
  {
    const char* what;
    int tag, ctrl, size;
    const void* data;
  };
  const Case ignored[] = {
      {"tempo from the group menu", IPluginAPP::kMsgTempo, 5, 1, &one},
      {"tempo from the bar, one byte", IPluginAPP::kMsgTempo, 999, 1, &one},
      {"tempo without data", IPluginAPP::kMsgTempo, 999, 8, nullptr},
      {"play from the group menu", IPluginAPP::kMsgRunning, 5, 1, &one},
      {"play from the bar, eight bytes", IPluginAPP::kMsgRunning, 999, 8, &bpm},
      {"new project from elsewhere", IPluginAPP::kMsgNewProject, -1, 1, &one},
  };
  for (const Case& c : ignored)
  {
    EXPECT_TRUE(t.Plug().OnMessage(c.tag, c.ctrl, c.size, c.data)) << c.what;
    EXPECT_EQ(t.host->GetTransport().GetTempo(), 120.0) << c.what;
    EXPECT_FALSE(t.host->GetTransport().IsRunning()) << c.what;
  }
  t.Plug().OnMessage(IPluginAPP::kMsgTempo, 999, sizeof(bpm), &bpm);
  EXPECT_EQ(t.host->GetTransport().GetTempo(), 133.0);
  t.Plug().OnMessage(IPluginAPP::kMsgRunning, 999, 1, &one);
  EXPECT_TRUE(t.host->GetTransport().IsRunning());
  t.Block();
  EXPECT_EQ(t.host->GetTransport().GetSamplePos(), 64.0);
}

TEST(AppTransport, LoadAndSaveReadThePathWithinTheDataSize)
{
  TransportRig t("msg_paths");
  const std::string folder = FreshFolder("msg_paths_files");
  plugkit::CreateFolder(folder.c_str());
  std::string path = folder + "/lead.solo.fxp";
  // No terminating NUL, and bytes after the data that must not be read.
  std::vector<char> data(path.begin(), path.end());
  data.insert(data.end(), {'X', 'Y', 'Z', '\0'});
  t.Plug().OnMessage(IPluginAPP::kMsgSaveProgram, -1, static_cast<int>(path.size()), data.data());
  EXPECT_TRUE(plugkit::FileExists(path.c_str()));
  EXPECT_EQ(std::string(t.Plug().GetCurrentFile()), folder + "/lead.solo");
  EXPECT_STREQ(t.host->GetWindowTitle(), "KorvelGravelstomp - lead.solo");
  t.Plug().OnMessage(IPluginAPP::kMsgLoadProgram, -1, static_cast<int>(path.size()), data.data());
  EXPECT_STREQ(t.host->GetWindowTitle(), "KorvelGravelstomp - lead.solo");
}

TEST(AppTransport, WindowTitles)
{
  const struct
  {
    const char* file;
    const char* stored;
    const char* title;
  } cases[] = {
      {"C:\\presets\\lead.solo.fxp", "C:\\presets\\lead.solo", "KorvelGravelstomp - lead.solo"},
      {"/a.b/noext", "/a.b/noext", "KorvelGravelstomp - noext"},
      {"untitled", "untitled", "KorvelGravelstomp - untitled"},
      {"folder/", "folder/", "KorvelGravelstomp - untitled"},
      {".fxp", "", "KorvelGravelstomp - untitled"},
  };
  for (const auto& c : cases)
  {
    StringBuf file(c.file), title;
    MakeAppWindowTitle(file, title);
    EXPECT_STREQ(file.Get(), c.stored) << c.file;
    EXPECT_STREQ(title.Get(), c.title) << c.file;
  }
}

TEST(AppTransport, SpaceBarReleaseToggles)
{
  TransportRig t("space_bar");
  EXPECT_FALSE(t.Plug().HandleKey(32, false));
  EXPECT_FALSE(t.Plug().HandleKey('A', true));
  EXPECT_TRUE(t.Plug().HandleKey(32, true));
  EXPECT_TRUE(t.host->GetTransport().IsRunning());
  t.Block();
  t.Block();
  EXPECT_TRUE(t.Plug().HandleKey(32, true));
  EXPECT_FALSE(t.host->GetTransport().IsRunning());
  t.Block();
  EXPECT_EQ(t.host->GetTransport().GetSamplePos(), 0.0);
}

// The clock master sends MIDI clock every sample-per-beat / 24 samples; a tempo that is not a
// positive finite number, or one with less than a sample per clock, sends none (and divides by
// nothing on the audio thread).
TEST(AppTransport, MidiClockOnlyAtUsableTempos)
{
  TransportRig t("clock_send");
  t.host->SetTransportRunning(true);
  // 44100 Hz, 120 BPM: a clock every 918 samples (22050 / 24, whole samples).
  for (int i = 0; i < 100; ++i)
    t.Block();
  EXPECT_EQ(t.ClocksSent(), 7); // positions 0, 918, ... 5508 within 6400 samples

  const double bad[] = {0.0,
                        -120.0,
                        std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN(),
                        44100.0 * 60.0 / 23.0,
                        1e300};
  for (double bpm : bad)
  {
    t.rig.midi->sent.clear();
    t.host->SetTransportTempo(bpm);
    for (int i = 0; i < 20; ++i)
      t.Block();
    EXPECT_EQ(t.ClocksSent(), 0) << bpm;
    EXPECT_TRUE(std::isfinite(t.host->GetTransport().GetMusicalPos())) << bpm;
  }
}

// The UI thread plays, stops and sets tempi, the MIDI thread sends start, stop, clock and song
// position, and the audio thread runs blocks, all at once (run under TSan for races).
TEST(AppTransportThreadStress, TransportAcrossThreads)
{
  Rig rig;
  rig.audio->threaded = true;
  auto host = rig.MakeHost(FreshFolder("transport_threads"), RecordingFactory());
  host->Initialise();
  ASSERT_TRUE(host->SwitchAudioDevices());
  std::atomic<bool> stop{false};
  std::thread midi([&] {
    const uint8_t msgs[][3] = {{0xFA, 0, 0}, {0xF8, 0, 0}, {0xF2, 16, 0}, {0xFC, 0, 0}, {0x90, 60, 1}};
    const size_t sizes[] = {1, 1, 3, 1, 3};
    for (int i = 0; !stop; ++i)
      AppHost::OnMidiInput(0.02, msgs[i % 5], sizes[i % 5], host.get());
  });
  for (int i = 0; i < 2000; ++i)
  {
    host->SetTransportRunning(i % 2 == 0);
    host->SetTransportTempo(60.0 + i % 100);
    (void)host->GetTransport().Snapshot();
    (void)host->TakeExternalTransport();
    if (i % 100 == 0)
      std::this_thread::yield();
  }
  while (rig.audio->callbacks < 50)
    std::this_thread::yield();
  stop = true;
  midi.join();
  host->CloseStream();
  EXPECT_TRUE(host->IsFadeOutDone());
}

// Closing the stream from the UI thread while the device thread calls back (run under TSan).
TEST(AppTransportThreadStress, CloseStreamWhileTheDeviceRuns)
{
  for (int round = 0; round < 5; ++round)
  {
    Rig rig;
    rig.audio->threaded = true;
    auto host = rig.MakeHost(FreshFolder("close_threads"), RecordingFactory());
    host->Initialise();
    ASSERT_TRUE(host->SwitchAudioDevices());
    host->SetTransportRunning(true);
    host.reset(); // fade-out, stop and close, then the plug-in goes
    EXPECT_EQ(rig.audio->stops, 1);
  }
}

// The MIDI thread starts and stops while the UI thread syncs the bar (run under TSan: only the
// UI thread touches the control).
TEST(AppTransportThreadStress, MidiStartAndStopWhileTheBarSyncs)
{
  TransportRig t("bar_threads");
  AppHost* host = t.host.get();
  FakeBar bar(plugkit::gui::IRECT(0.f, 0.f, 800.f, 48.f));
  std::atomic<bool> done{false};
  std::thread midi([&] {
    for (int i = 0; i < 2000; ++i)
    {
      const uint8_t msg = i % 2 ? 0xFC : 0xFA;
      AppHost::OnMidiInput(0.0, &msg, 1, host);
    }
    done = true;
  });
  while (!done)
    t.Plug().SyncTransportBar(bar);
  midi.join();
  t.Plug().SyncTransportBar(bar);
  EXPECT_FALSE(bar.IsDisabled());
  EXPECT_FALSE(bar.mPlaying);
}
