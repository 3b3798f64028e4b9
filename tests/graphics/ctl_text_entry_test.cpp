// The in-window text entry driven by synthetic keys through the graphics'
// key dispatch: selection on opening, typing, undo, the numeric filter, Tab,
// Return and Escape, the clipboard, text that is not well formed, the caret
// blink and its one-pixel caret (recorded and in pixels).

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/controls/ITextEntryControl.h"
#include "graphics/controls/Utf16Text.h"
#include "graphics/GuiClock.h"
#include "plugkit/IParam.h"
#include "support_headless.h"
#include "support_recording.h"
#include "support_scripted.h"

using namespace plugkit;
using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {

using ScriptedGui = Scripted<RecordingGui>;

struct TestClock
{
  TestClock()
  {
    SetGuiClockForTesting([this] { return now; });
  }
  ~TestClock() { SetGuiClockForTesting(nullptr); }
  double now = 1000.0;
};

struct Asker : IControl
{
  Asker(const IRECT& r, int paramIdx) : IControl(r, paramIdx) { DisablePrompt(false); }
  void Draw(IGui&) override {}
  void OnTextEntryDone(const char* text, int) override { done.push_back(text); }
  std::vector<std::string> done;
};

enum : int
{
  kDoubleParam = 0,
  kIntParam,
  kEnumParam,
  kBoolParam
};

struct TextEntry : ::testing::Test
{
  TextEntry()
  {
    delegate.GetParam(kDoubleParam)->InitDouble("Gain", 12.5, 0.0, 100.0, 0.1);
    delegate.GetParam(kIntParam)->InitInt("Count", 3, 0, 1000);
    delegate.GetParam(kEnumParam)->InitEnum("Mode", 0, {"a", "b", "c"});
    delegate.GetParam(kBoolParam)->InitBool("On", false);
    gui.AttachTextEntryControl();
    entry = dynamic_cast<ITextEntryControl*>(gui.GetTextEntryControl());
    for (int p = 0; p < 4; ++p)
    {
      askers.push_back(
          new Asker(IRECT(10.f, 10.f + 30.f * static_cast<float>(p), 110.f, 30.f + 30.f * static_cast<float>(p)), p));
      gui.AttachControl(askers.back());
    }
    unbound = new Asker(IRECT(200.f, 10.f, 300.f, 30.f), -1);
    gui.AttachControl(unbound);
  }

  void OpenFor(IControl* c, const char* str, int valIdx = 0)
  {
    gui.CreateTextEntry(*c, IText(), c->GetRECT(), str, c->GetParamIdx(0) >= 0 ? valIdx : -1);
  }
  bool Key(const char* utf8, int vk, bool shift = false, bool ctrl = false)
  {
    return gui.OnKeyDown(0.f, 0.f, IKeyPress(utf8, vk, shift, ctrl));
  }
  std::string Text() const { return entry->GetEditString(); }

  TestClock clock;
  RecordingDelegate delegate{4};
  ScriptedGui gui{delegate, 400, 200};
  ITextEntryControl* entry = nullptr;
  std::vector<Asker*> askers;
  Asker* unbound = nullptr;
};

TEST_F(TextEntry, OpeningSelectsAllTypingReplacesAndUndoBringsItBack)
{
  OpenFor(askers[kDoubleParam], "12.5");
  ASSERT_TRUE(entry->IsEditing());
  EXPECT_EQ(entry->GetRECT(), askers[kDoubleParam]->GetRECT());
  EXPECT_EQ(entry->GetSelectionStart(), 0);
  EXPECT_EQ(entry->GetSelectionEnd(), 4);
  EXPECT_TRUE(Key("7", '7'));
  EXPECT_EQ(Text(), "7");
  // Undo steps back through the insertion and the replaced selection.
  Key("z", 'Z', false, true);
  Key("z", 'Z', false, true);
  EXPECT_EQ(Text(), "12.5");
  Key("z", 'Z', true, true); // redo
  EXPECT_NE(Text(), "12.5");
}

TEST_F(TextEntry, NumericParametersFilterTheKeys)
{
  struct Case
  {
    const char* utf8;
    int vk;
    bool shift;
    bool forDouble;
    bool forInt;
  };
  const Case cases[] = {
      {"a", 'A', false, false, false},                                  // letters out
      {"1", '1', false, true, true},                                    // main-row digits in
      {"!", '1', true, false, false},                                   // Shift with a main-row digit out
      {"3", 0x63, false, true, true},                                   // keypad digits in
      {"+", 0xBB, true, true, true},                                    // plus and minus in
      {"-", 0xBD, false, true, true},  {".", 0xBE, false, true, false}, // the point only for doubles
  };
  for (const Case& k : cases)
  {
    for (int p : {kDoubleParam, kIntParam, kEnumParam, kBoolParam})
    {
      OpenFor(askers[static_cast<size_t>(p)], "");
      Key(k.utf8, k.vk, k.shift);
      const bool in = p == kDoubleParam ? k.forDouble : k.forInt;
      EXPECT_EQ(Text(), in ? std::string(k.utf8) : std::string()) << "key " << k.utf8 << " param " << p;
      Key("", 27);
    }
  }
  // A value bound to no parameter takes any text.
  OpenFor(unbound, "");
  Key("a", 'A');
  EXPECT_EQ(Text(), "a");
}

TEST_F(TextEntry, TabIsNotHandledReturnCommitsEscapeCancels)
{
  OpenFor(askers[kDoubleParam], "12.5");
  EXPECT_FALSE(Key("\t", 9));
  EXPECT_TRUE(entry->IsEditing());

  Key("4", '4');
  Key("2", '2');
  Key("\r", 13);
  EXPECT_FALSE(entry->IsEditing());
  EXPECT_EQ(gui.GetInTextEntry(), nullptr);
  EXPECT_TRUE(entry->GetRECT().Empty());
  EXPECT_DOUBLE_EQ(delegate.GetParam(kDoubleParam)->Value(), 42.0);
  ASSERT_FALSE(delegate.sent.empty());
  EXPECT_EQ(delegate.sent.back().paramIdx, kDoubleParam);
  EXPECT_EQ(delegate.begun.size(), delegate.ended.size());

  const size_t sent = delegate.sent.size();
  OpenFor(askers[kDoubleParam], "12.5");
  Key("9", '9');
  Key("", 27);
  EXPECT_FALSE(entry->IsEditing());
  EXPECT_EQ(gui.GetInTextEntry(), nullptr);
  EXPECT_EQ(delegate.sent.size(), sent);

  // Without a parameter the text goes to the control; typing past the length is allowed.
  OpenFor(unbound, "");
  for (const char* ch : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"})
    Key(ch, ch[0] - 'a' + 'A');
  Key("\r", 13);
  EXPECT_EQ(unbound->done, std::vector<std::string>{"abcdefghij"});
}

TEST_F(TextEntry, ReturnThroughTheValuePromptPairsTheHostGestures)
{
  gui.OnMouseDown({IMouseInfo{20.f, 20.f, IMouseMod(true)}});
  gui.OnMouseUp({IMouseInfo{20.f, 20.f, IMouseMod(true)}});
  gui.OnMouseDblClick(20.f, 20.f, IMouseMod(true));
  ASSERT_TRUE(entry->IsEditing());
  Key("7", '7');
  Key("\r", 13);
  EXPECT_DOUBLE_EQ(delegate.GetParam(kDoubleParam)->Value(), 7.0);
  EXPECT_EQ(delegate.begun.size(), delegate.ended.size());
}

TEST_F(TextEntry, CopyCutAndPasteUseTheClipboard)
{
  OpenFor(unbound, "hello");
  Key("c", 'C', false, true);
  EXPECT_EQ(gui.clipboard, "hello");
  Key("x", 'X', false, true);
  EXPECT_EQ(Text(), "");
  Key("v", 'V', false, true);
  Key("v", 'V', false, true);
  EXPECT_EQ(Text(), "hellohello");
  // An empty selection copies nothing; an empty clipboard pastes nothing.
  const int writes = gui.clipboardWrites;
  Key("c", 'C', false, true);
  EXPECT_EQ(gui.clipboardWrites, writes);
  gui.clipboardHasText = false;
  Key("v", 'V', false, true);
  EXPECT_EQ(Text(), "hellohello");
  // Ctrl+A selects all again.
  Key("a", 'A', false, true);
  EXPECT_EQ(entry->GetSelectionEnd(), 10);
}

TEST_F(TextEntry, BrokenTextAndCharactersAboveTheBasicPlaneBecomeReplacements)
{
  // A pasted pair stays whole; deleting one half leaves U+FFFD, not an empty or broken text.
  OpenFor(unbound, "");
  gui.clipboard = "a\xF0\x9F\x98\x80"
                  "b";
  gui.clipboardHasText = true;
  Key("v", 'V', false, true);
  EXPECT_EQ(entry->GetEditUnits().size(), 4u);
  EXPECT_EQ(Text(),
            "a\xF0\x9F\x98\x80"
            "b");
  Key("", 0x25); // left: between the pair's low half and "b"
  Key("", 8);    // backspace removes the low half
  EXPECT_EQ(Text(),
            "a\xEF\xBF\xBD"
            "b");
  // A typed character above U+FFFF is one replacement unit, not a truncated one.
  Key("\xF0\x9F\x98\x80", 0);
  EXPECT_EQ(entry->GetEditUnits()[2], kReplacementChar);
  // Malformed UTF-8 handed to the edit.
  OpenFor(unbound,
          "ab\xFF"
          "cd\xE2\x82");
  EXPECT_EQ(Text(),
            "ab\xEF\xBF\xBD"
            "cd\xEF\xBF\xBD");
  Key("\r", 13);
  EXPECT_EQ(unbound->done.back(),
            "ab\xEF\xBF\xBD"
            "cd\xEF\xBF\xBD");

  struct
  {
    const char* utf8;
    char16_t unit;
  } keys[] = {{"a", u'a'},
              {"\xC3\xA9", 0xE9},
              {"\xE2\x82\xAC", 0x20AC},
              {"\xF0\x9F\x98\x80", kReplacementChar},
              {"\xED\xA0\x80", kReplacementChar}, // a surrogate half written as UTF-8
              {"\xF8\x88\x80\x80", u'_'},
              {"\xC3", 0xC3},
              {"\xC0\x80", 0xC0}};
  for (const auto& k : keys)
    EXPECT_EQ(KeyTextToUnit(k.utf8), k.unit) << k.utf8;
}

TEST_F(TextEntry, MouseClickDragDoubleClickAndContextMenu)
{
  OpenFor(unbound, "abcdef"); // 42 wide, centred in 200..300: from 229 to 271
  entry->OnMouseDown(230.f, 20.f, IMouseMod(true));
  EXPECT_EQ(entry->GetCursor(), 0);
  entry->OnMouseDrag(250.f, 20.f, 20.f, 0.f, IMouseMod(true));
  EXPECT_EQ(entry->GetSelectionStart(), 0);
  EXPECT_EQ(entry->GetSelectionEnd(), 3);
  entry->OnMouseDblClick(250.f, 20.f, IMouseMod(true));
  EXPECT_EQ(entry->GetSelectionEnd(), 6);
  // The right button opens Cut / Copy / Paste; choosing Copy copies the selection.
  gui.menuChoice = 1;
  entry->OnMouseDown(250.f, 20.f, IMouseMod(false, true));
  EXPECT_EQ(gui.lastMenuItems, (std::vector<std::string>{"Cut", "Copy", "Paste"}));
  EXPECT_EQ(gui.clipboard, "abcdef");
  EXPECT_TRUE(entry->IsEditing());
  // A click outside commits.
  gui.OnMouseDown({IMouseInfo{5.f, 190.f, IMouseMod(true)}});
  EXPECT_FALSE(entry->IsEditing());
  EXPECT_EQ(unbound->done, std::vector<std::string>{"abcdef"});
}

TEST_F(TextEntry, CaretBlinksWhileEditingAndStopsAfter)
{
  OpenFor(unbound, "abc");
  Key("", 0x23); // End clears the selection
  EXPECT_TRUE(entry->IsCaretVisible());
  IRECTList rects;
  clock.now += 400.0;
  gui.IsDirty(rects);
  EXPECT_TRUE(entry->IsCaretVisible());
  clock.now += 200.0;
  gui.IsDirty(rects);
  EXPECT_FALSE(entry->IsCaretVisible());
  clock.now += 500.0;
  gui.IsDirty(rects);
  EXPECT_TRUE(entry->IsCaretVisible()); // the cycle restarted

  // With the text centred, the caret after the last character stands at the centre plus
  // half the text width (250 + 21/2), one pixel wide.
  gui.ResetLog();
  entry->Draw(gui);
  ASSERT_FALSE(gui.paints.empty());
  const PaintRec& caret = gui.paints.back();
  float minX = 1e9f, maxX = -1e9f;
  for (const PathOp& op : caret.path)
    if (op.kind == PathOp::kMoveTo || op.kind == PathOp::kLineTo)
    {
      minX = std::min(minX, op.args[0]);
      maxX = std::max(maxX, op.args[0]);
    }
  EXPECT_FLOAT_EQ(minX, 260.f);
  EXPECT_FLOAT_EQ(maxX, 261.f);

  Key("\r", 13);
  clock.now += 1100.0;
  gui.IsDirty(rects);
  EXPECT_FALSE(entry->IsAnimating());
}

struct TextEntryPixels : HeadlessGuiTest
{};

TEST_F(TextEntryPixels, CaretIsOnePixelWideAtTheEndOfCentredText)
{
  TestClock clock;
  auto gui = Open(200, 40);
  ASSERT_TRUE(gui->LoadFont("Roboto-Regular", RobotoPath().c_str()));
  gui->AttachTextEntryControl();
  auto* asker = new Asker(IRECT(0.f, 0.f, 200.f, 40.f), -1);
  gui->AttachControl(asker);
  gui->CreateTextEntry(*asker, IText(20.f), asker->GetRECT(), "abc", -1);
  auto* entry = dynamic_cast<ITextEntryControl*>(gui->GetTextEntryControl());
  gui->OnKeyDown(0.f, 0.f, IKeyPress("", 0x23));
  IRECT measured;
  const float w = gui->MeasureText(IText(20.f), "abc", measured);
  const float x = 100.f + w / 2.f;
  gui->DrawFrame([&] { entry->Draw(*gui); });
  const auto px = gui->ReadWindow();
  const int caretCol = static_cast<int>(std::lround(x)) - 1;
  const Pixel caret = PixelAt(px, gui->WindowWidth(), caretCol, 20);
  const Pixel after = PixelAt(px, gui->WindowWidth(), caretCol + 1, 20);
  EXPECT_LT(caret.r, 40) << "caret column " << caretCol;
  EXPECT_GT(after.r, 215);
  gui->RemoveAllControls();
}

} // namespace
