// The standalone program's transport bar on the headless platform: its layout at the editor's
// width, hover and cursor, the messages each gesture sends (tag, control tag and payload), the
// tempo text, and its pixels (grey bar, white tempo box, play triangle or stop square).

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugkit/APP/ui/IVTransportControl.h"
#include "tests/graphics/support_headless.h"
#include "tests/graphics/support_scripted.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

// Records every message the UI sends to the plug-in.
struct MessageDelegate : HeadlessDelegate
{
  struct Msg
  {
    int msgTag;
    int ctrlTag;
    std::vector<unsigned char> data;
  };
  void SendArbitraryMsgFromUI(int msgTag, int ctrlTag, int dataSize, const void* data) override
  {
    const auto* bytes = static_cast<const unsigned char*>(data);
    msgs.push_back({msgTag, ctrlTag, std::vector<unsigned char>(bytes, bytes + (data ? dataSize : 0))});
  }
  double TempoOf(size_t i) const
  {
    double t = 0.0;
    std::memcpy(&t, msgs.at(i).data.data(), sizeof(t));
    return t;
  }
  std::vector<Msg> msgs;
};

void ExpectRect(const IRECT& r, float l, float t, float rr, float b, const char* what)
{
  EXPECT_NEAR(r.L, l, 1e-3) << what;
  EXPECT_NEAR(r.T, t, 1e-3) << what;
  EXPECT_NEAR(r.R, rr, 1e-3) << what;
  EXPECT_NEAR(r.B, b, 1e-3) << what;
}

class TransportBar : public ::testing::Test
{
protected:
  TransportBar()
  {
    mDelegate.SetSizeConstraints(400, 1600, 224, 896);
    mGui = std::make_unique<Scripted<HeadlessGui>>(mDelegate, 800, 448);
    // As in the program's editor: the product's background first, mouse-over on.
    mGui->AttachPanelBackground(IPattern(COLOR_BLACK));
    mGui->EnableMouseOver(true);
    mBar = new IVTransportControl(IRECT(0, 0, 800, 48), TransportStyle());
    mGui->AttachControl(mBar, kTransportCtrlTag);
    mBar->mTempo = 120.0;
  }
  void Down(float x, float y) { mGui->OnMouseDown({IMouseInfo{x, y, IMouseMod(true)}}); }
  void Up(float x, float y) { mGui->OnMouseUp({IMouseInfo{x, y, IMouseMod(true)}}); }
  void Drag(float x, float y, float dy) { mGui->OnMouseDrag({IMouseInfo{x, y, IMouseMod(true), 0.f, dy}}); }

  MessageDelegate mDelegate;
  std::unique_ptr<Scripted<HeadlessGui>> mGui;
  IVTransportControl* mBar = nullptr;
};

TEST_F(TransportBar, LayoutAtTheEditorWidth)
{
  ExpectRect(mBar->mTempoBox, 33.2f, 8.4f, 126.8f, 39.6f, "tempo box");
  ExpectRect(mBar->mPlayButton, 154.88f, 8.4f, 223.12f, 39.6f, "play");
  ExpectRect(mBar->mFourthButton, 723.76f, 8.4f, 792.f, 39.6f, "fourth");
  ExpectRect(mBar->mThirdButton, 647.52f, 8.4f, 715.76f, 39.6f, "third");
  ExpectRect(mBar->mNewButton, 571.28f, 8.4f, 639.52f, 39.6f, "new");
  // The layout follows the bar's width: the right-hand buttons keep 8 pixels to the edge.
  IVTransportControl wide(IRECT(0, 0, 1600, 48), TransportStyle());
  ExpectRect(wide.mTempoBox, 33.2f, 8.4f, 126.8f, 39.6f, "wide tempo box");
  ExpectRect(wide.mFourthButton, 1523.76f, 8.4f, 1592.f, 39.6f, "wide fourth");
}

TEST_F(TransportBar, StyleIsGreyBarWithWhiteTempoBox)
{
  const IVStyle s = TransportStyle();
  EXPECT_EQ(s.GetColor(kBackground), IColor(255, 128, 128, 128));
  EXPECT_EQ(s.GetColor(kFrame), IColor(255, 64, 64, 64));
  EXPECT_EQ(s.GetColor(kExtra2), IColor(255, 255, 255, 255));
  EXPECT_FLOAT_EQ(s.roundness, 0.2f);
  EXPECT_FALSE(s.drawShadows);
  EXPECT_STREQ(s.valueText.mFont, "Text");
  EXPECT_EQ(s.valueText.mSize, 20.f);
  EXPECT_EQ(s.valueText.mFGColor, IColor(255, 0, 0, 0));
}

TEST_F(TransportBar, TempoTextIsTruncatedToTwoDecimals)
{
  const struct
  {
    double tempo;
    const char* text;
  } cases[] = {{120.0, "120.00"}, {119.996, "119.99"}, {0.0, "0.00"}, {-3.456, "-3.45"}, {133.0, "133.00"}};
  for (const auto& c : cases)
  {
    StringBuf s;
    IVTransportControl::FormatTempo(c.tempo, s);
    EXPECT_STREQ(s.Get(), c.text) << c.tempo;
  }
  StringBuf huge;
  IVTransportControl::FormatTempo(1e300, huge);
  EXPECT_STREQ(huge.Get() + huge.GetLength() - 3, ".00");
  StringBuf nan;
  IVTransportControl::FormatTempo(std::nan(""), nan);
  EXPECT_EQ(std::string(nan.Get()).find("nan"), 0u);
}

TEST_F(TransportBar, PlayAndNewSendOneByteWithTheBarsTag)
{
  Down(190.f, 24.f);
  Up(190.f, 24.f);
  EXPECT_TRUE(mBar->mPlaying);
  Down(190.f, 24.f);
  Up(190.f, 24.f);
  EXPECT_FALSE(mBar->mPlaying);
  Down(600.f, 24.f);
  Up(600.f, 24.f);
  ASSERT_EQ(mDelegate.msgs.size(), 3u);
  const struct
  {
    int tag;
    unsigned char byte;
  } expected[] = {{kTransportMsgRunning, 1}, {kTransportMsgRunning, 0}, {kTransportMsgNew, 1}};
  for (size_t i = 0; i < 3; ++i)
  {
    EXPECT_EQ(mDelegate.msgs[i].msgTag, expected[i].tag) << i;
    EXPECT_EQ(mDelegate.msgs[i].ctrlTag, kTransportCtrlTag) << i;
    ASSERT_EQ(mDelegate.msgs[i].data.size(), 1u) << i;
    EXPECT_EQ(mDelegate.msgs[i].data[0], expected[i].byte) << i;
  }
  // The third and fourth buttons, the gaps and the bar's edges do nothing.
  for (const float x : {680.f, 750.f, 140.f, 5.f, 795.f})
  {
    Down(x, 24.f);
    Up(x, 24.f);
  }
  Down(190.f, 2.f); // above the play button, inside the bar
  EXPECT_EQ(mDelegate.msgs.size(), 3u);
  EXPECT_FALSE(mBar->mPlaying);
  EXPECT_EQ(mGui->editBoxesShown, 0);
}

TEST_F(TransportBar, UnattachedBarSendsWithoutTag)
{
  auto* loose = new IVTransportControl(IRECT(0, 0, 800, 48), TransportStyle());
  MessageDelegate other;
  Scripted<HeadlessGui> gui(other, 800, 448);
  gui.AttachControl(loose); // no tag
  gui.OnMouseDown({IMouseInfo{190.f, 24.f, IMouseMod(true)}});
  ASSERT_EQ(other.msgs.size(), 1u);
  EXPECT_EQ(other.msgs[0].ctrlTag, -1);
}

TEST_F(TransportBar, ClickInTheTempoBoxOpensItsTextBox)
{
  Down(80.f, 24.f);
  EXPECT_EQ(mGui->editBoxesShown, 0); // not yet: a drag may follow
  Up(80.f, 24.f);
  ASSERT_EQ(mGui->editBoxesShown, 1);
  EXPECT_EQ(mGui->editBox.str, "120.00");
  ExpectRect(mGui->editBox.bounds, 33.2f, 8.4f, 126.8f, 39.6f, "text box");
  EXPECT_EQ(mGui->editBox.text.mSize, 20.f);
  mGui->CancelEditBox();
  EXPECT_TRUE(mDelegate.msgs.empty());
}

TEST_F(TransportBar, DragInTheTempoBoxSendsEightByteTempo)
{
  // Through the editor's dispatch, which gives no drag to a control while a text box is open:
  // the drag reaches the bar because the press opened none.
  Down(80.f, 24.f);
  Drag(80.f, 14.f, -10.f);
  ASSERT_EQ(mDelegate.msgs.size(), 1u);
  EXPECT_EQ(mDelegate.msgs[0].msgTag, kTransportMsgTempo);
  EXPECT_EQ(mDelegate.msgs[0].ctrlTag, kTransportCtrlTag);
  ASSERT_EQ(mDelegate.msgs[0].data.size(), 8u);
  // Ten pixels up in a 31.2-pixel box: 10 / 31.2 / 0.4 BPM more.
  EXPECT_NEAR(mDelegate.TempoOf(0), 120.0 + 10.0 / 31.2 / 0.4, 1e-4);
  EXPECT_NEAR(mDelegate.TempoOf(0) - 120.0, 0.8013, 1e-4);
  // One message per drag event; down by as much brings it back.
  Drag(80.f, 24.f, 10.f);
  ASSERT_EQ(mDelegate.msgs.size(), 2u);
  EXPECT_NEAR(mDelegate.TempoOf(1), 120.0, 1e-4);
  Up(80.f, 24.f);
  EXPECT_EQ(mGui->editBoxesShown, 0); // a drag is no click

  // A drag that started outside the tempo box changes nothing.
  Down(300.f, 24.f);
  Drag(80.f, 14.f, -10.f);
  Up(80.f, 14.f);
  EXPECT_EQ(mDelegate.msgs.size(), 2u);
  EXPECT_EQ(mGui->editBoxesShown, 0);
}

TEST_F(TransportBar, TypedTempoTakesTheIntegerPart)
{
  const struct
  {
    const char* typed;
    double tempo;
  } cases[] = {{"133.7", 133.0}, {"  -7x", -7.0}, {"abc", 0.0}, {"", 0.0}, {"+90", 90.0}};
  for (const auto& c : cases)
  {
    mDelegate.msgs.clear();
    Down(80.f, 24.f);
    Up(80.f, 24.f);
    mGui->CommitEditBox(c.typed);
    EXPECT_EQ(mBar->mTempo, c.tempo) << c.typed;
    ASSERT_EQ(mDelegate.msgs.size(), 1u) << c.typed;
    EXPECT_EQ(mDelegate.msgs[0].msgTag, kTransportMsgTempo);
    ASSERT_EQ(mDelegate.msgs[0].data.size(), 8u);
    EXPECT_EQ(mDelegate.TempoOf(0), c.tempo) << c.typed;
  }
  // A number too large for an integer stops at the limit instead of overflowing.
  Down(80.f, 24.f);
  Up(80.f, 24.f);
  mGui->CommitEditBox("999999999999999999999999999");
  EXPECT_GT(mBar->mTempo, 2e9);
}

TEST_F(TransportBar, HoverLightsOneButtonAndSetsTheCursor)
{
  const struct
  {
    float x;
    int hover; // -1: none
    ECursor cursor;
  } cases[] = {
      {190.f, IVTransportControl::kHoverPlay, kCursorArrow},
      {600.f, IVTransportControl::kHoverNew, kCursorArrow},
      {680.f, IVTransportControl::kHoverThird, kCursorArrow},
      {750.f, IVTransportControl::kHoverFourth, kCursorArrow},
      {80.f, -1, kCursorSizeNS},
      {400.f, -1, kCursorArrow},
  };
  for (const auto& c : cases)
  {
    // A cursor no case expects, so each case shows whether the bar set one.
    mGui->SetMouseCursor(kCursorHelp);
    mGui->OnMouseOver(c.x, 24.f, IMouseMod());
    for (int i = 0; i < IVTransportControl::kNumHover; ++i)
      EXPECT_EQ(mBar->mHover[i], i == c.hover) << c.x << " flag " << i;
    if (c.hover == IVTransportControl::kHoverThird || c.hover == IVTransportControl::kHoverFourth ||
        c.hover == IVTransportControl::kHoverPlay || c.hover == IVTransportControl::kHoverNew)
      EXPECT_EQ(mGui->GetMouseCursor(), kCursorHelp) << c.x; // over a button the cursor stays
    else
      EXPECT_EQ(mGui->GetMouseCursor(), c.cursor) << c.x;
  }
  mGui->OnMouseOver(190.f, 24.f, IMouseMod());
  mGui->OnMouseOut();
  for (int i = 0; i < IVTransportControl::kNumHover; ++i)
    EXPECT_FALSE(mBar->mHover[i]) << i;
}

TEST_F(TransportBar, PixelsShowBarTempoBoxAndSymbol)
{
  ASSERT_TRUE(mGui->Open()) << mGui->GLError();
  ASSERT_TRUE(mGui->LoadFont("Text", RobotoPath().c_str()));
  const int w = mGui->WindowWidth();
  for (const bool playing : {false, true})
  {
    mBar->mPlaying = playing;
    mBar->SetDirty(false);
    mGui->SetAllControlsDirty();
    mGui->Tick();
    const auto px = mGui->ReadWindow();
    const Pixel bar = PixelAt(px, w, 400, 24);
    EXPECT_NEAR(bar.r, 128, 3);
    EXPECT_NEAR(bar.g, 128, 3);
    const Pixel box = PixelAt(px, w, 36, 12); // inside the tempo box, off the text
    EXPECT_GE(box.r, 250);
    EXPECT_GE(box.b, 250);
    int ink = 0;
    for (int y = 9; y < 39; ++y)
      for (int x = 34; x < 126; ++x)
        ink += PixelAt(px, w, x, y).r < 80 ? 1 : 0;
    EXPECT_GT(ink, 100) << "tempo text";
    // The symbol's square spans 15.6 px about (189, 24): its left edge near the top is ink in
    // both (triangle corner, square), its right edge near the top only for the stop square.
    const Pixel topLeft = PixelAt(px, w, 183, 18);
    const Pixel topRight = PixelAt(px, w, 195, 18);
    EXPECT_LT(topLeft.r, 60) << playing;
    if (playing)
      EXPECT_LT(topRight.r, 60);
    else
      EXPECT_GT(topRight.r, 150);
    EXPECT_TRUE(WritePNG(OutputPath(playing ? "transport_bar_stop.png" : "transport_bar_play.png"), px, w,
                         mGui->WindowHeight()));
  }
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
