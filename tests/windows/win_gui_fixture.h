#pragma once
// An IGuiWin editor inside a real top-level host window, with controls that record what
// reaches them. Messages are sent straight to the editor window.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/controls/IControl.h"
#include "graphics/platforms/windows/IGuiWin.h"
#include "plugkit/IGuiEditorDelegate.h"

namespace plugkit {
namespace gui {
namespace test {

struct Event
{
  std::string what;
  float x = 0.f, y = 0.f, dX = 0.f, dY = 0.f, d = 0.f;
  IMouseMod mod;
  std::string text;
};

class RecordingControl : public IControl
{
public:
  RecordingControl(const IRECT& bounds, const IColor& color, std::vector<Event>* log)
      : IControl(bounds), mColor(color), mLog(log)
  {}
  // Controls go while the editor's GL context is current: the destructor notes what was.
  ~RecordingControl() override
  {
    if (sDestroyedUnder)
      sDestroyedUnder->push_back(wglGetCurrentContext());
  }
  static std::vector<HGLRC>* sDestroyedUnder;
  void Draw(IGui& g) override { g.FillRect(mColor, GetRECT()); }
  void OnMouseDown(float x, float y, const IMouseMod& mod) override
  {
    Add("down", x, y, mod);
    if (hideCursorWhileDown)
      GetUI()->HideMouseCursor(true, true);
  }
  void OnMouseUp(float x, float y, const IMouseMod& mod) override
  {
    Add("up", x, y, mod);
    if (hideCursorWhileDown)
      GetUI()->HideMouseCursor(false);
  }
  bool hideCursorWhileDown = false; // as knobs do
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override
  {
    Event e{"drag", x, y, dX, dY, 0.f, mod, ""};
    mLog->push_back(e);
  }
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override { Add("dblclick", x, y, mod); }
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override
  {
    Event e{"wheel", x, y, 0.f, 0.f, d, mod, ""};
    mLog->push_back(e);
  }
  void OnDrop(const char* path) override
  {
    Event e;
    e.what = "drop";
    e.text = path;
    e.x = GetRECT().L;
    mLog->push_back(e);
  }
  IColor mColor;

private:
  void Add(const char* what, float x, float y, const IMouseMod& mod)
  {
    Event e;
    e.what = what;
    e.x = x;
    e.y = y;
    e.mod = mod;
    mLog->push_back(e);
  }
  std::vector<Event>* mLog;
};

class TestDelegate : public IGuiEditorDelegate
{
public:
  TestDelegate() : IGuiEditorDelegate(0)
  {
    // A background (index 0) and two recording halves split at x = 150 (graphics units).
    mLayoutFunc = [this](IGui* g) {
      g->AttachControl(new RecordingControl(g->GetBounds(), IColor(255, 0, 0, 0), &mBackgroundLog));
      left = static_cast<RecordingControl*>(
          g->AttachControl(new RecordingControl(IRECT(0.f, 0.f, 150.f, 400.f), IColor(255, 0, 0, 255), &log)));
      right = static_cast<RecordingControl*>(
          g->AttachControl(new RecordingControl(IRECT(150.f, 0.f, 800.f, 400.f), IColor(255, 0, 255, 0), &log)));
      ++layouts;
    };
  }
  void BeginParamEditFromUI(int) override {}
  void EndParamEditFromUI(int) override {}

  std::vector<Event> log;
  std::vector<Event> mBackgroundLog;
  RecordingControl* left = nullptr;
  RecordingControl* right = nullptr;
  int layouts = 0;
};

// Reaches the host's key record from its window procedure.
struct WinGuiTestAccess
{
  static std::vector<MSG>& HostKeys();
};

// The host: one shown top-level window for the whole suite (Wine takes a moment to show one).
class WinGuiTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A new editor opened in the host at the draw scale.
  std::unique_ptr<IGuiWin> OpenEditor(TestDelegate& delegate, float drawScale = 1.f);
  static LRESULT Send(IGuiWin& gui, UINT msg, WPARAM wParam, LPARAM lParam)
  {
    return SendMessageW(static_cast<HWND>(gui.GetWindow()), msg, wParam, lParam);
  }

  // On a 144 DPI window: the editor opens at scale 1, a tick during a drag keeps it, and the
  // first tick after the release takes 1.5 (the window grows to 1200 x 600).
  void ExpectFirstTickRescalesTo144DpiUnlessCaptured();

  friend struct WinGuiTestAccess;
  static HWND sHost;
  static std::vector<MSG> sHostKeys; // key messages the host window received
  TestDelegate mDelegate;
};

} // namespace test
} // namespace gui
} // namespace plugkit
