#pragma once
// The program's main window opened in-process, as its entry does, on fake devices and a
// settings folder of the test's own (under this build folder). Windows only.

#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "graphics/IGui.h"
#include "plugin/KorvelGravelstomp.h"
#include "plugkit/APP/AppHost.h"
#include "plugkit/APP/IPluginAPP.h"
#include "plugkit/APP/ui/IPluginAPPEditor.h"
#include "plugkit/APP/ui/IVTransportControl.h"
#include "plugkit/APP/win/AppDialogs.h"
#include "plugkit/ModuleHandle.h"
#include "tests/app_ui/app_fakes.h"
#include "tests/hosts/common/HostWindow.h"
#include "tests/windows/win_dialog_driver.h"

namespace apptest {

inline std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::string();
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

/** Runs script on a helper thread while this thread sits in a modal loop, then closes any
 * dialog of this process still shown except the main window (itself a dialog), so no test can
 * hang and none closes the window the next step needs; the destructor joins. */
class ModalDriver
{
public:
  ModalDriver(HWND main, std::function<void()> script)
      : mThread([main, script] {
          script();
          for (int i = 0; i < 20; ++i)
          {
            HWND left = plugkit::gui::test::WaitForDialog({main}, 0);
            if (!left)
              break;
            plugkit::gui::test::PressButton(left, IDCANCEL);
            Sleep(100);
          }
        })
  {}
  ~ModalDriver() { mThread.join(); }
  ModalDriver(const ModalDriver&) = delete;
  ModalDriver& operator=(const ModalDriver&) = delete;

private:
  std::thread mThread;
};

class AppWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    mFolder = std::string(PLUGKIT_BINARY_DIR) + "/app_ui_settings";
    CreateDirectoryA(mFolder.c_str(), nullptr);
    std::string name = info->name(); // a parameterised test's name holds a '/'
    std::replace(name.begin(), name.end(), '/', '_');
    mFolder += "/" + name;
    CreateDirectoryA(mFolder.c_str(), nullptr);
    DeleteFileA(SettingsPath().c_str());

    // The program's module holds the artwork, fonts and dialogs: here it is this test program.
    plugkit::SetPluginModuleHandle(GetModuleHandleW(nullptr));
    plugkit::SetAppInstance(GetModuleHandleW(nullptr));
    plugkit::IPluginAPPEditor::SetTransportBarFactory(&plugkit::gui::IVTransportControl::Make);
    auto host = std::make_unique<plugkit::AppHost>(
        [](const plugkit::InstanceInfo& i) -> plugkit::IPluginAPP* { return korvel::MakePlug(i); }, Backends());
    host->SetSettingsFolder(mFolder.c_str());
    plugkit::AppHost::Install(std::move(host));
    Host()->Initialise();
    Host()->SwitchAudioDevices();
    mMain = plugkit::CreateMainWindow(GetModuleHandleW(nullptr));
    ASSERT_NE(mMain, nullptr);
    ASSERT_NE(Plug()->GetUI(), nullptr);
  }

  void TearDown() override
  {
    if (HWND main = plugkit::GetMainWindow())
      DestroyWindow(main);
    plugkit::AppHost::Destroy();
    // The destroyed main window posted the quit message: take it out of this thread's queue.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
    {}
    hosttest::DrainMessages();
  }

  /** The devices the host is made with: the fakes. */
  virtual plugkit::AppBackends Backends() { return FakeBackends(mDevices); }

  plugkit::AppHost* Host() const { return plugkit::AppHost::Get(); }
  plugkit::IPluginAPP* Plug() const { return Host()->GetPlug(); }
  HWND Editor() const { return static_cast<HWND>(Plug()->GetUI()->GetWindow()); }
  plugkit::gui::IVTransportControl* Bar() const
  {
    return dynamic_cast<plugkit::gui::IVTransportControl*>(
        Plug()->GetUI()->GetControlWithTag(plugkit::gui::kTransportCtrlTag));
  }
  std::string SettingsPath() const { return mFolder + "/settings.ini"; }

  FakeDevices mDevices;
  std::string mFolder;
  HWND mMain = nullptr;
};

} // namespace apptest

#endif // _WIN32
