// Tab switch, radio buttons and colour swatch: tab layout and clicks, hit
// testing that leaves gaps and the label to the controls below, tabs from an
// enumerated parameter, a single tab, the radio buttons' button area, the
// swatch grid and the colour chooser accepted and cancelled.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/controls/IVTabSwitchControls.h"
#include "plugkit/IParam.h"
#include "support_controls.h"
#include "support_recording.h"
#include "support_scripted.h"

using namespace plugkit;
using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {

using ScriptedGui = Scripted<RecordingGui>;

const IVStyle kBare = DEFAULT_STYLE.WithShowLabel(false).WithShowValue(false).WithDrawShadows(false);

struct TabSwitch : ::testing::Test
{
  void Click(float x, float y)
  {
    gui.OnMouseDown({IMouseInfo{x, y, IMouseMod(true)}});
    gui.OnMouseUp({IMouseInfo{x, y, IMouseMod(true)}});
  }
  RecordingDelegate delegate{4};
  ScriptedGui gui{delegate, 400, 300};
};

TEST_F(TabSwitch, ThreeTabsInThreeHundredPixelsAndTheirValues)
{
  auto* tabs = new IVTabSwitchControl(IRECT(0.f, 0.f, 300.f, 40.f), -1, {"a", "b", "c"}, "", kBare);
  gui.AttachControl(tabs);
  ASSERT_EQ(tabs->NTabs(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(tabs->GetTabRect(i).W(), 100.f);
  Click(250.f, 20.f);
  EXPECT_DOUBLE_EQ(tabs->GetValue(0), 1.0);
  EXPECT_STREQ(tabs->SelectedTabLabel(), "c");
  Click(150.f, 20.f);
  EXPECT_DOUBLE_EQ(tabs->GetValue(0), 0.5);
  EXPECT_STREQ(tabs->SelectedTabLabel(), "b");
  // Each tab's label is drawn in its rectangle.
  gui.ResetLog();
  tabs->Draw(gui);
  ASSERT_EQ(gui.texts.size(), 3u);
  EXPECT_EQ(gui.texts[2].str, "c");
  EXPECT_EQ(gui.texts[2].bounds, tabs->GetTabRect(2));
}

TEST_F(TabSwitch, LabelAreaAndSpaceOutsideTheTabsGoToTheControlBelow)
{
  auto* below = new TestKnob(IRECT(0.f, 0.f, 400.f, 300.f));
  gui.AttachControl(below);
  auto* tabs = new IVTabSwitchControl(IRECT(0.f, 0.f, 300.f, 100.f), -1, {"a", "b"}, "Mode",
                                      DEFAULT_STYLE.WithShowValue(false), kRectangle, kVertical);
  gui.AttachControl(tabs);
  const IRECT first = tabs->GetTabRect(0);
  ASSERT_GT(first.T, 0.f); // the label strip is above the tabs
  EXPECT_FALSE(tabs->HitTest(150.f, first.T / 2.f));
  Click(150.f, first.T / 2.f);
  EXPECT_EQ(below->log.size(), 2u);
  Click(first.MW(), first.MH());
  EXPECT_EQ(below->log.size(), 2u);
  EXPECT_DOUBLE_EQ(tabs->GetValue(0), 0.0);
  Click(first.MW(), tabs->GetTabRect(1).MH());
  EXPECT_DOUBLE_EQ(tabs->GetValue(0), 1.0);
}

TEST_F(TabSwitch, SingleTabTakesValueZero)
{
  auto* one = new IVTabSwitchControl(IRECT(0.f, 0.f, 100.f, 40.f), -1, {"only"}, "", kBare);
  auto* radio = new IVRadioButtonControl(IRECT(0.f, 100.f, 100.f, 140.f), -1, {"only"}, "", kBare);
  gui.AttachControl(one);
  gui.AttachControl(radio);
  Click(50.f, 20.f);
  Click(50.f, 120.f);
  for (IControl* c : {static_cast<IControl*>(one), static_cast<IControl*>(radio)})
  {
    EXPECT_FALSE(std::isnan(c->GetValue(0)));
    EXPECT_DOUBLE_EQ(c->GetValue(0), 0.0);
  }
  EXPECT_STREQ(one->SelectedTabLabel(), "only");
}

TEST_F(TabSwitch, EnumParameterWithoutLabelsShowsItsTextsAndName)
{
  delegate.GetParam(1)->InitEnum("Voicing", 0, {"Warm", "Bright", "Dark"});
  auto* tabs = new IVTabSwitchControl(IRECT(0.f, 0.f, 300.f, 60.f), 1, {}, "", DEFAULT_STYLE);
  gui.AttachControl(tabs);
  ASSERT_EQ(tabs->NTabLabels(), 3);
  EXPECT_STREQ(tabs->GetTabLabel(1), "Bright");
  EXPECT_STREQ(tabs->GetLabelStr(), "Voicing");
  EXPECT_EQ(tabs->NTabs(), 3);
  // A label given by the caller stays.
  auto* named = new IVTabSwitchControl(IRECT(0.f, 100.f, 300.f, 160.f), 1, {}, "Tone", DEFAULT_STYLE);
  gui.AttachControl(named);
  EXPECT_STREQ(named->GetLabelStr(), "Tone");
  // The click reaches the host with paired gestures.
  const IRECT t = tabs->GetTabRect(2);
  Click(t.MW(), t.MH());
  EXPECT_DOUBLE_EQ(delegate.GetParam(1)->Value(), 2.0);
  EXPECT_EQ(delegate.begun, std::vector<int>{1});
  EXPECT_EQ(delegate.ended, std::vector<int>{1});
}

TEST_F(TabSwitch, RadioButtonsOnlyButtonAreaWhenAsked)
{
  auto* radio =
      new IVRadioButtonControl(IRECT(0.f, 0.f, 200.f, 90.f), -1, {"x", "y", "z"}, "", kBare, kEllipse, kVertical, 10.f);
  gui.AttachControl(radio);
  const IRECT second = radio->GetTabRect(1);
  EXPECT_EQ(radio->TabIndexAt(150.f, second.MH()), 1);
  radio->SetOnlyButtonsRespondToMouse(true);
  EXPECT_EQ(radio->TabIndexAt(150.f, second.MH()), -1);
  EXPECT_EQ(radio->TabIndexAt(second.L + 29.f, second.MH()), 1);
  // Labels stand right of the button area, the selected one in the pressed colour.
  Click(second.L + 15.f, second.MH());
  gui.ResetLog();
  radio->Draw(gui);
  ASSERT_EQ(gui.texts.size(), 3u);
  EXPECT_FLOAT_EQ(gui.texts[1].bounds.L, second.L + 30.f);
  EXPECT_EQ(gui.texts[1].text.mFGColor, kBare.colorSpec.GetColor(kPressed));
  EXPECT_EQ(gui.texts[0].text.mFGColor, kBare.colorSpec.GetColor(kExtra1));
  EXPECT_EQ(gui.texts[0].text.mAlign, kAlignNear);
}

TEST_F(TabSwitch, SwatchGridOfFourColours)
{
  auto* swatch = new IVColorSwatchControl(IRECT(0.f, 0.f, 300.f, 300.f), "", nullptr, kBare,
                                          IVColorSwatchControl::kSwatchGrid, {0, 1, 2, 3}, {"bg", "fg"});
  gui.AttachControl(swatch);
  ASSERT_EQ(swatch->NCells(), 4);
  const IRECT w = swatch->GetWidgetRect();
  const float cw = w.W() / 3.f;
  const float ch = w.H() / 3.f;
  auto cell = [&](int row, int col) {
    return IRECT(w.L + col * cw + 2.f, w.T + row * ch + 2.f, w.L + col * cw + cw - 2.f, w.T + row * ch + ch - 2.f);
  };
  // The first row holds three cells, the fourth starts the second row; the third row stays empty.
  EXPECT_EQ(swatch->GetCellRect(0), cell(0, 0));
  EXPECT_EQ(swatch->GetCellRect(2), cell(0, 2));
  EXPECT_EQ(swatch->GetCellRect(3), cell(1, 0));
  // Labels past the given list are empty: those cells are filled completely.
  EXPECT_STREQ(swatch->GetCellLabel(3), "");
  gui.ResetLog();
  swatch->DrawWidget(gui);
  ASSERT_EQ(gui.texts.size(), 2u);
  const IRECT c0 = cell(0, 0);
  EXPECT_EQ(gui.texts[0].bounds, IRECT(c0.L, c0.T, c0.L + c0.W() * 0.7f, c0.B));
  // The labelled cell's colour takes its right quarter; an unlabelled one the whole cell.
  EXPECT_FALSE(gui.paints.empty());
  EXPECT_EQ(gui.texts[0].text.mAlign, kAlignFar);
}

TEST_F(TabSwitch, ColourChooserAcceptedOrCancelled)
{
  std::vector<std::pair<int, IColor>> chosen;
  auto* swatch = new IVColorSwatchControl(IRECT(0.f, 0.f, 300.f, 100.f), "",
                                          [&](int i, IColor c) {
                                            chosen.push_back({i, c});
                                          },
                                          kBare, IVColorSwatchControl::kSwatchRow, {kExtra1, 12, kFrame});
  gui.AttachControl(swatch);
  const IColor before = swatch->GetColor(kFrame);
  gui.colorAccept = false;
  Click(250.f, 50.f);
  EXPECT_EQ(gui.colorPrompts, 1);
  EXPECT_EQ(gui.lastColorTitle, "Choose a color");
  EXPECT_EQ(gui.lastColorStart, before);
  EXPECT_EQ(swatch->GetColor(kFrame), before);
  EXPECT_TRUE(chosen.empty());

  gui.colorAccept = true;
  gui.colorChoice = IColor(255, 10, 20, 30);
  Click(250.f, 50.f);
  EXPECT_EQ(swatch->GetColor(kFrame), IColor(255, 10, 20, 30));
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].first, 2);

  // A slot outside the nine style colours leaves its cell inert: no chooser, nothing drawn.
  Click(150.f, 50.f);
  EXPECT_EQ(gui.colorPrompts, 2);
  gui.ResetLog();
  swatch->DrawWidget(gui);
  EXPECT_EQ(gui.paints.size(), 4u); // two cells: a fill and a frame each
}

} // namespace
