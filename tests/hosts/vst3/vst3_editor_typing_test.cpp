// The product editor in a host window: values typed into the native edit box over a caption,
// through window messages and through the system's input queue. Windows (Wine) only.
#include <gtest/gtest.h>

#ifdef _WIN32

#include "tests/hosts/vst3/EditorPrompts.h"

using namespace vst3host;

TEST_F(EditorPrompts, ATypedValueReachesThePlugInOnEnterAndEscapeKeepsTheOldOne)
{
  // The box over the mixer gain caption shows the caption's font at its size.
  HWND edit = DoubleClick(kMixerGainCaptionX, kMixerGainCaptionY);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetParent(edit), editor);
  LOGFONTW lf = {};
  ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), sizeof(lf), &lf));
  EXPECT_STREQ(lf.lfFaceName, L"Titillium Web"); // embedded in the bundle, not installed
  EXPECT_EQ(lf.lfHeight, 18);
  SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(edit); }));

  struct Case
  {
    int x, y;
    const char* param;
    const char* typed;
    WPARAM key;
    double expected;
  };
  const Case cases[] = {
      {kMixerGainCaptionX, kMixerGainCaptionY, "Mixer gain", "-12.5", VK_RETURN, -12.5},
      {kMixerGainCaptionX, kMixerGainCaptionY, "Mixer gain", "80", VK_ESCAPE, -12.5},
      {kFeedbackCaptionX, kFeedbackCaptionY, "Delay feedback", "x75", VK_RETURN, 75.0},
      {kFeedbackCaptionX, kFeedbackCaptionY, "Delay feedback", "10", VK_ESCAPE, 75.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.param) + " " + c.typed);
    edit = DoubleClick(c.x, c.y);
    ASSERT_NE(edit, nullptr);
    Type(edit, c.typed);
    ASSERT_TRUE(EndEntry(edit, c.key));
    EXPECT_NEAR(StateValue(*plug, c.param), c.expected, 1e-9);
  }
  EXPECT_NEAR(LastPerformed(kMixerGain), (-12.5 + 100.0) / 200.0, 1e-9);

  // The delay time (an integer, shown once tempo sync is off) takes only digits and signs.
  ASSERT_EQ(plug->mController->setParamNormalized(kDelaySync, 0.0), kResultOk);
  edit = DoubleClick(kLeftCaptionX, kLeftCaptionY);
  ASSERT_NE(edit, nullptr);
  Type(edit, "7.5a0");
  wchar_t shown[32] = {};
  GetWindowTextW(edit, shown, 32);
  EXPECT_STREQ(shown, L"750");
  ASSERT_TRUE(EndEntry(edit, VK_RETURN));
  EXPECT_EQ(StateValue(*plug, "Dealy time Left"), 750.0);
}

// The same through the system's input queue, as a user does it: a real double-click on the
// caption, the characters typed on the keyboard, Enter.
TEST_F(EditorPrompts, AUserDoubleClicksTheCaptionTypesAValueAndPressesEnter)
{
  POINT at = {kMixerGainCaptionX, kMixerGainCaptionY};
  ClientToScreen(editor, &at);
  auto mouse = [&](DWORD flags) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((at.x * 65536 + GetSystemMetrics(SM_CXSCREEN) - 1) / GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy = static_cast<LONG>((at.y * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1) / GetSystemMetrics(SM_CYSCREEN));
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
  };
  mouse(MOUSEEVENTF_MOVE);
  for (int click = 0; click < 2; ++click)
  {
    mouse(MOUSEEVENTF_LEFTDOWN);
    mouse(MOUSEEVENTF_LEFTUP);
  }
  ASSERT_TRUE(PumpUntil([&] { return GetDlgItem(editor, kEditBoxId) != nullptr; }));
  HWND edit = GetDlgItem(editor, kEditBoxId);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));

  auto key = [](WORD vk, WORD unit) {
    INPUT in[2] = {};
    for (INPUT& i : in)
    {
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = vk;
      i.ki.wScan = unit;
      i.ki.dwFlags = vk ? 0 : KEYEVENTF_UNICODE;
    }
    in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
  };
  for (const char* c = "-42.5"; *c; ++c)
    key(0, static_cast<WORD>(*c));
  ASSERT_TRUE(PumpUntil([&] {
    wchar_t text[16] = {};
    GetWindowTextW(edit, text, 16);
    return wcscmp(text, L"-42.5") == 0;
  }));
  key(VK_RETURN, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(edit); }));
  EXPECT_NEAR(StateValue(*plug, "Mixer gain"), -42.5, 1e-9);
  EXPECT_NEAR(LastPerformed(kMixerGain), (-42.5 + 100.0) / 200.0, 1e-9);
}

// The host closes the editor while the value box is open: nothing is committed, and the editor
// opened again types values as before.
TEST_F(EditorPrompts, TheEditorClosedWithTheBoxOpenCommitsNothingAndTypesAgainWhenReopened)
{
  HWND edit = DoubleClick(kMixerGainCaptionX, kMixerGainCaptionY);
  ASSERT_NE(edit, nullptr);
  Type(edit, "77");
  ASSERT_EQ(view->removed(), kResultOk);
  EXPECT_FALSE(IsWindow(edit));
  DrainMessages();
  EXPECT_EQ(StateValue(*plug, "Mixer gain"), 0.0);

  ASSERT_EQ(view->attached(host.Get(), kPlatformTypeHWND), kResultOk);
  editor = GetWindow(host.Get(), GW_CHILD);
  ASSERT_NE(editor, nullptr);
  edit = DoubleClick(kMixerGainCaptionX, kMixerGainCaptionY);
  ASSERT_NE(edit, nullptr);
  Type(edit, "77");
  ASSERT_TRUE(EndEntry(edit, VK_RETURN));
  EXPECT_EQ(StateValue(*plug, "Mixer gain"), 77.0);
}

#endif // _WIN32
