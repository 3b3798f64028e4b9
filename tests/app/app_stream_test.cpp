// The real stream: RtAudio's DirectSound on Wine's null device (an ALSA null configuration, see
// tests/CMakeLists.txt) calls back, the running transport grows in 64s, and closing returns
// promptly. Windows build only; native builds have no audio library.

#include <gtest/gtest.h>

#ifdef _WIN32

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "app_fakes.h"
#include "plugin/KorvelGravelstomp.h"

using namespace apptest;

TEST(AppRealStream, NullDirectSoundDeviceRunsTheProductAndClosesPromptly)
{
  AppHost host([](const InstanceInfo& info) { return korvel::MakePlug(info); });
  host.SetSettingsFolder(FreshFolder("real_stream").c_str());
  std::vector<std::string> errors;
  host.SetErrorBox([&](void*, const char* text, const char*) { errors.emplace_back(text); });
  host.Initialise();
  ASSERT_NE(host.GetAudio(), nullptr);
  const auto& names = host.GetDeviceNames();
  for (const auto& n : names)
    std::printf("device: %s\n", n.c_str());
  ASSERT_NE(std::find(names.begin(), names.end(), "Default Device"), names.end());

  for (uint32_t buffer : {64u, 96u})
  {
    SCOPED_TRACE("buffer " + std::to_string(buffer));
    host.GetSettings().mBufferSize = buffer;
    ASSERT_TRUE(host.SwitchAudioDevices());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(host.GetBufferFrames(), buffer);
    host.SetTransportRunning(true);
    // Wait for callbacks; the bound only keeps a broken device from hanging the test.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (host.GetTransport().GetSamplePos() < 64.0 * 20 && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double pos = host.GetTransport().GetSamplePos();
    EXPECT_GE(pos, 64.0 * 20);
    EXPECT_EQ(std::fmod(pos, 64.0), 0.0);

    const auto start = std::chrono::steady_clock::now();
    host.CloseStream();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(host.IsFadeOutDone());
    EXPECT_LT(took, std::chrono::seconds(AppHost::kFadeOutWaitMs / 1000 + 2));
    EXPECT_FALSE(host.GetAudio()->IsStreamOpen());
    host.SetTransportRunning(false);
  }
}

#endif
