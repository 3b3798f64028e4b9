// The product bundle's editor open and idle in a real window, as a host leaves it while the user
// does something else: it keeps redrawing the LED and the meter, and this reports what that
// costs the editor's thread and the process's Windows threads. The figures are reported, never
// asserted (a shared machine times nothing reliably); PLUGKIT_IDLE_EDITOR_SECONDS sets the idle
// period (2 s unless set; 10 s for the figures worth comparing). Windows (Wine) only.
#include <gtest/gtest.h>

#ifdef _WIN32

#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

#include "tests/hosts/vst3/EditorWindowFixture.h"

using namespace vst3host;

namespace {

double FileTimeSeconds(const FILETIME& t)
{
  return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) * 1e-7;
}

// The process's Windows threads (under Wine the renderer's own threads are not among them; a
// figure for the whole process comes from Linux's /proc, read from outside).
double ProcessSeconds()
{
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  return FileTimeSeconds(kernel) + FileTimeSeconds(user);
}

double ThreadSeconds()
{
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  return FileTimeSeconds(kernel) + FileTimeSeconds(user);
}

double IdleSeconds()
{
  const char* text = std::getenv("PLUGKIT_IDLE_EDITOR_SECONDS");
  const double seconds = text ? std::atof(text) : 0.0;
  return seconds > 0.0 ? seconds : 2.0;
}

} // namespace

TEST_F(EditorFixture, IdleEditorKeepsDrawingAndReportsItsProcessorTime)
{
  HostedPlugin plug(nullptr, nullptr, true, &PluginModule::Product());
  ASSERT_TRUE(plug.Valid());
  HWND editor = Open(plug);
  ASSERT_NE(editor, nullptr);
  ShowWindow(host.Get(), SW_SHOW);
  InvalidateRect(editor, nullptr, FALSE);
  ASSERT_TRUE(PumpUntil([&] { return !GetUpdateRect(editor, nullptr, FALSE); }));

  const double seconds = IdleSeconds();
  const double process0 = ProcessSeconds();
  const double thread0 = ThreadSeconds();
  const ULONGLONG start = GetTickCount64();
  const ULONGLONG periodMs = static_cast<ULONGLONG>(seconds * 1000.0);
  PumpUntil([&] { return GetTickCount64() - start >= periodMs; }, periodMs + 5000);
  const double wall = static_cast<double>(GetTickCount64() - start) / 1000.0;
  const double processPercent = 100.0 * (ProcessSeconds() - process0) / wall;
  const double threadPercent = 100.0 * (ThreadSeconds() - thread0) / wall;

  std::printf("idle editor over %.1f s: the process's Windows threads %.1f %% of a core, editor thread %.1f %%\n", wall,
              processPercent, threadPercent);
  RecordProperty("idle_seconds", std::to_string(wall));
  RecordProperty("windows_threads_percent_of_a_core", std::to_string(processPercent));
  RecordProperty("editor_thread_percent_of_a_core", std::to_string(threadPercent));

  // The editor is still there and has drawn everything it was asked to.
  EXPECT_TRUE(IsWindow(editor));
  EXPECT_TRUE(PumpUntil([&] { return !GetUpdateRect(editor, nullptr, FALSE); }));
}

#endif // _WIN32
