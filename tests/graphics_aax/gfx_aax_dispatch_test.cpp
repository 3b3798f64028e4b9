// The AAX build's graphics context: a click on a parameter control is first
// offered to the host's view container, which may take it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugkit/AAX/IPluginAAXView_Interface.h"
#include "tests/graphics/support_controls.h"
#include "tests/graphics/support_recording.h"

#if !defined(PLUGKIT_AAX_API)
#error "this test program is built with the AAX define"
#endif

namespace plugkit {
namespace gui {
namespace test {
namespace {

// Stands in for the host's view container. Each offered click is recorded with the id and
// modifiers it came with, and the answer depends on takesClicks. Asking for the host's modifiers
// always succeeds and reports hostModifiers.
class FakeViewContainer : public IAAXViewContainer
{
public:
  int32_t QueryHostModifiers(uint32_t* modifiers) override
  {
    *modifiers = hostModifiers;
    return 0;
  }
  int32_t OfferParameterMouseDown(const char* parameterID, uint32_t modifiers) override
  {
    offers.push_back({parameterID, modifiers});
    // 0 means the host has taken the click. Any other value leaves it to the editor, as the later
    // knob clicks show.
    return takesClicks ? 0 : 1;
  }
  struct Offer
  {
    std::string id;
    uint32_t modifiers;
  };
  std::vector<Offer> offers;
  // This bit appears in every expected offer below, showing that the host's own modifiers are
  // merged into the click's.
  uint32_t hostModifiers = 0x100;
  bool takesClicks = true;
};

TEST(AAXDispatch, TheHostMayTakeAClickOnAParameterControl)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg, 200, 100);
  // The knob is bound to parameter 2. The host sees it under the id "3".
  TestKnob* knob = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(10, 10, 50, 50), 2)));
  TestKnob* plain = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(60, 10, 100, 50))));
  FakeViewContainer host;
  g.mViewContainer = &host;

  // This is a left click with three more flags set. The offer expected below is the host's 0x100
  // ORed with 1, 4 and 8 from the click; the unset second flag adds nothing.
  g.OnMouseDown({IMouseInfo(20, 20, IMouseMod(true, false, true, true, true))});
  ASSERT_EQ(host.offers.size(), 1u);
  EXPECT_EQ(host.offers[0].id, "3");
  EXPECT_EQ(host.offers[0].modifiers, 0x100u | 1u | 4u | 8u);
  EXPECT_TRUE(knob->log.empty()) << "taken by the host: the control never hears of it";
  EXPECT_TRUE(dlg.begun.empty());
  EXPECT_EQ(g.NCaptured(), 0);

  // This control has no parameter, so the click skips the host and goes straight to the control.
  g.OnMouseDown({IMouseInfo(70, 20, IMouseMod(true))});
  EXPECT_EQ(host.offers.size(), 1u) << "unbound controls are not offered";
  EXPECT_EQ(plain->log, std::vector<std::string>{"down"});

  host.takesClicks = false;
  // Releasing ends the plain knob's press before the knob is clicked again.
  g.OnMouseUp({IMouseInfo(70, 20, IMouseMod(true))});
  g.OnMouseDown({IMouseInfo(20, 20, IMouseMod(false, true))});
  ASSERT_EQ(host.offers.size(), 2u);
  EXPECT_EQ(host.offers[1].modifiers, 0x100u | 16u);
  EXPECT_TRUE(knob->log.empty()) << "declined right click: the editor's own menu, not the control";
  // A left click the host declines reaches the knob and begins an edit of parameter 2.
  g.OnMouseDown({IMouseInfo(20, 20, IMouseMod(true))});
  EXPECT_EQ(knob->log, std::vector<std::string>{"down"});
  EXPECT_EQ(dlg.begun, std::vector<int>{2});
}

TEST(AAXDispatch, HostHighlightsReachTheControlsOfAParameter)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg, 200, 100);
  TestKnob* knob = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(10, 10, 50, 50), 2)));
  // The highlight arrives through the AAX view interface that the gui implements. Colour index 1
  // gives blue.
  IPluginAAXView_Interface& view = g;
  view.SetParamHighlight(2, true, 1);
  EXPECT_TRUE(knob->GetParamHighlighted());
  EXPECT_EQ(knob->GetParamHighlightColor(), COLOR_BLUE);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
