// ASIO through the real audio library and our ASIO host interface, against the test driver
// (tests/asio_driver) registered in the test prefix as drivers register: the scan, streams at
// two buffer sizes carrying the product's sound with its fades, the driver's control panel, and
// drivers that fail to initialise or vanish. Windows build only. The driver's thread runs at
// its own pace: the tests wait for the switches they need, never for a time.

#include <gtest/gtest.h>

#ifdef _WIN32

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <RtAudio.h>

#include "app_fakes.h"
#include "app_product.h"
#include "AsioLoadedDriver.h"
#include "plugkit/APP/FadeRamp.h"
#include "plugkit/APP/rt/asio/asio.h"
#include "tests/asio_driver/TestAsioDriver.h"

using namespace apptest;

namespace {

constexpr const char* kGeneric = "Generic Low Latency ASIO Driver";
constexpr const char* kGone = "Plugkit Gone ASIO Driver";
using asiotest::kListedNameOne;
using asiotest::kListedNameTwo;
using asiotest::kLongNameOne;
using asiotest::kLongNameTwo;
constexpr uint32_t kRate = 48000;

class AppAsio : public testing::Test
{
protected:
  void SetUp() override
  {
    mDriver = asiotest::LoadTestDriver(PLUGKIT_TEST_ASIO_DRIVER);
    ASSERT_NE(mDriver, nullptr);
    ASSERT_TRUE(asiotest::RegisterDriverName(kGeneric, asiotest::kTwinClsid));
    asiotest::UnregisterDriverName(kGone);
    mDriver->failInit = false;
    mDriver->stall = false;
    mDriver->fixedBuffer = 0;
    mDriver->lockedRate = 0;
    mDriver->event = 0;
    mDriver->keepCapture = false;
    mDriver->panelRequest = 0;
  }
  void TearDown() override
  {
    for (const char* name : {kGeneric, kGone, kLongNameOne, kLongNameTwo})
      asiotest::UnregisterDriverName(name);
    if (mDriver)
    {
      mDriver->failInit = false;
      mDriver->fixedBuffer = 0;
      mDriver->lockedRate = 0;
      mDriver->keepCapture = false;
    }
  }

  /** Writes a settings file that chooses ASIO and the named driver. */
  static void ChooseAsio(const std::string& folder, const char* driver, uint32_t buffer = 64)
  {
    WriteText(folder + "/settings.ini",
              std::string("[audio]\r\ndriver=1\r\nindev=") + driver + "\r\noutdev=" + driver +
                  "\r\nbuffer=" + std::to_string(buffer) + "\r\nsr=" + std::to_string(kRate) + "\r\n");
  }

  /** A host on the real devices, started on the settings of the folder. Each of its waits for
   * a fade-out lasts until the driver has delivered the buffers a driver running at its rate
   * delivers in that time (or until it stalls): the test driver runs faster than its rate, or on
   * a loaded machine slower. The buffer in flight as the wait begins does not count: the host
   * may have processed it before it asked for the fade. */
  std::unique_ptr<AppHost> MakeHost(const std::string& folder)
  {
    AppBackends backends = DefaultAppBackends();
    backends.mWait = [this](int milliseconds) {
      const double frames = milliseconds * static_cast<double>(mDriver->rate) / 1000.0;
      const long buffers =
          std::max(1L, static_cast<long>(std::ceil(frames / std::max(1L, mDriver->bufferSize.load()))));
      const long switches = mDriver->switches;
      WaitFor([&] { return mDriver->switches > switches + buffers || mDriver->stalled; });
    };
    auto host = std::make_unique<AppHost>(SeededProduct(), backends);
    host->SetSettingsFolder(folder.c_str());
    host->SetErrorBox([this](void*, const char* text, const char*) { mErrors.emplace_back(text); });
    host->Initialise();
    return host;
  }

  std::unique_ptr<AppHost> MakeAsioHost(const char* folderName, const char* driver, uint32_t buffer = 64)
  {
    const std::string folder = FreshFolder(folderName);
    ChooseAsio(folder, driver, buffer);
    return MakeHost(folder);
  }

  /** Waits until the host has answered `buffers` switches of the running stream; the bound
   * only keeps a broken driver from hanging the test. */
  bool WaitForAnsweredSwitches(long buffers) const
  {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit)
    {
      const long first = mDriver->firstAnsweredSwitch;
      if (first >= 0 && mDriver->switches >= first + buffers)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  /** Waits for what the driver's thread does; the bound only keeps a broken host from hanging
   * the test. */
  template <typename Done>
  static bool WaitFor(Done done)
  {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done())
    {
      if (std::chrono::steady_clock::now() >= limit)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  /** One start of the driver as it captured it: n frames a buffer, the host answering from
   * frame begin up to frame end (after it, the next start's frames). */
  struct Capture
  {
    size_t start;
    size_t begin;
    size_t end;
    size_t n;
  };

  /** The last start's capture, up to what was captured. */
  Capture LastCapture(size_t n) const
  {
    const auto start = static_cast<size_t>(mDriver->captureStart);
    return {start, start + static_cast<size_t>(mDriver->firstAnsweredSwitch) * n,
            static_cast<size_t>(mDriver->capturedFrames), n};
  }

  /** Lets the running stream of n-frame buffers play some buffers, closes it and checks what the
   * driver captured in it (and in the captures before it, one stream after another on the same
   * product): the product's own processing of what the driver played into its input, one host
   * buffer late (the library hands over the input of the previous switch), faded in over each
   * stream's first buffer and out over its last one, silent after it; 64 frames later where the
   * buffer is not a multiple of 64. */
  void ExpectTheProductsSound(AppHost& host, size_t n, std::vector<Capture> before = {})
  {
    const long wanted = static_cast<long>(16384 / n) + 2;
    ASSERT_TRUE(WaitForAnsweredSwitches(wanted));
    host.CloseStream();
    EXPECT_TRUE(host.IsFadeOutDone());
    EXPECT_FALSE(host.IsStreamRunning());
    ASSERT_FALSE(mDriver->captureFull);
    std::vector<Capture> captures = std::move(before);
    captures.push_back(LastCapture(n));

    // What the product processed, stream after stream, and where each stream's part begins:
    // the buffers up to the one that faded out, the last with sound.
    std::vector<double> processed;
    std::vector<size_t> first, last;
    for (const Capture& c : captures)
    {
      ASSERT_GT(c.end, c.begin);
      size_t l = 0;
      for (size_t k = c.begin; k < c.end; ++k)
        if (mDriver->output[0][k] != 0.0f || mDriver->output[1][k] != 0.0f)
          l = (k - c.begin) / c.n;
      first.push_back(processed.size());
      last.push_back(l);
      for (size_t h = 0; h < (l + 1) * c.n; ++h)
        processed.push_back(h >= c.n ? mDriver->input[c.begin + h - c.n] : 0.0);
      ApplyFadeRamp(&processed[first.back() + l * c.n], 1, static_cast<int>(c.n), true);
    }
    ASSERT_GE((last.back() + 1) * n, static_cast<size_t>(wanted - 2) * n);
    processed.resize(processed.size() + 64, 0.0);
    const auto ref = ReferenceRender(processed, kRate);

    long mismatches = 0;
    for (size_t i = 0; i < captures.size(); ++i)
    {
      const Capture& c = captures[i];
      const size_t delay = c.n % 64 ? 64 : 0;
      const int size = static_cast<int>(c.n);
      for (int ch = 0; ch < 2; ++ch)
      {
        std::vector<double> expected(c.end - c.begin, 0.0);
        for (size_t h = delay; h < (last[i] + 1) * c.n; ++h)
          expected[h] = ref[static_cast<size_t>(ch)][first[i] + h - delay];
        ApplyFadeRamp(expected.data(), 1, size, false);
        ApplyFadeRamp(&expected[last[i] * c.n], 1, size, true);
        for (size_t h = 0; h < expected.size(); ++h)
          mismatches += static_cast<float>(expected[h]) == mDriver->output[ch][c.begin + h] ? 0 : 1;
        for (size_t k = c.start; k < c.begin; ++k)
          mismatches += mDriver->output[ch][k] == 0.0f ? 0 : 1;
      }
    }
    EXPECT_EQ(mismatches, 0);
    const size_t middle = (captures.back().begin + captures.back().end) / 2;
    EXPECT_NE(mDriver->output[0][middle] + mDriver->output[0][middle + 17], 0.0f);
  }

  asiotest::TestAsioState* mDriver = nullptr;
  std::vector<std::string> mErrors;
};

bool Contains(const std::vector<int>& list, int value)
{
  return std::find(list.begin(), list.end(), value) != list.end();
}

TEST_F(AppAsio, TheScanListsTheDriverAndSkipsTheGenericOne)
{
  auto host = MakeAsioHost("asio_scan", asiotest::kDriverName);
  ASSERT_NE(host->GetAudio(), nullptr);
  const int ours = host->FindDeviceIndex(asiotest::kDriverName);
  const int generic = host->FindDeviceIndex(kGeneric);
  ASSERT_GE(ours, 0);
  ASSERT_GE(generic, 0); // listed by name, as every device is
  EXPECT_TRUE(Contains(host->GetOutputDeviceIndices(), ours));
  EXPECT_TRUE(Contains(host->GetInputDeviceIndices(), ours));
  EXPECT_FALSE(Contains(host->GetOutputDeviceIndices(), generic));
  EXPECT_FALSE(Contains(host->GetInputDeviceIndices(), generic));
  const AudioDeviceInfo info = host->GetAudio()->GetDeviceInfo(static_cast<unsigned int>(ours));
  EXPECT_TRUE(info.mProbed);
  EXPECT_EQ(info.mInputChannels, static_cast<uint32_t>(asiotest::kInputs));
  EXPECT_EQ(info.mOutputChannels, static_cast<uint32_t>(asiotest::kOutputs));
  EXPECT_EQ(info.mSampleRates, (std::vector<uint32_t>{44100, 48000}));
}

// Names travel in 32-byte fields: a longer one is listed cut to 31 bytes, never inside a UTF-8
// sequence, and the cut name still opens its driver.
TEST_F(AppAsio, ALongDriverNameIsCutOnACharacterBoundaryAndStillOpens)
{
  // 30 bytes, then a two-byte letter across the 31-byte limit.
  const char* longName = "Plugkit Test ASIO Driver abcde\xC3\x9C"
                         "ber";
  const char* cutName = "Plugkit Test ASIO Driver abcde";
  ASSERT_TRUE(asiotest::RegisterDriverName(longName, asiotest::kDriverClsid));
  auto host = MakeAsioHost("asio_long_name", cutName);
  const bool opened = host->SwitchAudioDevices();
  const int index = host->FindDeviceIndex(cutName);
  host.reset();
  asiotest::UnregisterDriverName(longName);
  EXPECT_GE(index, 0);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(mErrors.empty());
}

// Two drivers whose names share their first 31 bytes are listed (and shown in Preferences) under
// names of their own, and the name a settings file keeps opens its own driver, the second too.
TEST_F(AppAsio, EachOfTwoDriversWhoseNamesShareTheir31BytesOpensByItsListedName)
{
  ASSERT_TRUE(asiotest::RegisterDriverName(kLongNameOne, asiotest::kDriverClsid));
  ASSERT_TRUE(asiotest::RegisterDriverName(kLongNameTwo, asiotest::kTwinClsid));
  struct Case
  {
    const char* listed;
    int opened;
  };
  for (const Case& c : {Case{kListedNameTwo, 2}, Case{kListedNameOne, 1}})
  {
    SCOPED_TRACE(c.listed);
    mErrors.clear();
    auto host = MakeAsioHost("asio_shared_names", c.listed);
    const std::vector<std::string>& names = host->GetDeviceNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), kListedNameOne), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), kListedNameTwo), 1);
    EXPECT_TRUE(Contains(host->GetOutputDeviceIndices(), host->FindDeviceIndex(c.listed)));
    ASSERT_TRUE(host->SwitchAudioDevices());
    EXPECT_TRUE(mErrors.empty());
    EXPECT_TRUE(host->IsStreamRunning());
    EXPECT_EQ(asiotest::ClassOf(plugkit::asio::Loaded().driver), c.opened);
    EXPECT_STREQ(host->GetSettings().mAudioOutputDevice.Get(), c.listed);
  }
}

TEST_F(AppAsio, StreamsAt64And96FramesCarryTheProductsSoundWithTheFades)
{
  for (const uint32_t n : {64u, 96u})
  {
    SCOPED_TRACE("buffer " + std::to_string(n));
    auto host = MakeAsioHost(("asio_stream_" + std::to_string(n)).c_str(), asiotest::kDriverName, n);
    ASSERT_TRUE(host->SwitchAudioDevices());
    EXPECT_TRUE(mErrors.empty());
    EXPECT_TRUE(host->IsStreamRunning());
    EXPECT_EQ(host->GetBufferFrames(), n);
    EXPECT_EQ(mDriver->bufferSize, static_cast<long>(n));
    EXPECT_EQ(mDriver->channelsCreated, 3); // two outputs and one input

    ExpectTheProductsSound(*host, n);
  }
}

TEST_F(AppAsio, TheControlPanelOpensOnlyWhileTheStreamRuns)
{
  auto host = MakeAsioHost("asio_panel", asiotest::kDriverName);
  const long before = mDriver->panels;
  EXPECT_FALSE(host->OpenDriverControlPanel());
  ASSERT_TRUE(host->SwitchAudioDevices());
  EXPECT_TRUE(host->OpenDriverControlPanel());
  EXPECT_EQ(mDriver->panels, before + 1);
  host->CloseStream();
  EXPECT_FALSE(host->OpenDriverControlPanel());
  EXPECT_EQ(mDriver->panels, before + 1);
}

// What a driver asks of its host in daily use, from its own thread after some buffers: a reset
// (its panel's new buffer size, which is then the only one it takes), a new size, a resync, new
// latencies, and a clock that moved to another rate. The driver's call comes back at once,
// answered as supported; the UI thread's service makes the stream again on the settings' rate,
// at the driver's new size where the settings' one is no longer taken, and it carries the
// product's sound.
TEST_F(AppAsio, ADriversResetOrRateChangeMakesTheStreamAgainWithTheProductsSound)
{
  struct Case
  {
    const char* name;
    long event;
    long value;
    uint32_t size; // of the stream made again
  };
  for (const Case& c : {Case{"reset", kAsioResetRequest, 256, 256}, Case{"size", kAsioBufferSizeChange, 192, 192},
                        Case{"resync", kAsioResyncRequest, 0, 64}, Case{"latencies", kAsioLatenciesChanged, 0, 64},
                        Case{"rate", asiotest::kRateEvent, 44100, 64}})
  {
    SCOPED_TRACE(c.name);
    mDriver->fixedBuffer = 0;
    mDriver->keepCapture = false;
    mErrors.clear();
    auto host = MakeAsioHost((std::string("asio_request_") + c.name).c_str(), asiotest::kDriverName, 64);
    ASSERT_TRUE(host->SwitchAudioDevices());
    ASSERT_TRUE(WaitForAnsweredSwitches(8));
    // The sound is followed across the restart: the product goes on from where it was.
    mDriver->keepCapture = true;
    const long starts = mDriver->starts;
    const long returned = mDriver->eventsReturned;
    const long firstAnswered = mDriver->firstAnsweredSwitch;
    mDriver->eventSupported = -1;
    mDriver->eventAnswer = -1;
    mDriver->eventValue = c.value;
    mDriver->event = c.event;
    if (!WaitFor([&] { return mDriver->eventsReturned > returned; }))
    {
      // The driver's thread is stuck in the host: neither it nor the stream can be stopped.
      host.release();
      FAIL() << "the driver's call did not come back";
    }
    if (c.event != asiotest::kRateEvent)
    {
      EXPECT_EQ(mDriver->eventSupported, 1);
      EXPECT_EQ(mDriver->eventAnswer, 1);
    }
    EXPECT_EQ(mDriver->starts, starts); // nothing was done on the driver's thread

    ASSERT_TRUE(host->ServiceDeviceRequests());
    EXPECT_FALSE(host->ServiceDeviceRequests()); // served once
    EXPECT_TRUE(mErrors.empty());
    EXPECT_EQ(mDriver->starts, starts + 1);
    ASSERT_TRUE(host->IsStreamRunning());
    EXPECT_EQ(host->GetBufferFrames(), c.size);
    EXPECT_EQ(mDriver->bufferSize, static_cast<long>(c.size));
    EXPECT_EQ(mDriver->rate, static_cast<long>(kRate));
    EXPECT_EQ(host->GetStreamSampleRate(), static_cast<double>(kRate));
    // What Preferences shows, and what it compares with on OK.
    EXPECT_EQ(host->GetSettings().mBufferSize, c.size);
    EXPECT_EQ(host->GetSettings().mSampleRate, kRate);
    EXPECT_TRUE(host->GetSettings() == host->GetActiveSettings());
    const auto restart = static_cast<size_t>(mDriver->captureStart);
    ExpectTheProductsSound(*host, c.size, {Capture{0, static_cast<size_t>(firstAnswered) * 64, restart, 64}});
  }
}

// A driver reports its rate when only its sync status changed: a report of the rate the stream
// runs at makes no new stream.
TEST_F(AppAsio, ARateReportAtTheRunningRateKeepsTheStream)
{
  auto host = MakeAsioHost("asio_same_rate", asiotest::kDriverName, 64);
  ASSERT_TRUE(host->SwitchAudioDevices());
  ASSERT_TRUE(WaitForAnsweredSwitches(8));
  const long starts = mDriver->starts;
  const long returned = mDriver->eventsReturned;
  mDriver->eventValue = static_cast<long>(kRate);
  mDriver->event = asiotest::kRateEvent;
  if (!WaitFor([&] { return mDriver->eventsReturned > returned; }))
  {
    host.release();
    FAIL() << "the driver's call did not come back";
  }
  EXPECT_FALSE(host->ServiceDeviceRequests());
  EXPECT_EQ(mDriver->starts, starts);
  EXPECT_TRUE(host->IsStreamRunning());
  EXPECT_TRUE(mErrors.empty());
}

// The UI thread's device-request timer, as the main window runs it, for the test below.
struct RequestTimer
{
  static inline AppHost* host = nullptr;
  static inline asiotest::TestAsioState* driver = nullptr;
  static inline long ticksInPanel = 0;
  static inline long served = 0;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
  {
    if (driver->panelOpen)
      ++ticksInPanel;
    if (host->ServiceDeviceRequests())
      ++served;
  }
};

// A driver asks for its reset from inside its own settings window (the user changed its buffer
// size there) while that window keeps the UI thread in its message loop, where the device-request
// timer goes on ticking. The driver is neither stopped, disposed nor released (nor replaced)
// under its window; the first tick after the window returned makes the stream again at the new
// size, and the product's sound goes on through it.
TEST_F(AppAsio, AResetAskedFromInsideTheDriversSettingsWindowIsServedOnceItReturns)
{
  auto host = MakeAsioHost("asio_panel_reset", asiotest::kDriverName, 64);
  ASSERT_TRUE(host->SwitchAudioDevices());
  ASSERT_TRUE(WaitForAnsweredSwitches(8));
  mDriver->keepCapture = true;
  const long starts = mDriver->starts;
  const long firstAnswered = mDriver->firstAnsweredSwitch;
  RequestTimer::host = host.get();
  RequestTimer::driver = mDriver;
  RequestTimer::ticksInPanel = 0;
  RequestTimer::served = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &RequestTimer::Tick);
  ASSERT_NE(timer, 0u);
  mDriver->callsInPanel = 0;
  mDriver->panelTimers = 10;
  mDriver->eventValue = 256;
  mDriver->panelRequest = kAsioResetRequest;

  EXPECT_TRUE(host->OpenDriverControlPanel());
  EXPECT_GE(RequestTimer::ticksInPanel, 3); // the timer did tick inside the window
  EXPECT_EQ(mDriver->eventAnswer, 1);
  EXPECT_EQ(mDriver->callsInPanel, 0);
  EXPECT_EQ(mDriver->starts, starts);

  // The bound only keeps a host that never serves the request from hanging the test.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  MSG msg;
  while (RequestTimer::served == 0 && std::chrono::steady_clock::now() < limit)
    if (GetMessageW(&msg, nullptr, 0, 0) > 0)
      DispatchMessageW(&msg);
  KillTimer(nullptr, timer);
  ASSERT_EQ(RequestTimer::served, 1);
  EXPECT_TRUE(mErrors.empty());
  EXPECT_EQ(mDriver->starts, starts + 1);
  ASSERT_TRUE(host->IsStreamRunning());
  EXPECT_EQ(host->GetBufferFrames(), 256u);
  EXPECT_EQ(mDriver->bufferSize, 256);
  EXPECT_EQ(host->GetSettings().mBufferSize, 256u);
  const auto restart = static_cast<size_t>(mDriver->captureStart);
  ExpectTheProductsSound(*host, 256, {Capture{0, static_cast<size_t>(firstAnswered) * 64, restart, 64}});
}

// A clock locked to another rate (external sync): the stream does not open again on the
// settings' rate, and the user is told as for any device that does not open.
TEST_F(AppAsio, ARateTheDriverCanNoLongerRunAtGivesTheSoundcardError)
{
  auto host = MakeAsioHost("asio_locked_rate", asiotest::kDriverName, 64);
  ASSERT_TRUE(host->SwitchAudioDevices());
  ASSERT_TRUE(WaitForAnsweredSwitches(8));
  const long returned = mDriver->eventsReturned;
  mDriver->lockedRate = 44100;
  mDriver->eventValue = 44100;
  mDriver->event = asiotest::kRateEvent;
  if (!WaitFor([&] { return mDriver->eventsReturned > returned; }))
  {
    host.release();
    FAIL() << "the driver's call did not come back";
  }
  EXPECT_TRUE(host->ServiceDeviceRequests());
  EXPECT_EQ(mErrors, std::vector<std::string>{AppHost::kSoundcardError});
  EXPECT_FALSE(host->IsStreamRunning());
  EXPECT_EQ(host->GetSettings().mSampleRate, kRate);
}

// The device scan first names the audio library the program is built with.
TEST_F(AppAsio, TheScanWritesTheLibrarysVersionFirst)
{
  testing::internal::CaptureStdout();
  auto host = MakeAsioHost("asio_version", asiotest::kDriverName);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.rfind(std::string("\nRtAudio Version ") + RTAUDIO_VERSION + "\n", 0), 0u) << out;
}

// A driver that stops calling back must not hang closing (nor quitting): the wait for the fade
// ends and the driver is stopped without the library's wait for two more switches.
TEST_F(AppAsio, ClosingAStreamWhoseDriverStoppedCallingBackReturns)
{
  auto host = MakeAsioHost("asio_stalled", asiotest::kDriverName);
  ASSERT_TRUE(host->SwitchAudioDevices());
  ASSERT_TRUE(WaitForAnsweredSwitches(4));
  const long stops = mDriver->stops;
  mDriver->stall = true;
  while (!mDriver->stalled)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  host->CloseStream();
  mDriver->stall = false;
  EXPECT_FALSE(host->IsFadeOutDone());
  EXPECT_FALSE(host->GetAudio()->IsStreamOpen());
  EXPECT_EQ(mDriver->stops, stops + 1);
}

// A driver that refuses to initialise, and one removed from the registry after the scan (whose
// index now names another driver): the soundcard box, no stream, and the file reads back.
TEST_F(AppAsio, ADriverThatFailsOrVanishesGivesTheSoundcardErrorAndTheFileStillLoads)
{
  struct Case
  {
    const char* name;
    const char* driver;
    bool failInit;
  };
  for (const Case& c : {Case{"fails", asiotest::kDriverName, true}, Case{"vanishes", kGone, false}})
  {
    SCOPED_TRACE(c.name);
    mErrors.clear();
    const bool vanishes = !c.failInit;
    if (vanishes)
    {
      ASSERT_TRUE(asiotest::RegisterDriverName(kGone, asiotest::kDriverClsid));
    }
    mDriver->failInit = c.failInit;
    const std::string folder = FreshFolder((std::string("asio_") + c.name).c_str());
    ChooseAsio(folder, c.driver);
    {
      auto host = MakeHost(folder);
      EXPECT_GE(host->FindDeviceIndex(c.driver), 0);
      if (vanishes)
        asiotest::UnregisterDriverName(kGone);
      const long startsBefore = mDriver->starts;
      EXPECT_FALSE(host->SwitchAudioDevices());
      EXPECT_EQ(mErrors, std::vector<std::string>{AppHost::kSoundcardError});
      EXPECT_FALSE(host->IsStreamRunning());
      EXPECT_EQ(mDriver->starts, startsBefore); // no other driver was opened in its place
    }
    mDriver->failInit = false;
    auto next = MakeHost(folder);
    EXPECT_EQ(next->GetSettings().mDriverType, AppHost::kDriverASIO);
    EXPECT_STREQ(next->GetSettings().mAudioOutputDevice.Get(), c.driver);
    // The driver that had failed works again once it initialises.
    if (c.failInit)
    {
      EXPECT_TRUE(next->SwitchAudioDevices());
    }
  }
}

} // namespace

#endif // _WIN32
