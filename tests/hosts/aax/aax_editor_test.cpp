// The module's editor in the host's view container: its size, and under Windows (Wine) the
// editor's child window in a real top-level window, its pixels read through a GL context the
// host makes on that window, a parameter click offered to the host, a highlight, the size
// requests of a resize, detaching and reattaching, and a second container.

#include "AaxHostFixture.h"

#ifdef _WIN32
#include <windows.h>

#include <GL/gl.h>
#endif

namespace aaxhosttest {
namespace {

using aaxhost::AutomationEvent;
using aaxhost::EditorInstance;
using aaxhost::ViewContainer;

TEST_F(AaxEditor, MeasuresTheEditorHeightFirst)
{
  int32_t result = -1;
  const auto size = editor->MeasureView(&result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(size.first, 400.f);
  EXPECT_EQ(size.second, 800.f);
}

// The editor exists between attaching a container and detaching it: only then is a highlight
// taken (natively the editor opens on the headless platform).
TEST_F(AaxEditor, HighlightOnlyWhileAContainerIsAttached)
{
  EXPECT_EQ(editor->Highlight("3", true, 2), -20001);
  ViewContainer container(fx->host);
  ASSERT_EQ(editor->Attach(&container), 0);
  EXPECT_EQ(editor->Highlight("3", true, 2), 0);
  EXPECT_EQ(editor->Highlight("3", false, 2), 0);
  ASSERT_EQ(editor->Attach(nullptr), 0);
  EXPECT_EQ(editor->Highlight("3", true, 2), -20001);
}

#ifdef _WIN32

// The editor's child window inside a container's window.
HWND EditorWindow(const ViewContainer& c) { return GetWindow(static_cast<HWND>(c.NativeView()), GW_CHILD); }

SIZE ClientSize(HWND w)
{
  RECT r = {};
  GetClientRect(w, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// Lets the editor's redraw run for a while: its clock posts to this thread's queue.
void PumpFor(aaxhost::EffectInstance& fx, int rounds)
{
  for (int i = 0; i < rounds; ++i)
  {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    fx.Pump();
  }
}

// Pixels of the editor's window, read through a GL context of the host's own on that window
// (the window's pixel format is the editor's). Wine shares the window's drawable between the
// two contexts, but a child window's front buffer reads back black there: the last frame is
// read from the back buffer, which Wine keeps after the swap. Rows top-down, RGBA.
struct WindowPixels
{
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  bool read = false;

  explicit WindowPixels(HWND w)
  {
    const SIZE s = ClientSize(w);
    width = s.cx;
    height = s.cy;
    HDC dc = GetDC(w);
    const HGLRC previous = wglGetCurrentContext();
    const HDC previousDC = wglGetCurrentDC();
    HGLRC mine = wglCreateContext(dc);
    if (mine && wglMakeCurrent(dc, mine))
    {
      std::vector<unsigned char> bottomUp(static_cast<size_t>(width) * height * 4);
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
      read = glGetError() == GL_NO_ERROR;
      rgba.resize(bottomUp.size());
      for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * width * 4], width * 4,
                    &rgba[static_cast<size_t>(y) * width * 4]);
    }
    wglMakeCurrent(previousDC, previous);
    if (mine)
      wglDeleteContext(mine);
    ReleaseDC(w, dc);
  }
  const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  // How many pixels of a rectangle are clearly green.
  int GreenIn(int left, int top, int right, int bottom) const
  {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
      {
        const unsigned char* p = At(x, y);
        n += p[1] > 180 && p[0] < 100 && p[2] < 100 ? 1 : 0;
      }
    return n;
  }
  // Whether anything but one flat colour was drawn.
  bool Drawn() const
  {
    for (size_t i = 4; i < rgba.size(); i += 4)
      if (std::memcmp(&rgba[i], &rgba[0], 3) != 0)
        return true;
    return false;
  }
};

TEST_F(AaxEditor, OpensAnEditorWindowInTheHostsWindowAndDrawsIt)
{
  ViewContainer container(fx->host);
  ASSERT_NE(container.NativeView(), nullptr);
  EXPECT_EQ(editor->Attach(&container), 0);
  HWND w = EditorWindow(container);
  ASSERT_NE(w, nullptr) << "no editor window in the host's window";
  const SIZE s = ClientSize(w);
  EXPECT_EQ(s.cx, 800);
  EXPECT_EQ(s.cy, 400);

  PumpFor(*fx, 20);
  const WindowPixels pixels(w);
  ASSERT_TRUE(pixels.read) << "the host's GL context cannot read the editor's window";
  EXPECT_TRUE(pixels.Drawn()) << "the host's context does not see what the editor drew";
}

TEST_F(AaxEditor, HighlightMarksTheParametersControlGreen)
{
  ViewContainer container(fx->host);
  ASSERT_EQ(editor->Attach(&container), 0);
  HWND w = EditorWindow(container);
  ASSERT_NE(w, nullptr);
  PumpFor(*fx, 20);
  // "3" is framework parameter 2, the pedal's tone knob at (73, 92)-(118, 137); its mark sits
  // in the knob's top right corner.
  const int before = WindowPixels(w).GreenIn(100, 88, 122, 108);
  EXPECT_EQ(editor->Highlight("3", true, 2), 0);
  PumpFor(*fx, 20);
  const WindowPixels after(w);
  ASSERT_TRUE(after.read);
  EXPECT_GT(after.GreenIn(100, 88, 122, 108), before);
}

TEST_F(AaxEditor, ParameterClickGoesToTheHostFirst)
{
  ViewContainer container(fx->host);
  ASSERT_EQ(editor->Attach(&container), 0);
  HWND w = EditorWindow(container);
  ASSERT_NE(w, nullptr);
  PumpFor(*fx, 5);
  // The pedal's drive knob ("2") at (21, 36)-(66, 81), dragged upwards.
  auto drag = [&] {
    SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(43, 58));
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(43, 58));
    for (int y = 50; y >= 10; y -= 10)
      SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(43, y));
    SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(43, 10));
    fx->Pump();
  };
  const double start = fx->Normalized("2");

  // A click the host takes changes nothing.
  container.takeParameterClicks = true;
  fx->ClearAutomation();
  drag();
  ASSERT_EQ(container.offeredClicks.size(), 1u);
  EXPECT_EQ(container.offeredClicks[0].first, "2");
  EXPECT_TRUE(fx->Automation().empty());
  EXPECT_EQ(fx->Normalized("2"), start);

  // One the host leaves to the editor is a gesture: touch, values, release, and the host
  // applies the value.
  container.takeParameterClicks = false;
  drag();
  EXPECT_EQ(container.offeredClicks.size(), 2u);
  // The gesture's own requests (the host's playing back of the value posts it again after).
  std::vector<AutomationEvent> events;
  for (const AutomationEvent& e : fx->Automation())
    if (e.kind != AutomationEvent::kPostValue)
      events.push_back(e);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front().kind, AutomationEvent::kTouch);
  EXPECT_EQ(events.front().id, "2");
  EXPECT_EQ(events.back().kind, AutomationEvent::kRelease);
  bool valued = false;
  for (const AutomationEvent& e : events)
    valued |= e.kind == AutomationEvent::kRequestValue && e.id == "2";
  EXPECT_TRUE(valued);
  EXPECT_GT(fx->Normalized("2"), start);
}

TEST_F(AaxEditor, ResizeAsksTheHostHeightFirstAndReattachKeepsTheSize)
{
  ViewContainer container(fx->host);
  ASSERT_EQ(editor->Attach(&container), 0);
  HWND w = EditorWindow(container);
  ASSERT_NE(w, nullptr);
  PumpFor(*fx, 5);
  // The corner resizer in the bottom right corner, dragged 200 by 100 pixels outwards.
  SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(790, 390));
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(790, 390));
  for (int s = 1; s <= 4; ++s)
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(790 + 50 * s, 390 + 25 * s));
  SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(990, 490));
  PumpFor(*fx, 5);
  ASSERT_FALSE(container.sizeRequests.empty()) << "the resize never reached the host";
  const auto asked = container.sizeRequests.back();
  EXPECT_GT(asked.second, 800.f);
  EXPECT_GT(asked.first, 400.f);
  EXPECT_NEAR(asked.second / asked.first, 2.f, 0.02f) << "height first, width second";
  const auto measured = editor->MeasureView();
  EXPECT_EQ(measured, asked);

  // Detached and attached again, the editor keeps that size.
  EXPECT_EQ(editor->Attach(nullptr), 0);
  EXPECT_EQ(EditorWindow(container), nullptr);
  EXPECT_EQ(editor->Attach(&container), 0);
  HWND again = EditorWindow(container);
  ASSERT_NE(again, nullptr);
  const SIZE s = ClientSize(again);
  EXPECT_NEAR(s.cx, asked.second, 1.0);
  EXPECT_NEAR(s.cy, asked.first, 1.0);
  EXPECT_EQ(editor->MeasureView(), asked);
}

TEST_F(AaxEditor, SecondContainerReplacesTheWindow)
{
  ViewContainer first(fx->host, "first");
  ViewContainer second(fx->host, "second");
  ASSERT_EQ(editor->Attach(&first), 0);
  ASSERT_NE(EditorWindow(first), nullptr);
  ASSERT_EQ(editor->Attach(&second), 0);
  PumpFor(*fx, 5);
  EXPECT_EQ(EditorWindow(first), nullptr) << "the first window still holds an editor";
  HWND w = EditorWindow(second);
  ASSERT_NE(w, nullptr);
  const SIZE s = ClientSize(w);
  EXPECT_EQ(s.cx, 800);
  EXPECT_EQ(s.cy, 400);
}

#endif // _WIN32

} // namespace
} // namespace aaxhosttest
