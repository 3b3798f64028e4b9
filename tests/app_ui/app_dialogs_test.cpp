// The program's dialogs driven in-process from a helper thread while the UI thread sits in their
// modal loops (Wine): Preferences with the driver, channel, rate and button cases on fake
// devices and on the test ASIO driver, the About and Read Manual boxes, a close of the program
// under Preferences and under the program's own boxes, and Quit.

#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "plugkit/APP/rt/RtAudioBackend.h"
#include "plugkit/APP/rt/asio/asio.h"
#include "plugkit/APP/win/AppCloseDeferral.h"
#include "plugkit/APP/win/AppResourceIds.h"
#include "tests/app_ui/app_fixture.h"
#include "tests/asio_driver/TestAsioDriver.h"
#include "tests/windows/win_dialog_driver.h"

namespace apptest {
namespace {

using plugkit::gui::test::PressButton;
using plugkit::gui::test::WaitForDialog;
using plugkit::gui::test::WindowText;

// As the user picks an item: the selection, then the dialog's notification.
void Choose(HWND dlg, int id, int index)
{
  HWND combo = GetDlgItem(dlg, id);
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

int Count(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessageW(dlg, id, CB_GETCOUNT, 0, 0)); }
int Selected(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0)); }
std::wstring Item(HWND dlg, int id, int index)
{
  wchar_t text[128] = {};
  if (SendDlgItemMessageW(dlg, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) < 128)
    SendDlgItemMessageW(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

class AppDialogs : public AppWindow
{
protected:
  // Runs the Preferences dialog on this thread while script drives it from a helper thread.
  void RunPreferences(const std::function<void(HWND)>& script)
  {
    HWND main = mMain;
    ModalDriver driver(main, [main, &script] {
      if (HWND dlg = WaitForDialog({main}))
        script(dlg);
    });
    SendMessageW(mMain, WM_COMMAND, ID_PREFERENCES, 0);
  }
};

TEST_F(AppDialogs, PreferencesShowsTheDevicesChannelsAndCommonRates)
{
  struct
  {
    std::wstring caption, driver, input, output, bufferSize;
    int buffers = 0, rates = 0, inLeft = 0, inRight = 0, outLeft = 0, outRight = 0, midiIn = 0, midiChannels = 0;
    std::wstring rate0;
  } seen;
  RunPreferences([&](HWND dlg) {
    seen.caption = WindowText(dlg);
    seen.driver = Item(dlg, IDC_COMBO_AUDIO_DRIVER, Selected(dlg, IDC_COMBO_AUDIO_DRIVER));
    seen.input = Item(dlg, IDC_COMBO_AUDIO_IN_DEV, Selected(dlg, IDC_COMBO_AUDIO_IN_DEV));
    seen.output = Item(dlg, IDC_COMBO_AUDIO_OUT_DEV, Selected(dlg, IDC_COMBO_AUDIO_OUT_DEV));
    seen.buffers = Count(dlg, IDC_COMBO_AUDIO_BUF_SIZE);
    seen.bufferSize = Item(dlg, IDC_COMBO_AUDIO_BUF_SIZE, Selected(dlg, IDC_COMBO_AUDIO_BUF_SIZE));
    seen.rates = Count(dlg, IDC_COMBO_AUDIO_SR);
    seen.rate0 = Item(dlg, IDC_COMBO_AUDIO_SR, 0);
    seen.inLeft = Count(dlg, IDC_COMBO_AUDIO_IN_L);
    seen.inRight = Count(dlg, IDC_COMBO_AUDIO_IN_R);
    seen.outLeft = Count(dlg, IDC_COMBO_AUDIO_OUT_L);
    seen.outRight = Count(dlg, IDC_COMBO_AUDIO_OUT_R);
    seen.midiIn = Count(dlg, IDC_COMBO_MIDI_IN_DEV);
    seen.midiChannels = Count(dlg, IDC_COMBO_MIDI_IN_CHAN);
    PressButton(dlg, IDCANCEL);
  });
  EXPECT_EQ(seen.caption, L"Preferences");
  EXPECT_EQ(seen.driver, L"DirectSound");
  EXPECT_EQ(seen.input, L"Line In");
  EXPECT_EQ(seen.output, L"Speakers");
  EXPECT_EQ(seen.buffers, 11);
  EXPECT_EQ(seen.bufferSize, L"64");
  // Input 44100 and 48000, output 48000 and 96000: only the rate both have.
  EXPECT_EQ(seen.rates, 1);
  EXPECT_EQ(seen.rate0, L"48000");
  // Four input channels: left 1 to 3, right 1 to 4; two outputs: left 1, right 1 and 2.
  EXPECT_EQ(seen.inLeft, 3);
  EXPECT_EQ(seen.inRight, 4);
  EXPECT_EQ(seen.outLeft, 1);
  EXPECT_EQ(seen.outRight, 2);
  EXPECT_EQ(seen.midiIn, 2); // "off" and the port
  EXPECT_EQ(seen.midiChannels, 17);
}

TEST_F(AppDialogs, AsioDisablesTheInputDeviceAndCancelRestoresTheDriver)
{
  const int apisBefore = mDevices.apis.load();
  const int opensBefore = mDevices.opens.load();
  struct
  {
    BOOL inputEnabled = TRUE, configEnabled = FALSE;
    int buffers = 0;
    uint32_t driver = 0, out1 = 0, out2 = 0;
  } seen;
  Host()->GetSettings().mOutput1 = 2;
  Host()->GetSettings().mOutput2 = 3;
  RunPreferences([&](HWND dlg) {
    Choose(dlg, IDC_COMBO_AUDIO_DRIVER, 1);
    seen.inputEnabled = IsWindowEnabled(GetDlgItem(dlg, IDC_COMBO_AUDIO_IN_DEV));
    seen.configEnabled = IsWindowEnabled(GetDlgItem(dlg, IDC_BUTTON_ASIO));
    seen.buffers = Count(dlg, IDC_COMBO_AUDIO_BUF_SIZE);
    seen.driver = Host()->GetSettings().mDriverType;
    seen.out1 = Host()->GetSettings().mOutput1;
    seen.out2 = Host()->GetSettings().mOutput2;
    // The Config... button of a driver that is not there does nothing.
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_BUTTON_ASIO, BN_CLICKED), 0);
    PressButton(dlg, IDCANCEL);
  });
  EXPECT_FALSE(seen.inputEnabled);
  EXPECT_TRUE(seen.configEnabled);
  EXPECT_EQ(seen.buffers, 11);
  EXPECT_EQ(seen.driver, plugkit::AppHost::kDriverASIO);
  EXPECT_EQ(seen.out1, 1u);
  EXPECT_EQ(seen.out2, 2u);
  // Cancel: the settings of the opening, a new DirectSound object and the stream again.
  EXPECT_EQ(Host()->GetSettings().mDriverType, plugkit::AppHost::kDriverDirectSound);
  EXPECT_EQ(Host()->GetSettings().mOutput1, 2u);
  EXPECT_EQ(Host()->GetSettings().mOutput2, 3u);
  EXPECT_GT(mDevices.apis.load(), apisBefore);
  EXPECT_GT(mDevices.opens.load(), opensBefore);
  ASSERT_NE(Host()->GetAudio(), nullptr);
  EXPECT_TRUE(Host()->GetAudio()->IsStreamRunning());
}

// Choosing "ASIO" closes the stream; choosing "DirectSound" back gives the first devices and
// outputs 1 and 2 again, the settings of the running stream and of the dialog's opening: OK and
// Cancel must still open a stream rather than leave the program silent.
TEST_F(AppDialogs, ADriverRoundTripStillReopensTheStreamOnOkAndOnCancel)
{
  for (const int button : {IDOK, IDCANCEL})
  {
    SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
    bool equalsActive = false, equalsBackup = false, runningBetween = true;
    RunPreferences([&](HWND dlg) {
      Choose(dlg, IDC_COMBO_AUDIO_DRIVER, 1);
      Choose(dlg, IDC_COMBO_AUDIO_DRIVER, 0);
      equalsActive = Host()->GetSettings() == Host()->GetActiveSettings();
      equalsBackup = Host()->GetSettings() == Host()->GetBackupSettings();
      runningBetween = Host()->IsStreamRunning();
      PressButton(dlg, button);
    });
    EXPECT_TRUE(equalsActive);
    EXPECT_TRUE(equalsBackup);
    EXPECT_FALSE(runningBetween);
    EXPECT_TRUE(Host()->IsStreamRunning());
  }
}

// The same dialog on the test ASIO driver through the audio library (DirectSound stays fake).
class AppAsioDialogs : public AppDialogs
{
protected:
  void SetUp() override
  {
    mDriver = asiotest::LoadTestDriver(PLUGKIT_TEST_ASIO_DRIVER);
    ASSERT_NE(mDriver, nullptr);
    mDriver->failInit = false;
    mDriver->fixedBuffer = 0;
    mDriver->event = 0;
    mDriver->panelRequest = 0;
    ASSERT_TRUE(asiotest::RegisterDriverName(kGeneric, asiotest::kTwinClsid));
    AppDialogs::SetUp();
  }
  void TearDown() override
  {
    AppDialogs::TearDown();
    asiotest::UnregisterDriverName(kGeneric);
    mDriver->fixedBuffer = 0;
  }
  plugkit::AppBackends Backends() override
  {
    plugkit::AppBackends b = FakeBackends(mDevices);
    FakeDevices& devices = mDevices;
    b.mMakeAudio = [&devices](uint32_t driver) -> std::unique_ptr<plugkit::IAudioBackend> {
      if (driver == plugkit::AppHost::kDriverASIO)
        return plugkit::MakeRtAudioBackend(driver);
      return std::make_unique<FakeAudio>(devices);
    };
    return b;
  }

  /** Waits until the main window's timer has made the stream again (the driver started since
   * `starts`) and Preferences shows `size` frames; returns the size it shows. The bound only
   * keeps a program that never serves the request from hanging the test. */
  std::wstring WaitForTheStreamMadeAgain(HWND dlg, long starts, const wchar_t* size) const
  {
    std::wstring shown;
    for (int i = 0; i < 6000 && (mDriver->starts == starts || shown != size); ++i)
    {
      Sleep(10);
      shown = Item(dlg, IDC_COMBO_AUDIO_BUF_SIZE, Selected(dlg, IDC_COMBO_AUDIO_BUF_SIZE));
    }
    return shown;
  }

  static constexpr const char* kGeneric = "Generic Low Latency ASIO Driver";
  asiotest::TestAsioState* mDriver = nullptr;
};

TEST_F(AppAsioDialogs, AsioListsTheDriverAndConfigReachesItsPanelOnlyWhileTheStreamRuns)
{
  struct
  {
    BOOL inputEnabled = TRUE, configEnabled = FALSE;
    int buffers = 0, outputs = 0;
    std::wstring output;
    uint32_t out1 = 0, out2 = 0;
    long panelsStopped = -1, panelsRunning = -1;
  } seen;
  Host()->GetSettings().mOutput1 = 2;
  Host()->GetSettings().mOutput2 = 3;
  const long panels = mDriver->panels;
  RunPreferences([&](HWND dlg) {
    Choose(dlg, IDC_COMBO_AUDIO_DRIVER, 1);
    seen.inputEnabled = IsWindowEnabled(GetDlgItem(dlg, IDC_COMBO_AUDIO_IN_DEV));
    seen.configEnabled = IsWindowEnabled(GetDlgItem(dlg, IDC_BUTTON_ASIO));
    seen.buffers = Count(dlg, IDC_COMBO_AUDIO_BUF_SIZE);
    seen.outputs = Count(dlg, IDC_COMBO_AUDIO_OUT_DEV);
    seen.output = Item(dlg, IDC_COMBO_AUDIO_OUT_DEV, Selected(dlg, IDC_COMBO_AUDIO_OUT_DEV));
    seen.out1 = Host()->GetSettings().mOutput1;
    seen.out2 = Host()->GetSettings().mOutput2;
    // The new driver's stream is not open yet: no panel.
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_BUTTON_ASIO, BN_CLICKED), 0);
    seen.panelsStopped = mDriver->panels - panels;
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDAPPLY, BN_CLICKED), 0);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_BUTTON_ASIO, BN_CLICKED), 0);
    seen.panelsRunning = mDriver->panels - panels;
    PressButton(dlg, IDOK);
  });
  EXPECT_FALSE(seen.inputEnabled);
  EXPECT_TRUE(seen.configEnabled);
  EXPECT_EQ(seen.buffers, 11);
  EXPECT_EQ(seen.outputs, 1); // the generic driver is skipped
  EXPECT_EQ(seen.output, asiotest::Wide(asiotest::kDriverName));
  EXPECT_EQ(seen.out1, 1u);
  EXPECT_EQ(seen.out2, 2u);
  EXPECT_EQ(seen.panelsStopped, 0);
  EXPECT_EQ(seen.panelsRunning, 1);
  EXPECT_EQ(Host()->GetSettings().mDriverType, plugkit::AppHost::kDriverASIO);
  EXPECT_TRUE(Host()->IsStreamRunning());
  EXPECT_EQ(mDriver->bufferSize, static_cast<long>(Host()->GetSettings().mBufferSize));
}

// The driver asks for a reset with its panel's new size while Preferences is open: the main
// window's timer makes the stream again by itself, and the dialog shows the size in use.
TEST_F(AppAsioDialogs, ADriversResetWhilePreferencesIsOpenShowsTheNewSize)
{
  struct
  {
    std::wstring before, after;
    long starts = 0;
  } seen;
  RunPreferences([&](HWND dlg) {
    Choose(dlg, IDC_COMBO_AUDIO_DRIVER, 1);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDAPPLY, BN_CLICKED), 0);
    seen.before = Item(dlg, IDC_COMBO_AUDIO_BUF_SIZE, Selected(dlg, IDC_COMBO_AUDIO_BUF_SIZE));
    const long starts = mDriver->starts;
    mDriver->eventValue = 256;
    mDriver->event = kAsioResetRequest;
    seen.after = WaitForTheStreamMadeAgain(dlg, starts, L"256");
    seen.starts = mDriver->starts - starts;
    PressButton(dlg, IDOK);
  });
  EXPECT_EQ(seen.before, L"64");
  EXPECT_EQ(seen.after, L"256");
  EXPECT_EQ(seen.starts, 1);
  EXPECT_TRUE(Host()->IsStreamRunning());
  EXPECT_EQ(mDriver->bufferSize, 256);
  EXPECT_EQ(Host()->GetSettings().mBufferSize, 256u);
  EXPECT_NE(ReadFile(SettingsPath()).find("buffer=256"), std::string::npos);
}

// The driver's settings window, opened from Preferences, asks for a reset with its new size from
// inside its own message loop. While it is up, Preferences is disabled as under a modal window
// and the main window's timer leaves the driver alone; once it has returned the stream is made
// again at the new size, and Preferences shows it.
TEST_F(AppAsioDialogs, AResetAskedFromTheDriversSettingsWindowIsServedOnceItReturns)
{
  struct
  {
    long callsInPanel = -1, enabledInPanel = -1, startsInPanel = -1, starts = 0;
    std::wstring after;
  } seen;
  RunPreferences([&](HWND dlg) {
    Choose(dlg, IDC_COMBO_AUDIO_DRIVER, 1);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDAPPLY, BN_CLICKED), 0);
    const long starts = mDriver->starts;
    mDriver->callsInPanel = 0;
    mDriver->panelTimers = 20;
    mDriver->eventValue = 256;
    mDriver->panelRequest = kAsioResetRequest;
    // Returns once the driver's window has.
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_BUTTON_ASIO, BN_CLICKED), 0);
    seen.callsInPanel = mDriver->callsInPanel;
    seen.enabledInPanel = mDriver->enabledWindowsInPanel;
    seen.startsInPanel = mDriver->starts - starts;
    seen.after = WaitForTheStreamMadeAgain(dlg, starts, L"256");
    seen.starts = mDriver->starts - starts;
    PressButton(dlg, IDOK);
  });
  EXPECT_EQ(seen.callsInPanel, 0);
  EXPECT_EQ(seen.enabledInPanel, 0);
  EXPECT_EQ(seen.startsInPanel, 0);
  EXPECT_EQ(seen.starts, 1);
  EXPECT_EQ(seen.after, L"256");
  EXPECT_TRUE(Host()->IsStreamRunning());
  EXPECT_EQ(mDriver->bufferSize, 256);
  EXPECT_NE(ReadFile(SettingsPath()).find("buffer=256"), std::string::npos);
}

TEST_F(AppDialogs, TheRightInputChannelFollowsTheLeft)
{
  struct
  {
    int rightAfterLeft = -1, rightAfterRight = -1;
    uint32_t in1 = 0, in2 = 0, in2Later = 0;
  } seen;
  RunPreferences([&](HWND dlg) {
    Choose(dlg, IDC_COMBO_AUDIO_IN_L, 2); // "3"
    seen.rightAfterLeft = Selected(dlg, IDC_COMBO_AUDIO_IN_R);
    seen.in1 = Host()->GetSettings().mInput1;
    seen.in2 = Host()->GetSettings().mInput2;
    Choose(dlg, IDC_COMBO_AUDIO_IN_R, 0); // snaps back
    seen.rightAfterRight = Selected(dlg, IDC_COMBO_AUDIO_IN_R);
    seen.in2Later = Host()->GetSettings().mInput2;
    PressButton(dlg, IDOK);
  });
  EXPECT_EQ(seen.rightAfterLeft, 3); // "4"
  EXPECT_EQ(seen.in1, 3u);
  EXPECT_EQ(seen.in2, 4u);
  EXPECT_EQ(seen.rightAfterRight, 3);
  EXPECT_EQ(seen.in2Later, 4u);
  EXPECT_EQ(Host()->GetSettings().mInput1, 3u);
  EXPECT_EQ(Host()->GetSettings().mInput2, 4u);
}

TEST_F(AppDialogs, OkUnchangedKeepsTheStreamAndWritesTheFile)
{
  DeleteFileA(SettingsPath().c_str());
  const int opensBefore = mDevices.opens.load();
  RunPreferences([](HWND dlg) { PressButton(dlg, IDOK); });
  EXPECT_TRUE(FileExists(SettingsPath()));
  EXPECT_EQ(mDevices.opens.load(), opensBefore);
  EXPECT_TRUE(Host()->GetAudio()->IsStreamRunning());
}

TEST_F(AppDialogs, CancelAfterARateChangeRestoresAndReopensWithoutWriting)
{
  const std::string fileBefore = ReadFile(SettingsPath());
  ASSERT_FALSE(fileBefore.empty());
  const int opensBefore = mDevices.opens.load();
  const uint32_t rateBefore = Host()->GetSettings().mSampleRate;
  uint32_t chosen = 0;
  RunPreferences([&](HWND dlg) {
    Choose(dlg, IDC_COMBO_AUDIO_SR, 0);
    chosen = Host()->GetSettings().mSampleRate;
    PressButton(dlg, IDCANCEL);
  });
  EXPECT_EQ(chosen, 48000u);
  EXPECT_EQ(Host()->GetSettings().mSampleRate, rateBefore);
  EXPECT_GT(mDevices.opens.load(), opensBefore);
  EXPECT_EQ(mDevices.lastRate, rateBefore);
  EXPECT_EQ(ReadFile(SettingsPath()), fileBefore);
}

TEST_F(AppDialogs, AboutAndManualBoxes)
{
  std::wstring about, manual;
  {
    HWND main = mMain;
    ModalDriver driver(main, [main, &about] {
      if (HWND box = WaitForDialog({main}))
      {
        about = WindowText(box);
        PressButton(box, IDOK);
      }
    });
    SendMessageW(mMain, WM_COMMAND, ID_ABOUT, 0);
  }
  {
    HWND main = mMain;
    ModalDriver driver(main, [main, &manual] {
      if (HWND box = WaitForDialog({main}))
      {
        manual = WindowText(box);
        PressButton(box, IDOK);
      }
    });
    SendMessageW(mMain, WM_COMMAND, ID_READ_MANUAL, 0);
  }
  EXPECT_EQ(about, L"KGravelstomp 1.0.2");
  EXPECT_EQ(manual, L"KGravelstomp");
}

// A box of the program's own whose caller goes on with the plug-in or the host once it has
// returned: the new project's confirmation, the error box of a stream that does not open, and
// Preferences opened from inside such a caller. A close of the main window that the box's loop
// dispatches waits for the caller, then closes the program as Quit does; under Preferences with no
// caller beneath it, the close is served at once.
class AppCloseUnderABox : public AppDialogs
{
protected:
  struct Seen
  {
    bool hostAfterCall = false, mainAfterCall = false, closedLater = false, hostGone = false;
  };

  // Runs call on this thread as a handler of the program's runs it (from the message the loop
  // hands to the editor or the main window), or, not insideAHandler, as the message loop runs a
  // message of the main window's own; once its box is up, a helper thread closes the main window
  // as the system does from outside, then answers the box with OK.
  Seen CloseUnderTheBoxOf(const std::function<void()>& call, bool insideAHandler = true)
  {
    Seen seen;
    const HWND main = mMain;
    {
      ModalDriver driver(main, [main] {
        // The bound only keeps a box that never shows from hanging the test.
        if (HWND box = WaitForDialog({main}, 60000))
        {
          PostMessageW(main, WM_CLOSE, 0, 0);
          PressButton(box, IDOK);
        }
      });
      {
        std::optional<plugkit::MessageHandlerScope> handling;
        if (insideAHandler)
          handling.emplace();
        call();
      }
      seen.hostAfterCall = plugkit::AppHost::Get() != nullptr;
      seen.mainAfterCall = IsWindow(main) != FALSE;
    }
    seen.closedLater = hosttest::PumpUntil([main] { return !IsWindow(main); }, 60000);
    seen.hostGone = plugkit::AppHost::Get() == nullptr;
    return seen;
  }

  static void ExpectClosedAfterTheCall(const Seen& seen)
  {
    EXPECT_TRUE(seen.hostAfterCall);
    EXPECT_TRUE(seen.mainAfterCall);
    EXPECT_TRUE(seen.closedLater);
    EXPECT_TRUE(seen.hostGone);
  }
};

TEST_F(AppCloseUnderABox, NewProjectConfirmation)
{
  plugkit::IParam* param = Plug()->GetParam(0);
  param->Set(param->GetDefault() == 0.0 ? 1.0 : 0.0);
  bool reset = false;
  const Seen seen = CloseUnderTheBoxOf([&] {
    const uint8_t one = 1;
    Plug()->OnMessage(plugkit::IPluginAPP::kMsgNewProject, plugkit::IPluginAPP::kTransportBarTag, 1, &one);
    if (plugkit::AppHost::Get())
      reset = param->Value() == param->GetDefault();
  });
  ExpectClosedAfterTheCall(seen);
  EXPECT_TRUE(reset);
}

TEST_F(AppCloseUnderABox, SoundcardErrorOfAStreamThatDoesNotOpen)
{
  mDevices.failOpen = true;
  const Seen seen = CloseUnderTheBoxOf([&] { EXPECT_FALSE(Host()->SwitchAudioDevices()); });
  ExpectClosedAfterTheCall(seen);
}

// Preferences survives a close of the main window under it, but the handler of the program's
// that sent its command does not: the close waits for that handler.
TEST_F(AppCloseUnderABox, PreferencesOpenedInsideAnotherHandler)
{
  const HWND main = mMain;
  ExpectClosedAfterTheCall(CloseUnderTheBoxOf([main] { SendMessageW(main, WM_COMMAND, ID_PREFERENCES, 0); }));
}

TEST_F(AppCloseUnderABox, PreferencesAloneClosesAtOnce)
{
  const HWND main = mMain;
  const Seen seen = CloseUnderTheBoxOf([main] { SendMessageW(main, WM_COMMAND, ID_PREFERENCES, 0); }, false);
  EXPECT_FALSE(seen.hostAfterCall);
  EXPECT_FALSE(seen.mainAfterCall);
  EXPECT_TRUE(seen.hostGone);
}

TEST_F(AppDialogs, QuitDestroysTheWindowAndTheHostAndPostsQuit)
{
  SendMessageW(mMain, WM_COMMAND, ID_QUIT, 0);
  EXPECT_FALSE(IsWindow(mMain));
  EXPECT_EQ(plugkit::GetMainWindow(), nullptr);
  EXPECT_EQ(plugkit::AppHost::Get(), nullptr);
  MSG msg = {};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
}

} // namespace
} // namespace apptest

#endif // _WIN32
