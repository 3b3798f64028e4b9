// The graphics context's own state: size and scales, the shared caches,
// controls and special controls, flags and the base behaviour of the
// platform operations.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/IGuiCaches.h"
#include "plugkit/Resources.h"
#include "support_recording.h"

using namespace plugkit::gui;
using namespace plugkit::gui::test;

// Checks the graphics context's own state through a recording backend: each test builds a
// RecordingDelegate and one or more RecordingGui objects on it, drives the public calls and checks
// what the context reports or what the recording doubles logged. The bitmap and SVG caches are
// process-wide statics, so the cache test compares reference counts against the count read before
// it creates any context. Controls given to AttachControl or to the test hooks become the
// context's to delete, and RemoveAllControls is checked by counting destructor calls. The resource
// search test writes marker files under the build directory, so only which files exist decides
// each case.
TEST(GfxContext, SizeScalesAndFrameRate)
{
  RecordingDelegate dlg;
  // Width, height and frame rate come straight back. Draw scale 1.5 sets the allowed scales at
  // half and double, 0.75 and 3. After screen scale 2 the total is their product, 1.5 × 2 = 3.
  RecordingGui g(dlg, 800, 400, 60, 1.5f);
  EXPECT_EQ(g.Width(), 800);
  EXPECT_EQ(g.Height(), 400);
  EXPECT_EQ(g.FPS(), 60);
  EXPECT_EQ(g.GetBounds(), IRECT(0.f, 0.f, 800.f, 400.f));
  EXPECT_EQ(g.GetDrawScale(), 1.5f);
  EXPECT_EQ(g.GetScreenScale(), 1.f);
  EXPECT_EQ(g.GetMinScale(), 0.75f);
  EXPECT_EQ(g.GetMaxScale(), 3.f);
  g.SetScreenScale(2.f);
  EXPECT_EQ(g.GetTotalScale(), 3.f);
  EXPECT_EQ(g.GetDelegate(), &dlg);

  // The window's pixels: the draw scale's product is truncated before the
  // screen scale applies, as for the backend's main framebuffer.
  struct
  {
    int units;
    float drawScale, screenScale;
    int pixels;
  } windows[] = {{801, 1.25f, 2.f, 2002}, {3, 1.5f, 2.f, 8}, {800, 1.f, 1.5f, 1200}, {7, 0.5f, 3.f, 9}};
  for (const auto& w : windows)
  {
    // Every window here is square, so width and height share one expected pixel count.
    RecordingGui sized(dlg, w.units, w.units, 60, w.drawScale);
    sized.SetScreenScale(w.screenScale);
    EXPECT_EQ(sized.WindowWidth(), w.pixels) << w.units << " at " << w.drawScale << " x " << w.screenScale;
    EXPECT_EQ(sized.WindowHeight(), w.pixels);
  }

  // At draw scale 1 the limits are 0.5 and 2, the same half-and-double rule as above.
  RecordingGui unit(dlg, 400, 200, 30, 1.f);
  EXPECT_EQ(unit.GetMinScale(), 0.5f);
  EXPECT_EQ(unit.GetMaxScale(), 2.f);
  EXPECT_EQ(unit.FPS(), 30);
}

TEST(GfxContext, StartState)
{
  RecordingDelegate dlg;
  // Built from the delegate alone, so each value below is the context's own default. There are no
  // controls or special controls and the mouse-over index is -1. Every optional behaviour is off,
  // the transform is identity with no saved states or layers, and the clip rectangle is empty.
  RecordingGui g(dlg);
  EXPECT_EQ(g.NControls(), 0);
  EXPECT_EQ(g.GetCornerResizer(), nullptr);
  EXPECT_EQ(g.GetPopupMenuControl(), nullptr);
  EXPECT_EQ(g.GetPerfDisplay(), nullptr);
  EXPECT_EQ(g.GetTextEntryControl(), nullptr);
  EXPECT_EQ(g.NBubbleControls(), 0);
  EXPECT_EQ(g.GetMouseOverControl(), nullptr);
  EXPECT_EQ(g.GetMouseOverIdx(), -1);
  EXPECT_EQ(g.GetMouseCursor(), kCursorArrow);
  EXPECT_EQ(g.GetResizerMode(), kScale);
  EXPECT_FALSE(g.MouseOverIsEnabled());
  EXPECT_FALSE(g.TooltipsEnabled());
  EXPECT_FALSE(g.MultiTouchEnabled());
  EXPECT_FALSE(g.GetDrawDirtyUnion());
  EXPECT_FALSE(g.GetLayoutOnResize());
  EXPECT_FALSE(g.GetResizingInProcess());
  EXPECT_TRUE(g.GetTransform().IsIdentity());
  EXPECT_EQ(g.NTransformStates(), 0);
  EXPECT_EQ(g.NLayers(), 0);
  EXPECT_EQ(g.GetClipRECT(), IRECT());
  EXPECT_STREQ(g.GetResourceSubPath(), "");
  EXPECT_EQ(g.GetPlatformContext(), nullptr);
  EXPECT_EQ(g.GetPromptMenu().NItems(), 0);
}

TEST(GfxContext, BasePlatformBehaviour)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  // The recording backend leaves these to the base.
  IGui& base = g;
  EXPECT_STREQ(base.GetPlatformName(), "");
  EXPECT_FALSE(base.RevealPathInFileManager("/tmp", true));
  EXPECT_EQ(base.GetWinModuleHandle(), nullptr);
  // The base ignores a module handle: after one is set, the getter still returns null.
  base.SetWinModuleHandle(&g);
  EXPECT_EQ(base.GetWinModuleHandle(), nullptr);
  EXPECT_STREQ(base.GetBundleIdentifier(), "");
  EXPECT_FALSE(base.PlatformSupportsMultiTouch());
  EXPECT_EQ(base.GetPlatformWindowScale(), 1.f);
  EXPECT_FALSE(base.IsPlatformDarkMode());

  // SetMouseCursor returns the cursor that was current before the call, starting from the arrow.
  // The new cursor is then what GetMouseCursor reports.
  EXPECT_EQ(base.SetMouseCursor(kCursorHand), kCursorArrow);
  EXPECT_EQ(base.SetMouseCursor(kCursorIBeam), kCursorHand);
  EXPECT_EQ(g.GetMouseCursor(), kCursorIBeam);

  EXPECT_FALSE(base.WindowIsOpen());
  // Any non-null parent pointer will do here. The base only tracks whether the window is open, and
  // CloseWindow clears that again.
  int parent = 0;
  base.OpenWindow(&parent);
  EXPECT_TRUE(base.WindowIsOpen());
  base.CloseWindow();
  EXPECT_FALSE(base.WindowIsOpen());
}

TEST(GfxContext, AppearanceAndMouseOverFlags)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  g.NotifyAppearance(true); // no function yet: nothing happens
  std::vector<int> seen;
  // The callback receives the dark flag as an int, so the calls with true and false record 1 and
  // 0, in call order.
  g.SetAppearanceChangedFunc([&](int dark) { seen.push_back(dark); });
  g.NotifyAppearance(true);
  g.NotifyAppearance(false);
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));

  g.EnableMouseOver(true);
  EXPECT_TRUE(g.MouseOverIsEnabled());
  g.EnableMouseOver(false);
  EXPECT_FALSE(g.MouseOverIsEnabled());
}

TEST(GfxContext, GestureTypesAreListedOnce)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  // Registering 3 again changes nothing: duplicates are dropped and the order of first
  // registration is kept.
  g.RegisterGestureType(3);
  g.RegisterGestureType(1);
  g.RegisterGestureType(3);
  EXPECT_EQ(g.GetRegisteredGestures(), (std::vector<int>{3, 1}));
}

TEST(GfxContext, EditorsShareTheCaches)
{
  StaticCache<APIBitmap>& bitmaps = GetStaticBitmapCache();
  StaticCache<SVGHolder>& svgs = GetStaticSVGCache();
  // Other tests may leave contexts or entries behind in these process-wide caches, so counts are
  // taken relative to this value.
  const int before = bitmaps.GetRefCount();
  RecordingDelegate dlg;
  // Each live context holds one reference on both caches, hence before + 2 for two editors.
  auto first = std::make_unique<RecordingGui>(dlg);
  auto second = std::make_unique<RecordingGui>(dlg);
  EXPECT_EQ(bitmaps.GetRefCount(), before + 2);
  EXPECT_EQ(svgs.GetRefCount(), before + 2);

  // A bitmap retained by one editor stays while the other lives.
  auto* api = new TestAPIBitmap(4, 4, 1.f);
  first->RetainBitmap(IBitmap(api, 1, false, "shared.png"), "shared.png");
  // Find matches on both name and scale, here 1.0 for a bitmap made at scale 1.
  EXPECT_EQ(bitmaps.Find("shared.png", 1.0), api);
  first.reset();
  EXPECT_EQ(bitmaps.Find("shared.png", 1.0), api);
  second.reset();
  // An empty cache after the last editor is only expected when no other context held a reference
  // at the start.
  if (before == 0)
  {
    EXPECT_EQ(bitmaps.Size(), 0);
    EXPECT_EQ(svgs.Size(), 0);
  }
  EXPECT_EQ(bitmaps.GetRefCount(), before);

  // Release removes (and deletes) one bitmap earlier.
  RecordingGui g(dlg);
  auto* other = new TestAPIBitmap(2, 2, 2.f);
  g.RetainBitmap(IBitmap(other, 1, false, "x.png"), "x.png");
  // The bitmap was made at scale 2, so the lookup must ask for 2.0 to find it.
  EXPECT_EQ(bitmaps.Find("x.png", 2.0), other);
  g.ReleaseBitmap(IBitmap(other, 1, false, "x.png"));
  EXPECT_EQ(bitmaps.Find("x.png", 2.0), nullptr);
  g.RetainBitmap(IBitmap(), "nothing"); // an invalid bitmap adds nothing
  EXPECT_EQ(bitmaps.Find("nothing", 0.0), nullptr);
}

TEST(GfxContext, ControlsAttachByTagAndIterateInOrder)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  // The last constructor argument is the bound parameter index. c lists both 1 and 2, which the
  // matching check below relies on.
  auto* a = new TestControl(IRECT(0, 0, 10, 10), 0);
  auto* b = new TestControl(IRECT(10, 0, 20, 10), 1);
  auto* c = new TestControl(IRECT(20, 0, 30, 10), {1, 2});
  // With tag 66 and group "knobs", attaching returns the control itself and wires it to this
  // context and its delegate. The hook string is whatever TestControl recorded during attachment.
  EXPECT_EQ(g.AttachControl(a, 66, "knobs"), a);
  EXPECT_EQ(a->hooks, "IBSA");
  EXPECT_EQ(a->GetUI(), &g);
  EXPECT_EQ(a->GetDelegate(), &dlg);
  EXPECT_STREQ(a->GetGroup(), "knobs");
  EXPECT_EQ(g.AttachControl(b), b);

  // A taken tag: not attached, not deleted, still the caller's.
  auto taken = std::make_unique<TestControl>();
  // A clash with an existing tag returns null and leaves the control unwired. The unique_ptr still
  // frees it when the test ends.
  EXPECT_EQ(g.AttachControl(taken.get(), 66), nullptr);
  EXPECT_EQ(taken->GetUI(), nullptr);
  EXPECT_EQ(g.GetControlWithTag(66), a);
  EXPECT_EQ(g.GetControlWithTag(67), nullptr);
  EXPECT_EQ(g.AttachControl(c, 67), c);
  EXPECT_EQ(g.NControls(), 3);
  // Indices follow attach order from zero, so 1 is b. Index 3 equals the count and -1 is negative,
  // so both give null.
  EXPECT_EQ(g.GetControl(1), b);
  EXPECT_EQ(g.GetControl(3), nullptr);
  EXPECT_EQ(g.GetControl(-1), nullptr);

  // Special controls and bubbles come after the ordinary ones, in a fixed order.
  auto* perf = new TestControl;
  auto* resizer = new TestControl;
  auto* bubble1 = new TestControl;
  auto* bubble2 = new TestControl;
  // Only the first two special slots are filled; the null slots are skipped when iterating.
  g.SetSpecialControlsForTest(perf, resizer, nullptr, nullptr);
  g.AddBubbleForTest(bubble1);
  g.AddBubbleForTest(bubble2);
  std::vector<IControl*> order;
  g.ForAllControls([&](IControl* ctl) { order.push_back(ctl); });
  EXPECT_EQ(order, (std::vector<IControl*>{a, b, c, perf, resizer, bubble1, bubble2}));

  order.clear();
  // Matching parameter 1 picks b and also c, whose binding lists 1 among others. -1 matches no
  // control.
  g.ForMatchingControls(1, [&](IControl* ctl) { order.push_back(ctl); });
  EXPECT_EQ(order, (std::vector<IControl*>{b, c}));
  order.clear();
  g.ForMatchingControls(-1, [&](IControl* ctl) { order.push_back(ctl); });
  EXPECT_TRUE(order.empty());

  // Dirty and clean reach every control.
  g.SetAllControlsClean();
  EXPECT_FALSE(bubble2->IsDirty());
  EXPECT_FALSE(a->IsDirty());
  g.SetAllControlsDirty();
  EXPECT_TRUE(resizer->IsDirty());
  EXPECT_TRUE(c->IsDirty());
  EXPECT_TRUE(dlg.sent.empty()) << "dirtying all controls informs nobody";

  // Removing everything deletes ordinary, special and bubble controls.
  int deleted = 0;
  // Each control bumps the shared counter when destroyed, so 7 means one deletion per control
  // across ordinary, special and bubble kinds.
  for (TestControl* t : {a, b, c, perf, resizer, bubble1, bubble2})
    t->deleted = &deleted;
  g.RemoveAllControls();
  EXPECT_EQ(deleted, 7);
  EXPECT_EQ(g.NControls(), 0);
  EXPECT_EQ(g.GetControlWithTag(66), nullptr);
  EXPECT_EQ(g.GetPerfDisplay(), nullptr);
  EXPECT_EQ(g.NBubbleControls(), 0);
}

TEST(GfxContext, UserValuesReachTheDelegateAndThePeers)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  auto* a = new TestControl(IRECT(0, 0, 10, 10), 2);
  auto* b = new TestControl(IRECT(10, 0, 20, 10), 2);
  auto* other = new TestControl(IRECT(20, 0, 30, 10), 3);
  // a and b share parameter 2, so a change on a must reach b. other is bound to 3 and must stay at
  // 0.
  g.AttachControl(a);
  g.AttachControl(b);
  g.AttachControl(other);
  int actions = 0;
  a->SetActionFunction([&](IControl*) { ++actions; });

  a->SetValue(1.5); // clamped by the next SetDirty
  // SetDirty(true) clamps 1.5 to 1.0 and sends one value for parameter 2 to the delegate. It also
  // copies the value to the peer b and fires a's action function once.
  a->SetDirty(true);
  EXPECT_EQ(a->GetValue(), 1.0);
  ASSERT_EQ(dlg.sent.size(), 1u);
  EXPECT_EQ(dlg.sent[0].paramIdx, 2);
  EXPECT_EQ(dlg.sent[0].value, 1.0);
  EXPECT_EQ(b->GetValue(), 1.0);
  EXPECT_EQ(other->GetValue(), 0.0);
  EXPECT_EQ(actions, 1);
  EXPECT_NE(a->GetParam(), nullptr);
  // The parameter pointer is looked up on the delegate by index, so other's is the delegate's
  // parameter 3.
  EXPECT_EQ(other->GetParam(), dlg.GetParam(3));

  // A control bound outside the delegate's parameters has no parameter.
  TestControl outside(IRECT(), 99);
  // Index 99 lies beyond the delegate's parameters, so the lookup yields null.
  outside.SetDelegate(dlg);
  EXPECT_EQ(outside.GetParam(), nullptr);
}

TEST(GfxContext, FontsRegisterWithBackendAndPlatform)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  // A load by name and file is logged as "name=file", both by the backend's registration and by
  // the platform cache.
  EXPECT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  EXPECT_EQ(g.fontsRegistered, (std::vector<std::string>{"Roboto-Regular=Roboto-Regular.ttf"}));
  EXPECT_EQ(g.fontsCached, (std::vector<std::string>{"Roboto-Regular=Roboto-Regular.ttf"}));

  char bytes[16] = {};
  // Loading from memory and loading a system family also succeed. The family request is logged
  // with name, family and the style, where kTextStyleBold shows as 1.
  EXPECT_TRUE(g.LoadFont("mem", bytes, 16));
  EXPECT_TRUE(g.LoadFont("sys", "Arial", kTextStyleBold));
  EXPECT_EQ(g.platformFontRequests.back(), "family:sys:Arial:1");

  // The backend refuses: the platform does not keep it.
  g.acceptFonts = false;
  EXPECT_FALSE(g.LoadFont("bad", "bad.ttf"));
  // Three fonts loaded earlier, so the refused fourth did not reach the platform cache.
  EXPECT_EQ(g.fontsCached.size(), 3u);
  // No platform font: false.
  g.acceptFonts = true;
  g.makeFonts = false;
  EXPECT_FALSE(g.LoadFont("none", "none.ttf"));
  // Nothing to load from.
  g.makeFonts = true;
  // The request count is taken first to show that these four inputs are rejected before the
  // platform is asked for anything: null data, zero length, an empty path and an empty name.
  const size_t requests = g.platformFontRequests.size();
  EXPECT_FALSE(g.LoadFont("empty", nullptr, 10));
  EXPECT_FALSE(g.LoadFont("empty", bytes, 0));
  EXPECT_FALSE(g.LoadFont("empty", ""));
  EXPECT_FALSE(g.LoadFont("", "x.ttf"));
  EXPECT_EQ(g.platformFontRequests.size(), requests);
}

TEST(GfxContext, NoFrameTimeWithoutADrawingContext)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  g.SetSpecialControlsForTest(new TestControl, nullptr, nullptr, nullptr); // a frame-rate display
  // -1 marks the timestamp as unset, so any write by BeginFrame shows up.
  g.PrevTimestampForTest() = -1.0;
  g.drawContext = nullptr;
  EXPECT_FALSE(g.HasDrawContext());
  // With no drawing context BeginFrame leaves the timestamp untouched; once one is set, it stores
  // a time of zero or more.
  g.BeginFrame();
  EXPECT_EQ(g.PrevTimestampForTest(), -1.0);
  g.drawContext = &g;
  EXPECT_TRUE(g.HasDrawContext());
  g.BeginFrame();
  EXPECT_GE(g.PrevTimestampForTest(), 0.0);
}

TEST(GfxContext, HostHighlightDrawsADot)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  TestControl c(IRECT(10.f, 20.f, 50.f, 60.f), 1);
  // Nothing is painted while the highlight is off.
  c.DrawParamHighlight(g);
  EXPECT_TRUE(g.paints.empty());
  // Colour code 1 switches the highlight on in blue, so the next draw logs exactly one paint.
  c.SetParamHighlight(true, 1);
  c.DrawParamHighlight(g);
  ASSERT_EQ(g.paints.size(), 1u);
  EXPECT_EQ(g.paints[0].pattern.GetStop(0).mColor, COLOR_BLUE);
  EXPECT_EQ(g.paints[0].path[0].args[0], 45.f); // circle top at (R - 5, T + 5 - 2)
  EXPECT_EQ(g.paints[0].path[0].args[1], 23.f);
  // An unknown colour code keeps the previous colour.
  c.SetParamHighlight(true, 7);
  EXPECT_EQ(c.GetParamHighlightColor(), COLOR_BLUE);
}

// Scale variants of a bitmap name are tried in a fixed order: the target,
// then 3, then downwards (a scale already tried is skipped).
TEST(GfxContext, ScaledResourcesAreSearchedInTheScaleOrder)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg, 100, 100);
  // Marker files share this prefix under the build directory. Their contents are never read; only
  // whether they exist matters.
  const std::string dir = std::string(PLUGKIT_BINARY_DIR) + "/gfx_search_";
  auto touch = [](const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
      std::fputs("not read", f);
      std::fclose(f);
    }
  };
  // Which variants exist of each name.
  touch(dir + "two@2x.png");
  touch(dir + "onethree.png");
  touch(dir + "onethree@3x.png");
  touch(dir + "onefour.png");
  touch(dir + "onefour@4x.png");
  // "plain" has no extension in its name, and the variant on disk, plain@2x, has none either. The
  // case below finds it at scale 2.
  touch(dir + "plain@2x");
  struct
  {
    const char* name;
    int target;
    int found; // 0: none
  } cases[] = {{"two.png", 1, 2},      {"two.png", 3, 2},      {"two.png", 4, 2},      {"two.png", 2, 2},
               {"onethree.png", 1, 1}, {"onethree.png", 2, 3}, {"onethree.png", 5, 3}, {"onefour.png", 5, 1},
               {"onefour.png", 4, 4},  {"plain", 1, 2},        {"missing.png", 2, 0}};
  // Traces of the order: two.png at target 4 tries 4 and 3 before finding 2. onethree.png at
  // target 2 misses 2 and finds 3. onefour.png at target 5 tries 5, 3 and 2, then finds 1 and
  // never tries 4, so @4x is only found when 4 is the target.
  for (const auto& c : cases)
  {
    plugkit::StringBuf location;
    // -7 is never a valid result, so every case proves the call wrote the scale.
    int sourceScale = -7;
    const EResourceSource result =
        g.SearchScaledResource((dir + c.name).c_str(), "png", location, c.target, sourceScale);
    EXPECT_EQ(sourceScale, c.found) << c.name << " at " << c.target;
    EXPECT_EQ(result, c.found ? plugkit::kFilePath : plugkit::kNotFound) << c.name << " at " << c.target;
    // For scales above 1, the returned location must name the @Nx variant that was found.
    if (c.found > 1)
    {
      EXPECT_NE(std::string(location.Get()).find("@" + std::to_string(c.found) + "x"), std::string::npos) << c.name;
    }
  }
  // No target scale: nothing is searched and the scale comes back as given.
  plugkit::StringBuf location;
  int sourceScale = 0;
  // With target 0 or -1 nothing is found and the scale out equals the target. A null name at
  // target 1 reports scale 0.
  EXPECT_EQ(g.SearchScaledResource((dir + "two.png").c_str(), "png", location, 0, sourceScale), plugkit::kNotFound);
  EXPECT_EQ(sourceScale, 0);
  EXPECT_EQ(g.SearchScaledResource((dir + "two.png").c_str(), "png", location, -1, sourceScale), plugkit::kNotFound);
  EXPECT_EQ(sourceScale, -1);
  EXPECT_EQ(g.SearchScaledResource(nullptr, "png", location, 1, sourceScale), plugkit::kNotFound);
  EXPECT_EQ(sourceScale, 0);
}
