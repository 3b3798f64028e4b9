// The stream callback: the product processes a test tone in 64-frame blocks whatever the device
// buffer size, equal to its own 64-frame processing (64 frames later where the buffer is not a
// multiple of 64); fades; the transport; device resolution.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app_fakes.h"
#include "app_product.h"
#include "app_wav.h"
#include "plugin/KorvelGravelstomp.h"
#include "plugkit/APP/FadeRamp.h"

using namespace apptest;

namespace {

constexpr int kRate = 48000;
constexpr int kToneFrames = 3 * 8192; // a multiple of every buffer size tried

std::vector<double> Tone()
{
  std::vector<double> tone(kToneFrames);
  for (int k = 0; k < kToneFrames; ++k)
    tone[k] = 0.4 * std::sin(2.0 * M_PI * 440.0 * k / kRate) + 0.1 * std::sin(2.0 * M_PI * 1234.5 * k / kRate);
  return tone;
}

struct StreamRig
{
  Rig rig;
  std::unique_ptr<AppHost> host;

  StreamRig(const char* folder, uint32_t bufferFrames)
  {
    host = rig.MakeHost(FreshFolder(folder), SeededProduct());
    host->Initialise();
    host->GetSettings().mSampleRate = kRate;
    host->GetSettings().mBufferSize = bufferFrames;
    EXPECT_TRUE(host->SwitchAudioDevices());
  }
};

} // namespace

TEST(AppAudio, ToneThroughTheCallbackEqualsTheProductsOwnBlocksAtEveryBufferSize)
{
  const std::vector<double> tone = Tone();
  for (uint32_t n : {32u, 64u, 96u, 256u, 8192u})
  {
    SCOPED_TRACE("buffer " + std::to_string(n));
    StreamRig s(("tone_" + std::to_string(n)).c_str(), n);
    ASSERT_EQ(s.host->GetBufferFrames(), n);
    const int delay = (n % 64) ? 64 : 0;
    EXPECT_EQ(s.host->GetStreamDelay(), delay);
    EXPECT_EQ(s.rig.audio->lastInput.mChannels, 1u);
    EXPECT_EQ(s.rig.audio->lastOutput.mChannels, 2u);

    std::vector<std::vector<double>> got(2, std::vector<double>(tone.size()));
    std::vector<double> in(n), out(2 * n);
    for (size_t start = 0; start < tone.size(); start += n)
    {
      std::copy(tone.begin() + static_cast<long>(start), tone.begin() + static_cast<long>(start + n), in.begin());
      Pump(*s.host, out, in, n);
      for (int c = 0; c < 2; ++c)
        std::copy(out.begin() + c * n, out.begin() + (c + 1) * n, got[c].begin() + static_cast<long>(start));
    }

    // The first buffer is faded in on the way in and on the way out.
    std::vector<double> fadedTone(tone);
    ApplyFadeRamp(fadedTone.data(), 1, static_cast<int>(n), false);
    const auto ref = ReferenceRender(fadedTone, kRate);
    int mismatches = 0;
    for (int c = 0; c < 2; ++c)
    {
      std::vector<double> expected(tone.size(), 0.0);
      for (size_t k = static_cast<size_t>(delay); k < tone.size(); ++k)
        expected[k] = ref[c][k - delay];
      ApplyFadeRamp(expected.data(), 1, static_cast<int>(n), false);
      for (size_t k = 0; k < tone.size(); ++k)
        mismatches += expected[k] == got[c][k] ? 0 : 1;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(std::fabs(got[0][tone.size() / 2]) + std::fabs(got[0][tone.size() / 2 + 17]), 0.0);

    // The closing buffer fades to 0 at its last frame; later buffers are silent.
    s.host->RequestFadeOut();
    std::fill(in.begin(), in.end(), 0.5);
    Pump(*s.host, out, in, n);
    EXPECT_TRUE(s.host->IsFadeOutDone());
    EXPECT_EQ(out[n - 1], 0.0);
    EXPECT_EQ(out[2 * n - 1], 0.0);
    Pump(*s.host, out, in, n);
    for (double v : out)
      ASSERT_EQ(v, 0.0);

    // To listen to: what the program played at this buffer size.
    EXPECT_TRUE(
        WriteWavFloat(std::string(PLUGKIT_BINARY_DIR) + "/app_tone_out_" + std::to_string(n) + ".wav", got, kRate));
  }
}

TEST(AppAudio, FadeRampScalesEachChannelBlock)
{
  std::vector<double> b(8, 1.0);
  ApplyFadeRamp(b.data(), 2, 4, false);
  EXPECT_EQ(b, (std::vector<double>{0.0, 0.25, 0.5, 0.75, 0.0, 0.25, 0.5, 0.75}));
  std::fill(b.begin(), b.end(), 2.0);
  ApplyFadeRamp(b.data(), 2, 4, true);
  EXPECT_EQ(b, (std::vector<double>{1.5, 1.0, 0.5, 0.0, 1.5, 1.0, 0.5, 0.0}));
  ApplyFadeRamp(nullptr, 2, 4, true);
}

// A running transport advances by 64 per plug-in block, whatever the device buffer, and the
// plug-in sees every block's position.
TEST(AppAudio, RunningTransportAdvancesBy64PerBlock)
{
  for (uint32_t n : {32u, 96u, 256u})
  {
    SCOPED_TRACE("buffer " + std::to_string(n));
    Rig rig;
    auto host = rig.MakeHost(FreshFolder("transport_blocks"), RecordingFactory());
    host->Initialise();
    host->GetSettings().mSampleRate = 48000;
    host->GetSettings().mBufferSize = n;
    ASSERT_TRUE(host->SwitchAudioDevices());
    host->SetTransportRunning(true);
    std::vector<double> in(n, 0.1), out(2 * n);
    for (int i = 0; i < 6; ++i)
      Pump(*host, out, in, n);
    auto* plug = static_cast<RecordingPlug*>(host->GetPlug());
    const size_t blocks = 6 * n / 64;
    ASSERT_EQ(plug->mTransports.size(), blocks);
    for (size_t b = 0; b < blocks; ++b)
    {
      EXPECT_EQ(plug->mTransports[b].mSamplePos, 64.0 * b);
      EXPECT_TRUE(plug->mTransports[b].mIsPlaying);
      EXPECT_EQ(plug->mTransports[b].mTempo, 120.0);
    }
    EXPECT_EQ(host->GetTransport().GetSamplePos(), 64.0 * blocks);
    EXPECT_DOUBLE_EQ(host->GetTransport().GetMusicalPos(), 64.0 * blocks / 24000.0);

    // Stopping returns both positions to 0 at the next block.
    host->SetTransportRunning(false);
    for (uint32_t frames = 0; frames < 64; frames += n)
      Pump(*host, out, in, n);
    EXPECT_EQ(host->GetTransport().GetSamplePos(), 0.0);
    EXPECT_EQ(host->GetTransport().GetMusicalPos(), 0.0);
  }
}

TEST(AppAudio, DevicesNotFoundFallBackToTheDefaultsWithoutAnErrorBox)
{
  Rig rig;
  rig.audio->devices = {FakeAudio::Device("Out: Speakers", 0, 2, false, true),
                        FakeAudio::Device("In: Mic", 1, 0, true, false),
                        FakeAudio::Device("Generic Low Latency ASIO Driver", 2, 2, false, false)};
  const std::string folder = FreshFolder("fallback");
  auto host = rig.MakeHost(folder, RecordingFactory());
  host->Initialise();
  EXPECT_EQ(host->GetDeviceNames().size(), 3u);
  EXPECT_EQ(host->GetInputDeviceIndices(), std::vector<int>{1});
  EXPECT_EQ(host->GetOutputDeviceIndices(), std::vector<int>{0});
  EXPECT_EQ(host->FindDeviceIndex("In: Mic"), 1);
  EXPECT_EQ(host->FindDeviceIndex("In: Mi"), -1);
  ASSERT_TRUE(host->SwitchAudioDevices());
  EXPECT_TRUE(rig.errors.empty());
  EXPECT_STREQ(host->GetSettings().mAudioInputDevice.Get(), "In: Mic");
  EXPECT_STREQ(host->GetSettings().mAudioOutputDevice.Get(), "Out: Speakers");
  EXPECT_NE(ReadText(folder + "/settings.ini").find("indev=In: Mic\r\noutdev=Out: Speakers\r\n"), std::string::npos);
  EXPECT_EQ(rig.audio->lastInput.mDevice, 1);
  EXPECT_EQ(rig.audio->lastOutput.mDevice, 0);
  EXPECT_TRUE(host->GetActiveSettings() == host->GetSettings());
}

// A factory without ASIO: no audio object, empty lists, the soundcard box, the driver kept.
TEST(AppAudio, AsioWithoutItsDriverLeavesNoAudioObjectAndReportsTheSoundcard)
{
  Rig rig;
  const std::string folder = FreshFolder("asio");
  WriteText(folder + "/settings.ini", "[audio]\r\ndriver=1\r\n");
  auto host = rig.MakeHost(folder, RecordingFactory());
  host->Initialise();
  EXPECT_EQ(host->GetAudio(), nullptr);
  EXPECT_TRUE(host->GetDeviceNames().empty());
  EXPECT_FALSE(host->SwitchAudioDevices());
  ASSERT_EQ(rig.errors.size(), 1u);
  EXPECT_EQ(rig.errors[0], AppHost::kSoundcardError);
  EXPECT_EQ(host->GetSettings().mDriverType, 1u);
  host->CloseStream();
}

// A device that is listed but does not open leaves the program silent: the user is told, as for
// a device that is missing.
TEST(AppAudio, ADeviceThatDoesNotOpenReportsTheSoundcard)
{
  Rig rig;
  rig.audio->failOpen = true;
  auto host = rig.MakeHost(FreshFolder("open_fails"), RecordingFactory());
  host->Initialise();
  EXPECT_FALSE(host->SwitchAudioDevices());
  EXPECT_EQ(rig.errors, std::vector<std::string>{AppHost::kSoundcardError});
  EXPECT_FALSE(host->IsStreamRunning());
}

// The device is stopped only once the host has written silence into both of its buffer halves
// after the fade: what they hold plays again until its stop takes effect. Each of the host's
// waits lasts one buffer of the device's, so the host stops as soon as it may.
TEST(AppAudio, ClosingARunningStreamFadesOutAndStopsOnSilence)
{
  Rig rig;
  rig.audio->threaded = true;
  AppBackends backends = rig.Backends();
  const auto audio = rig.audio;
  backends.mWait = [audio](int) {
    const long callbacks = audio->callbacks;
    while (audio->callbacks == callbacks)
      std::this_thread::yield();
  };
  AppHost host(SeededProduct(), backends);
  host.SetSettingsFolder(FreshFolder("close_fade").c_str());
  host.Initialise();
  ASSERT_TRUE(host.SwitchAudioDevices());
  while (rig.audio->callbacks < 3)
    std::this_thread::yield();
  host.CloseStream();
  EXPECT_TRUE(host.IsFadeOutDone());
  EXPECT_GE(rig.audio->silentAtStop, AppHost::kSilentBuffersBeforeStop);
  EXPECT_EQ(rig.audio->stops, 1);
  EXPECT_FALSE(rig.audio->open);
}

// A device that stops calling back must not hang quitting: the wait for the fade ends.
TEST(AppAudio, CloseStreamOnADeadDeviceStopsAnyway)
{
  Rig rig;
  rig.audio->threaded = true;
  rig.audio->dead = true;
  auto host = rig.MakeHost(FreshFolder("close_dead"), RecordingFactory());
  host->Initialise();
  ASSERT_TRUE(host->SwitchAudioDevices());
  host->CloseStream();
  EXPECT_FALSE(host->IsFadeOutDone());
  EXPECT_EQ(rig.audio->stops, 1);
  EXPECT_FALSE(rig.audio->open);
}

// A device that gives another size than asked: the FIFO follows the size it gave.
TEST(AppAudio, TheBufferTheDeviceGivesDecidesThePath)
{
  Rig rig;
  rig.audio->forceFrames = 96;
  auto host = rig.MakeHost(FreshFolder("forced_size"), RecordingFactory());
  host->Initialise();
  ASSERT_TRUE(host->SwitchAudioDevices());
  EXPECT_EQ(host->GetBufferFrames(), 96u);
  EXPECT_EQ(host->GetStreamDelay(), 64);
}

// A device's request to make its stream again: served on the running stream's devices with the
// active settings (Preferences' edits not applied wait for its OK) and the tempo it played at; a
// size the device now gives instead becomes the settings' size where they can hold it; a stream
// that does not open again is reported as any failed open.
TEST(AppAudio, ADeviceRequestMakesTheStreamAgainAsItRan)
{
  struct Case
  {
    const char* name;
    uint32_t given; // 0: the size asked for
    bool fails;
    uint32_t shownSize;
  };
  for (const Case& c : {Case{"same_size", 0, false, 64}, Case{"new_size", 256, false, 256},
                        Case{"size_not_kept", 100, false, 64}, Case{"fails", 0, true, 64}})
  {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.audio->devices.push_back(FakeAudio::Device("Second", 2, 2, false, false));
    rig.audio->threaded = true; // the fade-out before each close is played
    auto host = rig.MakeHost(FreshFolder((std::string("restart_") + c.name).c_str()), SeededProduct());
    host->Initialise();
    ASSERT_TRUE(host->SwitchAudioDevices());
    EXPECT_FALSE(host->ServiceDeviceRequests()); // nothing asked yet
    host->GetSettings().mSampleRate = 48000;
    host->GetSettings().mAudioOutputDevice.Set("Second");
    rig.audio->forceFrames = c.given;
    rig.audio->failOpen = c.fails;
    host->SetTransportTempo(140.0);
    const int opens = rig.audio->opens;
    rig.audio->restartRequested = true;

    EXPECT_TRUE(host->ServiceDeviceRequests());
    EXPECT_FALSE(host->ServiceDeviceRequests()); // served once
    EXPECT_EQ(host->IsStreamRunning(), !c.fails);
    if (c.fails)
    {
      EXPECT_EQ(rig.errors, std::vector<std::string>{AppHost::kSoundcardError});
      continue;
    }
    EXPECT_TRUE(rig.errors.empty());
    EXPECT_EQ(rig.audio->opens, opens + 1);
    EXPECT_EQ(rig.audio->lastOutput.mDevice, 0);
    EXPECT_EQ(rig.audio->lastRate, 44100u);
    EXPECT_EQ(host->GetBufferFrames(), c.given ? c.given : 64u);
    EXPECT_EQ(host->GetActiveSettings().mBufferSize, c.shownSize);
    EXPECT_EQ(host->GetSettings().mBufferSize, c.shownSize);
    EXPECT_EQ(host->GetSettings().mSampleRate, 48000u); // the edit is kept for OK
    EXPECT_EQ(host->GetTransport().GetTempo(), 140.0);
  }
}

// A device that asked for its stream again may stop calling back until it gets one: the wait for
// its fade-out is then bounded by a few of its buffer periods, while closing the stream for any
// other reason waits up to the fade-out limit. Counted by the host's waits, not by a clock.
TEST(AppAudio, AStalledDeviceThatAskedIsWaitedForOnlyAFewPeriods)
{
  for (const uint32_t frames : {64u, 1024u})
  {
    SCOPED_TRACE(frames);
    Rig rig;
    rig.audio->dead = true; // running, never calling back
    AppBackends backends = rig.Backends();
    int waited = 0;
    backends.mWait = [&waited](int ms) { waited += ms; };
    AppHost host(RecordingFactory(), backends);
    host.SetSettingsFolder(FreshFolder("stalled_request").c_str());
    host.SetErrorBox([&rig](void*, const char* text, const char*) { rig.errors.emplace_back(text); });
    host.Initialise();
    host.GetSettings().mBufferSize = frames;
    ASSERT_TRUE(host.SwitchAudioDevices());
    const double periodMs = 1000.0 * frames / host.GetStreamSampleRate();
    const int opens = rig.audio->opens;

    rig.audio->restartRequested = true;
    EXPECT_TRUE(host.ServiceDeviceRequests());
    EXPECT_EQ(rig.audio->opens, opens + 1);
    EXPECT_TRUE(host.IsStreamRunning());
    EXPECT_TRUE(rig.errors.empty());
    EXPECT_GE(waited, periodMs); // a device still calling back had time for its fade
    EXPECT_LE(
        waited,
        std::max<double>(AppHost::kDeviceAskedMinWaitMs, std::ceil(AppHost::kDeviceAskedFadeOutPeriods * periodMs)));

    waited = 0;
    host.CloseStream();
    EXPECT_EQ(waited, AppHost::kFadeOutWaitMs);
  }
}

// A device that asked for its stream again and still calls back at its rate is stopped only after
// both silent buffers, however large its buffers: each of the host's waits moves the device's
// clock on by the time waited. The host asks for the fade just after a wake of the device (the
// buffer in flight, processed before the request), the latest it can. A device that polls and
// catches up two buffers at a time, its thread scheduled a millisecond late from then on, makes
// the fade and the two silent buffers take four whole periods and a little more.
TEST(AppAudio, ADeviceAskedStopAtItsRateIsPrecededByBothSilentBuffers)
{
  const struct
  {
    uint32_t rate, frames;
    int buffersPerWake;
    double lateMs;
  } cases[] = {{44100, 2048, 1, 0.0}, {48000, 1024, 1, 0.0}, {44100, 64, 1, 0.0}, {44100, 2048, 2, 1.0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.rate << ", " << c.buffersPerWake
                                    << " buffers a wake, " << c.lateMs << " ms late");
    Rig rig;
    rig.audio->threaded = true;
    rig.audio->paced = true;
    rig.audio->buffersPerWake = c.buffersPerWake;
    AppBackends backends = rig.Backends();
    const auto audio = rig.audio;
    backends.mWait = [audio](int ms) { ASSERT_TRUE(AdvanceClock(*audio, ms)); };
    AppHost host(SeededProduct(), backends);
    host.SetSettingsFolder(FreshFolder("asked_stop_at_rate").c_str());
    host.SetErrorBox([&rig](void*, const char* text, const char*) { rig.errors.emplace_back(text); });
    host.Initialise();
    host.GetSettings().mSampleRate = c.rate;
    host.GetSettings().mBufferSize = c.frames;
    ASSERT_TRUE(host.SwitchAudioDevices());
    const double periodMs = 1000.0 * c.frames / c.rate;
    // Sound, ending on a wake just made.
    const double wakeMs = c.buffersPerWake * periodMs;
    for (int k = 0; k < 3; ++k)
      ASSERT_TRUE(AdvanceClock(*audio, wakeMs));
    ASSERT_EQ(audio->callbacks, 3 * c.buffersPerWake);
    audio->lateMs = c.lateMs;

    audio->restartRequested = true;
    ASSERT_TRUE(host.ServiceDeviceRequests());
    EXPECT_GE(audio->silentAtStop, AppHost::kSilentBuffersBeforeStop);
    EXPECT_TRUE(host.IsStreamRunning());
    EXPECT_TRUE(rig.errors.empty());
  }
}

// The device scan first names the audio library's version; a build without one writes nothing.
TEST(AppAudio, TheScanWritesTheAudioLibrarysVersionFirst)
{
  for (const char* version : {"5.1.0", ""})
  {
    SCOPED_TRACE(version);
    Rig rig;
    rig.audio->devices.push_back(FakeAudio::Device("Not Probed", 2, 2, false, false));
    rig.audio->devices.back().mProbed = false;
    AppBackends backends = rig.Backends();
    backends.mAudioLibraryVersion = version;
    AppHost host(RecordingFactory(), backends);
    host.SetSettingsFolder(FreshFolder("version").c_str());
    host.LoadSettings();
    host.CreateAudioApi();
    testing::internal::CaptureStdout();
    host.ScanAudioDevices();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string probe = "Not Probed: Probe Status = Unsuccessful\n";
    EXPECT_EQ(out, *version ? std::string("\nRtAudio Version ") + version + "\n" + probe : probe);
  }
}
