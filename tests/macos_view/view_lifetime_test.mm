// Editors opened and closed many times leave nothing behind: no object of the macOS layer or of
// the stand-ins outlives its editor, and no new view starts with a closed view's layer.

#import "tests/macos_view/support_view.h"

#include <map>
#include <string>

// GNUstep's allocation counters: NSDebug.h declares them only without NDEBUG, the library
// always has them.
extern "C" BOOL GSDebugAllocationActive(BOOL active);
extern "C" int GSDebugAllocationCount(Class c);

using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {

// The Objective-C classes of the macOS layer, and those the stand-ins define or hand out.
const char* const kCountedClasses[] = {
    "IGuiView_vKorvelGravelstomp_aax",
    "IGuiMenu_vKorvelGravelstomp_aax",
    "IGuiMenuRcvr_vKorvelGravelstomp_aax",
    "IGuiTextField_vKorvelGravelstomp_aax",
    "IGuiTextFieldCell_vKorvelGravelstomp_aax",
    "IGuiFormatter_vKorvelGravelstomp_aax",
    "StandinLayer",
    "StandinMainQueueDrain",
    "StandinPanelRun",
    "StandinTimerTrampoline",
    "NSTrackingArea",
    "NSFontDescriptor",
};

std::map<std::string, int> LiveInstances()
{
  std::map<std::string, int> counts;
  for (const char* name : kCountedClasses)
    counts[name] = GSDebugAllocationCount(NSClassFromString([NSString stringWithUTF8String:name]));
  return counts;
}

bool NoneGrew(const std::map<std::string, int>& before)
{
  for (const auto& [name, count] : LiveInstances())
    if (count > before.at(name))
      return false;
  return true;
}

} // namespace

TEST_F(ViewTest, ClosedEditorsLeaveNoObjectsAndNoLayerStateBehind)
{
  for (const char* name : kCountedClasses)
    ASSERT_NE(NSClassFromString([NSString stringWithUTF8String:name]), nil) << name;
  const BOOL wasCounting = GSDebugAllocationActive(YES);

  // Opens the editor, installs its tracking area as AppKit does once the view is in a window,
  // marks its layer with the cycle's own contents scale and closes it; returns the scale the
  // layer started with.
  auto openAndClose = [&](int cycle) {
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    OpenEditor();
    IGuiView_vKorvelGravelstomp_aax* view = View();
    [view updateTrackingAreas];
    StandinLayer* layer = [view layer];
    const double startScale = layer ? [layer contentsScale] : -1.0;
    [layer setContentsScale:3.0 + 0.25 * cycle];
    mDelegate.CloseWindow();
    [pool release];
    return startScale;
  };

  // The first editor makes what is made once per process.
  const double freshScale = openAndClose(0);
  ASSERT_GT(freshScale, 0.0) << "the view has no layer";
  const std::map<std::string, int> before = LiveInstances();

  for (int cycle = 1; cycle <= 20; ++cycle)
    EXPECT_EQ(openAndClose(cycle), freshScale) << "editor " << cycle << " started with a closed view's layer";

  // What a closed editor leaves to the run loop (a timer's last release) goes on a later turn.
  RunUntil([&] { return NoneGrew(before); }, 10.0);
  for (const auto& [name, count] : LiveInstances())
    EXPECT_LE(count, before.at(name)) << name << " instances outlive their closed editors";
  GSDebugAllocationActive(wasCounting);
}
