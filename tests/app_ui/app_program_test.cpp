// The real program under Wine, started as a user starts it: its window comes up with the
// editor's client size, a second start exits 0 without a second window, the Quit command ends
// the first with exit code 0, and its settings file is in the product's folder. With ASIO in
// its settings it plays through the test driver (registered as drivers register).

#ifdef _WIN32

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugkit/APP/AppSettings.h"
#include "plugkit/APP/rt/asio/asio.h"
#include "plugkit/APP/win/AppResourceIds.h"
#include "tests/asio_driver/TestAsioDriver.h"
#include "tests/hosts/common/HostWindow.h"

namespace apptest {
namespace {

struct Search
{
  DWORD pid = 0; // 0: any process
  HWND main = nullptr;
  int mains = 0; // top-level windows of the program (any process)
  HWND error = nullptr;
  HWND preferences = nullptr;
};

std::wstring Text(HWND w)
{
  wchar_t text[256] = {};
  GetWindowTextW(w, text, 256);
  return text;
}

BOOL CALLBACK FindProgramWindows(HWND w, LPARAM param)
{
  auto& s = *reinterpret_cast<Search*>(param);
  wchar_t className[16] = {};
  GetClassNameW(w, className, 16);
  if (std::wcscmp(className, L"#32770") != 0 || !IsWindowVisible(w))
    return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  const std::wstring title = Text(w);
  if (title.rfind(L"KorvelGravelstomp", 0) == 0)
  {
    ++s.mains;
    if (s.pid == 0 || pid == s.pid)
      s.main = w;
  }
  else if (pid == s.pid && title == L"Error")
    s.error = w; // no sound card where the test runs: the program reports it and goes on
  else if (pid == s.pid && title == L"Preferences")
    s.preferences = w;
  return TRUE;
}

Search FindProgram(DWORD pid)
{
  Search s;
  s.pid = pid;
  EnumWindows(FindProgramWindows, reinterpret_cast<LPARAM>(&s));
  return s;
}

// The program's main window once the editor titled it; error boxes on the way are answered
// (and counted).
HWND WaitForMainWindow(DWORD pid, bool* sawError = nullptr)
{
  HWND found = nullptr;
  hosttest::PumpUntil(
      [&] {
        const Search s = FindProgram(pid);
        if (s.error)
        {
          if (sawError)
            *sawError = true;
          PostMessageW(s.error, WM_COMMAND, IDOK, 0);
        }
        if (s.main && Text(s.main) == L"KorvelGravelstomp - untitled")
          found = s.main;
        return found != nullptr;
      },
      60000);
  return found;
}

// The program built in this tree, or the one PLUGKIT_APP_EXE names in the environment.
const char* ProgramPath()
{
  const char* chosen = std::getenv("PLUGKIT_APP_EXE");
  return chosen && chosen[0] ? chosen : PLUGKIT_APP_EXE;
}

bool Start(PROCESS_INFORMATION& pi)
{
  std::wstring path;
  for (const char* c = ProgramPath(); *c; ++c)
    path += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
  std::wstring commandLine = L"\"" + path + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  return CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != 0;
}

DWORD WaitForExit(const PROCESS_INFORMATION& pi, DWORD timeoutMs)
{
  if (WaitForSingleObject(pi.hProcess, timeoutMs) != WAIT_OBJECT_0)
  {
    TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, 5000);
    return 99;
  }
  DWORD code = 98;
  GetExitCodeProcess(pi.hProcess, &code);
  return code;
}

// WaitForExit, then the program's handles released.
DWORD WaitForExitAndRelease(const PROCESS_INFORMATION& pi, DWORD timeoutMs)
{
  const DWORD code = WaitForExit(pi, timeoutMs);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

std::string SettingsFile()
{
  char folder[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder);
  return std::string(folder) + "\\KorvelGravelstomp\\settings.ini";
}

TEST(AppProgram, OneInstanceQuitsWithZeroAndKeepsItsSettings)
{
  DeleteFileA(SettingsFile().c_str());
  PROCESS_INFORMATION first = {};
  // A program that does not start is a broken deliverable: the test fails.
  ASSERT_TRUE(Start(first)) << "cannot start " << ProgramPath() << ": error " << GetLastError();
  HWND main = WaitForMainWindow(first.dwProcessId);
  ASSERT_NE(main, nullptr);
  const SIZE client = hosttest::ClientSize(main);
  EXPECT_EQ(client.cx, 800);
  EXPECT_EQ(client.cy, 448);

  PROCESS_INFORMATION second = {};
  ASSERT_TRUE(Start(second));
  EXPECT_EQ(WaitForExit(second, 30000), 0u);
  EXPECT_EQ(FindProgram(0).mains, 1);

  PostMessageW(main, WM_COMMAND, ID_QUIT, 0);
  EXPECT_EQ(WaitForExit(first, 30000), 0u);
  EXPECT_EQ(FindProgram(0).mains, 0);
  EXPECT_NE(GetFileAttributesA(SettingsFile().c_str()), INVALID_FILE_ATTRIBUTES) << SettingsFile();

  for (PROCESS_INFORMATION* pi : {&first, &second})
  {
    CloseHandle(pi->hThread);
    CloseHandle(pi->hProcess);
  }
}

// A settings file that has the program open the test ASIO driver at 64 frames and 48 kHz.
void WriteAsioSettings()
{
  const std::string driver = asiotest::kDriverName;
  const std::string file = SettingsFile();
  CreateDirectoryA(file.substr(0, file.find_last_of('\\')).c_str(), nullptr);
  std::ofstream settings(file, std::ios::binary | std::ios::trunc);
  settings << "[audio]\r\ndriver=1\r\nindev=" << driver << "\r\noutdev=" << driver << "\r\nbuffer=64\r\nsr=48000\r\n";
}

std::string ReadSettings()
{
  std::ifstream in(SettingsFile(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pumps until the program's driver has had `buffers` switches answered; `state` then holds the
// driver's record in the program (mapped here). The bound only keeps a silent program from
// hanging the test.
bool PumpUntilPlaying(const PROCESS_INFORMATION& program, asiotest::TestAsioState*& state, long buffers)
{
  return hosttest::PumpUntil(
      [&] {
        if (!state)
          state = asiotest::OpenDriverState(program.dwProcessId);
        return state && state->firstAnsweredSwitch >= 0 && state->switches >= state->firstAnsweredSwitch + buffers;
      },
      60000);
}

// The program started on the ASIO settings, until its main window is up and it has played
// `buffers` through the driver.
struct PlayingProgram
{
  PROCESS_INFORMATION process = {};
  HWND main = nullptr;
  asiotest::TestAsioState* state = nullptr;
  bool playing = false;
};

PlayingProgram StartPlayingThroughTheDriver(long buffers)
{
  PlayingProgram p;
  WriteAsioSettings();
  if (!Start(p.process))
    return p;
  p.main = WaitForMainWindow(p.process.dwProcessId);
  p.playing = p.main && PumpUntilPlaying(p.process, p.state, buffers);
  return p;
}

// The program's first stream on the driver: buffers the host answered, faded in from 0 at its
// first frame; on Quit a fade to 0 at the end of the last buffer with sound, silence after.
TEST(AppProgram, AsioInTheSettingsPlaysThroughTheDriverAndFadesOutOnQuit)
{
  ASSERT_NE(asiotest::LoadTestDriver(PLUGKIT_TEST_ASIO_DRIVER), nullptr);
  WriteAsioSettings();
  PROCESS_INFORMATION program = {};
  ASSERT_TRUE(Start(program)) << GetLastError();
  bool sawError = false;
  const HWND main = WaitForMainWindow(program.dwProcessId, &sawError);
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(sawError);

  asiotest::TestAsioState* state = nullptr;
  const bool played = PumpUntilPlaying(program, state, 64);
  PostMessageW(main, WM_COMMAND, ID_QUIT, 0);
  EXPECT_EQ(WaitForExit(program, 30000), 0u);
  CloseHandle(program.hThread);
  CloseHandle(program.hProcess);
  ASSERT_TRUE(played);

  // The program has ended: its driver's record is still mapped here, and stands still.
  EXPECT_EQ(state->bufferSize, 64);
  EXPECT_EQ(state->channelsCreated, 3);
  EXPECT_EQ(state->stops, 1);
  ASSERT_FALSE(state->captureFull);
  const size_t n = 64;
  const size_t first = static_cast<size_t>(state->firstAnsweredSwitch) * n;
  const size_t frames = static_cast<size_t>(state->capturedFrames);
  size_t last = 0, sounding = 0;
  for (size_t k = first; k < frames; ++k)
    if (state->output[0][k] != 0.0f || state->output[1][k] != 0.0f)
    {
      last = k / n;
      ++sounding;
    }
  EXPECT_GT(sounding, 0u);
  for (int c = 0; c < 2; ++c)
  {
    EXPECT_EQ(state->output[c][first], 0.0f);
    EXPECT_EQ(state->output[c][(last + 1) * n - 1], 0.0f);
  }
  DeleteFileA(SettingsFile().c_str());
}

// A driver that asks for a reset (its panel's new size) or whose clock moves to another rate,
// from its own thread while the program plays: its call comes back at once, the program makes
// the stream again by itself (at the driver's new size, on the settings' rate), the product's
// sound plays through it, and Quit ends the program with 0.
TEST(AppProgram, AsioResetOrRateChangeBringsTheSoundBackByItselfAndQuits)
{
  ASSERT_NE(asiotest::LoadTestDriver(PLUGKIT_TEST_ASIO_DRIVER), nullptr);
  struct Case
  {
    const char* name;
    long event;
    long value;
    long size; // of the stream made again
  };
  for (const Case& c : {Case{"reset", kAsioResetRequest, 256, 256}, Case{"rate", asiotest::kRateEvent, 44100, 64}})
  {
    SCOPED_TRACE(c.name);
    const PlayingProgram p = StartPlayingThroughTheDriver(8);
    ASSERT_NE(p.main, nullptr);
    bool back = false;
    if (p.playing)
    {
      p.state->eventValue = c.value;
      p.state->event = c.event;
      back = hosttest::PumpUntil(
          [&] {
            return p.state->eventsReturned == 1 && p.state->starts == 2 && p.state->firstAnsweredSwitch >= 0 &&
                p.state->switches >= p.state->firstAnsweredSwitch + 64;
          },
          60000);
    }
    PostMessageW(p.main, WM_COMMAND, ID_QUIT, 0);
    EXPECT_EQ(WaitForExitAndRelease(p.process, 30000), 0u);
    ASSERT_TRUE(p.playing);
    ASSERT_TRUE(back) << "returned " << p.state->eventsReturned << ", starts " << p.state->starts;

    // The second stream, as the driver recorded it until the program ended.
    EXPECT_EQ(p.state->stops, 2);
    EXPECT_EQ(p.state->bufferSize, c.size);
    EXPECT_EQ(p.state->rate, 48000);
    ASSERT_FALSE(p.state->captureFull);
    const size_t n = static_cast<size_t>(c.size);
    const size_t first = static_cast<size_t>(p.state->firstAnsweredSwitch) * n;
    size_t sounding = 0;
    for (size_t k = first; k < static_cast<size_t>(p.state->capturedFrames); ++k)
      sounding += p.state->output[0][k] != 0.0f && p.state->output[1][k] != 0.0f ? 1 : 0;
    EXPECT_GT(sounding, 32 * n);
    EXPECT_EQ(p.state->output[0][first], 0.0f); // faded in again
  }
  DeleteFileA(SettingsFile().c_str());
}

// Preferences of the program, once it is shown; null when it never shows (the bound only keeps
// that from hanging the test).
HWND OpenPreferences(const PlayingProgram& p)
{
  HWND preferences = nullptr;
  PostMessageW(p.main, WM_COMMAND, ID_PREFERENCES, 0);
  hosttest::PumpUntil([&] { return (preferences = FindProgram(p.process.dwProcessId).preferences) != nullptr; }, 60000);
  return preferences;
}

// As the user picks a buffer size in Preferences: the selection, then the dialog's notification.
void ChooseBufferSize(HWND preferences, uint32_t size)
{
  const auto& sizes = plugkit::AppSettings::kBufferSizes;
  const auto index = std::find(std::begin(sizes), std::end(sizes), size) - std::begin(sizes);
  HWND combo = GetDlgItem(preferences, IDC_COMBO_AUDIO_BUF_SIZE);
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(preferences, WM_COMMAND, MAKEWPARAM(IDC_COMBO_AUDIO_BUF_SIZE, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}

// Clicks Config... in Preferences: the driver's settings window opens, first posts a close to
// `closed` (as the system's "End task" or a click on the dialog's close box reaches it there) and
// runs its loop for a while. What the program asks of the driver under it is counted from here.
void OpenTheDriversWindowClosing(const PlayingProgram& p, HWND preferences, HWND closed)
{
  p.state->callsInPanel = 0;
  p.state->panelTimers = 20;
  p.state->panelPostMessage = WM_CLOSE;
  p.state->panelPostWindow = static_cast<long long>(reinterpret_cast<intptr_t>(closed));
  PostMessageW(preferences, WM_COMMAND, MAKEWPARAM(IDC_BUTTON_ASIO, BN_CLICKED), 0);
}

// Once the program has ended: the driver's settings window opened once, the program asked
// nothing of the driver while it was up, and every driver object was released.
void ExpectTheDriversWindowLeftAlone(const PlayingProgram& p)
{
  EXPECT_EQ(p.state->panels, 1);
  EXPECT_EQ(p.state->callsInPanel, 0);
  EXPECT_EQ(p.state->objects, 0);
}

// A close that reaches the program while the driver's settings window (opened from
// Preferences) runs its loop: a close of the main window, as the system's "End task" sends it,
// or of Preferences after its buffer size was changed (the dialog takes it as Cancel). Nothing
// may stop, free or replace the driver under its own window. Once it has returned the close is
// served: the program ends with 0, or Preferences closes with the settings of its opening and
// their stream.
TEST(AppProgram, ACloseUnderTheDriversSettingsWindowIsServedOnceItReturns)
{
  ASSERT_NE(asiotest::LoadTestDriver(PLUGKIT_TEST_ASIO_DRIVER), nullptr);
  for (const bool closePreferences : {false, true})
  {
    SCOPED_TRACE(closePreferences ? "Preferences closed" : "main window closed");
    const PlayingProgram p = StartPlayingThroughTheDriver(8);
    ASSERT_NE(p.main, nullptr);
    const HWND preferences = p.playing ? OpenPreferences(p) : nullptr;
    std::string settingsBefore; // as the program has written them when Preferences is up
    bool panelDone = false, preferencesGone = false;
    if (preferences)
    {
      settingsBefore = ReadSettings();
      if (closePreferences)
        ChooseBufferSize(preferences, 256);
      OpenTheDriversWindowClosing(p, preferences, closePreferences ? preferences : p.main);
      if (closePreferences)
      {
        // Cancel, served after the window: the stream of the opening's settings made again.
        panelDone = hosttest::PumpUntil(
            [&] {
              return p.state->panels == 1 && !p.state->panelOpen && p.state->starts == 2 &&
                  p.state->firstAnsweredSwitch >= 0 && p.state->switches >= p.state->firstAnsweredSwitch + 8;
            },
            60000);
        preferencesGone = hosttest::PumpUntil([&] { return !FindProgram(p.process.dwProcessId).preferences; }, 60000);
        PostMessageW(p.main, WM_COMMAND, ID_QUIT, 0);
      }
    }
    // A close of the main window ends the program by itself.
    const DWORD exitCode = WaitForExitAndRelease(p.process, 60000);
    ASSERT_TRUE(p.playing);
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(exitCode, 0u);
    ExpectTheDriversWindowLeftAlone(p);
    if (closePreferences)
    {
      EXPECT_TRUE(panelDone);
      EXPECT_TRUE(preferencesGone);
      EXPECT_EQ(p.state->stops, 2);
      EXPECT_EQ(p.state->bufferSize, 64);
      EXPECT_EQ(ReadSettings(), settingsBefore);
    }
    else
      EXPECT_EQ(p.state->stops, 1);
  }
  DeleteFileA(SettingsFile().c_str());
}

// OK pressed in Preferences after a new buffer size, and a close of the program, both while the
// driver's settings window runs its loop: each waits for the window, then they are served in
// the order the program gives them. OK goes first (the stream made again at the new size, the
// settings saved), then the close ends the program.
TEST(AppProgram, OkUnderTheDriversSettingsWindowIsServedBeforeACloseOfTheProgram)
{
  ASSERT_NE(asiotest::LoadTestDriver(PLUGKIT_TEST_ASIO_DRIVER), nullptr);
  const PlayingProgram p = StartPlayingThroughTheDriver(8);
  ASSERT_NE(p.main, nullptr);
  const HWND preferences = p.playing ? OpenPreferences(p) : nullptr;
  if (preferences)
  {
    ChooseBufferSize(preferences, 256);
    OpenTheDriversWindowClosing(p, preferences, p.main);
    // Queued behind Config...: the driver's loop takes it while its window is up.
    PostMessageW(preferences, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(preferences, IDOK)));
  }
  const DWORD exitCode = WaitForExitAndRelease(p.process, 60000);
  ASSERT_TRUE(p.playing);
  ASSERT_NE(preferences, nullptr);
  EXPECT_EQ(exitCode, 0u);
  ExpectTheDriversWindowLeftAlone(p);
  // OK's stream at the new size, stopped by the close.
  EXPECT_EQ(p.state->starts, 2);
  EXPECT_EQ(p.state->stops, 2);
  EXPECT_EQ(p.state->bufferSize, 256);
  EXPECT_NE(ReadSettings().find("buffer=256"), std::string::npos);
  DeleteFileA(SettingsFile().c_str());
}

} // namespace
} // namespace apptest

#endif // _WIN32
