// Colours, bitmaps, transforms and patterns.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/records/IBitmap.h"
#include "graphics/records/IColor.h"
#include "graphics/records/IInput.h"
#include "graphics/records/ILayer.h"
#include "graphics/records/IMatrix.h"
#include "graphics/records/Patterns.h"

using namespace plugkit::gui;

// WithContrast turns c into a step of c times 255, truncated toward zero, and adds it to R, G and
// B, clamping each to 0..255 while alpha is left alone. For example, 200 plus trunc(-63.75) gives
// 137, and 250 plus 25 gives 275, which clamps to 255.
TEST(GfxColor, WithContrastAddsTruncatedStepAndClamps)
{
  struct Case
  {
    IColor in;
    float c;
    IColor out;
  };
  // Each row is input colour, contrast, expected colour. The last two rows show that c of 1 or -1
  // saturates every channel whatever it started at.
  const Case cases[] = {
      {IColor(255, 200, 200, 200), -0.25f, IColor(255, 137, 137, 137)}, // -63.75 -> -63
      {IColor(255, 20, 20, 20), -0.25f, IColor(255, 0, 0, 0)},
      {IColor(100, 250, 10, 128), 0.1f, IColor(100, 255, 35, 153)}, // 25.5 -> 25
      {IColor(7, 1, 2, 3), 0.f, IColor(7, 1, 2, 3)},
      {IColor(0, 0, 128, 255), 1.f, IColor(0, 255, 255, 255)},
      {IColor(0, 0, 128, 255), -1.f, IColor(0, 0, 0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.in.WithContrast(c.c), c.out) << c.c;

  // Out-of-range inputs: no overflow, no undefined conversion.
  const IColor grey(255, 100, 100, 100);
  // NaN adds no step, 1e30 saturates upward and minus infinity saturates downward, so no
  // float-to-int conversion ever sees an out-of-range value.
  EXPECT_EQ(grey.WithContrast(NAN), grey);
  EXPECT_EQ(grey.WithContrast(1e30f), IColor(255, 255, 255, 255));
  EXPECT_EQ(grey.WithContrast(-INFINITY), IColor(255, 0, 0, 0));
  // A channel already holding INT_MAX plus a 255 step must still clamp to 255, so the sum cannot
  // be done in plain int.
  EXPECT_EQ(IColor(1, std::numeric_limits<int>::max(), 0, 0).WithContrast(1.f).R, 255);
}

TEST(GfxColor, DefaultIsOpaqueBlack)
{
  EXPECT_EQ(IColor(), IColor(255, 0, 0, 0));
  // WithOpacity scales alpha by the factor and truncates: 255 times 0.5 is 127.5, which becomes
  // 127.
  EXPECT_EQ(IColor(255, 10, 20, 30).WithOpacity(0.5f).A, 127);
  // Opacity above 1 clamps alpha to 255 rather than wrapping.
  EXPECT_EQ(IColor(255, 10, 20, 30).WithOpacity(7.f).A, 255);
}

// Logical size is pixel size divided by the draw scale, so 300 by 100 at scale 2 gives 150 by 50.
// Horizontal frames split the width, so three frames are 50 wide each and keep the full height.
TEST(GfxBitmap, LogicalSizeAndFramesFromPixelsAndScale)
{
  APIBitmap api(3, 300, 100, 2.f);
  const IBitmap h(&api, 3, true, "knob.png");
  EXPECT_TRUE(h.IsValid());
  EXPECT_EQ(h.W(), 150);
  EXPECT_EQ(h.H(), 50);
  EXPECT_EQ(h.FW(), 50);
  EXPECT_EQ(h.FH(), 50);
  EXPECT_STREQ(h.GetResourceName(), "knob.png");

  // The same image as a vertical strip of two frames keeps width 150 and splits the height: 50 / 2
  // = 25.
  const IBitmap v(&api, 2, false, "strip");
  EXPECT_EQ(v.FW(), 150);
  EXPECT_EQ(v.FH(), 25);

  // Truncated towards zero: 101 / 2 = 50.
  APIBitmap odd(1, 101, 99, 2.f);
  EXPECT_EQ(IBitmap(&odd, 1, false).W(), 50);
  EXPECT_EQ(IBitmap(&odd, 1, false).H(), 49);

  // A copy keeps its own name.
  IBitmap copy = h;
  EXPECT_STREQ(copy.GetResourceName(), "knob.png");
  EXPECT_EQ(copy.GetAPIBitmap(), &api);
}

TEST(GfxBitmap, InvalidAndDegenerateInputs)
{
  const IBitmap invalid;
  EXPECT_FALSE(invalid.IsValid());
  EXPECT_EQ(invalid.W(), 0);
  EXPECT_EQ(invalid.H(), 0);
  EXPECT_EQ(invalid.N(), 0);
  EXPECT_FALSE(invalid.GetFramesAreHorizontal());
  EXPECT_STREQ(invalid.GetResourceName(), "");
  // A null APIBitmap makes the bitmap invalid, and the name passed in is dropped, so
  // GetResourceName gives an empty string.
  EXPECT_FALSE(IBitmap(nullptr, 3, true, "x").IsValid());
  EXPECT_STREQ(IBitmap(nullptr, 3, true, "x").GetResourceName(), "");

  // A frame count below 1 still gives one frame; a default APIBitmap has
  // scale 0, which must not divide by zero.
  APIBitmap zero;
  EXPECT_EQ(zero.GetDrawScale(), 1.f);
  // An explicit scale of 0 acts as 1, so W equals the pixel width of 40.
  APIBitmap unscaled(1, 40, 20, 0.f);
  // A frame count of 0 is raised to 1, so the frame width equals the whole width.
  const IBitmap b(&unscaled, 0, true);
  EXPECT_EQ(b.N(), 1);
  EXPECT_EQ(b.W(), 40);
  EXPECT_EQ(b.FW(), 40);
}

// --- IMatrix --------------------------------------------------------------------

namespace {

// TransformPoint writes through x and y, which here are the by-value copies. The result is
// compared with an absolute tolerance of 1e-6.
void ExpectMaps(const IMatrix& m, double x, double y, double ex, double ey)
{
  m.TransformPoint(x, y);
  EXPECT_NEAR(x, ex, 1e-6);
  EXPECT_NEAR(y, ey, 1e-6);
}

} // namespace

TEST(GfxMatrix, CompositionActsRightToLeft)
{
  // Translate then rotate: the rotation acts first on the point.
  IMatrix m;
  // The operation called last acts on the point first: (1, 0) is rotated 90 degrees to (0, 1),
  // then translated by 10 to (10, 1).
  m.Translate(10, 0).Rotate(90);
  ExpectMaps(m, 1, 0, 10, 1);

  IMatrix skew;
  // Skew(45, 0) adds tan(45) times y to x, so (0, 1) goes to (1, 1) while points on the x axis
  // stay put.
  skew.Skew(45, 0);
  ExpectMaps(skew, 0, 1, 1, 1);
  ExpectMaps(skew, 1, 0, 1, 0);

  IMatrix s;
  // Here translate acts first and scale second: (0, 0) goes to (1, 1) and then to (2, 3).
  s.Scale(2, 3).Translate(1, 1);
  ExpectMaps(s, 0, 0, 2, 3);

  IMatrix a(1, 2, 3, 4, 5, 6);
  IMatrix b(-1, 0.5, 2, 1, 7, -3);
  IMatrix ab = a;
  // Transform(b) multiplies b on the right, so ab applied to p must equal b applied first and then
  // a, which the next lines compute by hand.
  ab.Transform(b);
  // (a x b) p == a (b p)
  double x = 2, y = -1;
  b.TransformPoint(x, y);
  a.TransformPoint(x, y);
  ExpectMaps(ab, 2, -1, x, y);
}

TEST(GfxMatrix, InverseUndoesTheTransform)
{
  IMatrix m;
  // Each of the four operations is chained, so the inverse has to undo skew, scale, rotation and
  // translation together. The round trip is checked to 1e-9.
  m.Translate(12, -4).Rotate(33).Scale(2, 0.5).Skew(10, -20);
  IMatrix inv;
  ASSERT_TRUE(m.Invert(inv));
  const double pts[][2] = {{0, 0}, {1, 0}, {-3.5, 7.25}, {100, -50}};
  for (const auto& p : pts)
  {
    double x = p[0], y = p[1];
    m.TransformPoint(x, y);
    inv.TransformPoint(x, y);
    EXPECT_NEAR(x, p[0], 1e-9);
    EXPECT_NEAR(y, p[1], 1e-9);
  }
  // The formula's own numbers: scale 2 and translation 4 -> scale 0.5, -2.
  IMatrix simple(2, 0, 0, 2, 4, 4);
  ASSERT_TRUE(simple.Invert(inv));
  // Inverting scale 2 gives scale 0.5, and the translation becomes -4 / 2 = -2.
  EXPECT_EQ(inv, IMatrix(0.5, 0, 0, 0.5, -2, -2));
}

TEST(GfxMatrix, SingularOrNonFiniteHasNoInverse)
{
  const IMatrix cases[] = {
      IMatrix(0, 0, 0, 0, 0, 0),           IMatrix(1, 2, 2, 4, 0, 0), // rows dependent
      IMatrix(1, 0, 0, 1, NAN, 0),         IMatrix(INFINITY, 0, 0, 1, 0, 0),
      IMatrix(1e-300, 0, 0, 1e-300, 0, 0), // 1 / det overflows
  };
  for (const IMatrix& m : cases)
  {
    // inv is preloaded with 9s to show that a failed Invert resets its output to identity instead
    // of leaving it untouched.
    IMatrix inv(9, 9, 9, 9, 9, 9);
    EXPECT_FALSE(m.Invert(inv));
    EXPECT_TRUE(inv.IsIdentity());
    EXPECT_FALSE(m.IsInvertible());
  }
  // The default matrix is the identity, which is invertible.
  EXPECT_TRUE(IMatrix().IsInvertible());
}

// --- Patterns and options ---------------------------------------------------------

TEST(GfxPattern, ColourPatternHasOneStopAtZero)
{
  // A solid-colour pattern stores its colour as the single stop at offset 0 and pads with an
  // identity transform.
  const IPattern p(IColor(200, 1, 2, 3));
  EXPECT_EQ(p.mType, kSolidPattern);
  EXPECT_EQ(p.mExtend, kExtendPad);
  EXPECT_EQ(p.NStops(), 1);
  EXPECT_EQ(p.GetStop(0).mColor, IColor(200, 1, 2, 3));
  EXPECT_EQ(p.GetStop(0).mOffset, 0.f);
  EXPECT_TRUE(p.mTransform.IsIdentity());
  EXPECT_TRUE(p.IsDrawable());
  // Unset stops are opaque black at 0.
  EXPECT_EQ(p.GetStop(1).mColor, IColor(255, 0, 0, 0));
  // Index 99 lies beyond the 16-stop capacity and still returns the default stop rather than
  // reading out of range.
  EXPECT_EQ(p.GetStop(99).mColor, IColor(255, 0, 0, 0));
}

TEST(GfxPattern, GradientTransformsMapEndpointsToPatternSpace)
{
  // mTransform maps user space into pattern space, where the start point is 0 and the end is 1
  // along the axis. The axis here is 40 long, so y = 60 maps to 1.
  const IPattern lin =
      IPattern::CreateLinearGradient(10, 20, 10, 60, {{IColor(255, 255, 0, 0), 0.f}, {IColor(255, 0, 0, 255), 1.f}});
  EXPECT_TRUE(lin.IsDrawable());
  ExpectMaps(lin.mTransform, 10, 20, 0, 0);
  ExpectMaps(lin.mTransform, 10, 60, 0, 1);
  // What a backend reads: the inverse sends pattern (0, 0) back to the start.
  IMatrix inv;
  ASSERT_TRUE(lin.mTransform.Invert(inv));
  ExpectMaps(inv, 0, 0, 10, 20);
  ExpectMaps(inv, 0, 1, 10, 60);

  // For a radial gradient, the transform scales by one over the radius and moves the centre to the
  // origin, so its inverse has mXX equal to the radius, 20.
  const IPattern rad = IPattern::CreateRadialGradient(50, 40, 20, {{IColor(255, 255, 255, 255), 0.25f}});
  ASSERT_TRUE(rad.mTransform.Invert(inv));
  EXPECT_DOUBLE_EQ(inv.mXX, 20.0); // outer radius
  ExpectMaps(inv, 0, 0, 50, 40);
}

TEST(GfxPattern, PatternsThatCannotBePaintedAreMarked)
{
  // No stops.
  EXPECT_FALSE(IPattern().IsDrawable());
  EXPECT_FALSE(IPattern(kLinearPattern).IsDrawable());
  // A gradient created without a stop list has no stops, so it cannot be drawn.
  EXPECT_FALSE(IPattern::CreateLinearGradient(0, 0, 0, 10).IsDrawable());
  // A gradient without direction or radius has a singular transform.
  EXPECT_FALSE(IPattern::CreateLinearGradient(5, 5, 5, 5, {{IColor(), 0.f}, {IColor(), 1.f}}).IsDrawable());
  EXPECT_FALSE(IPattern::CreateRadialGradient(5, 5, 0, {{IColor(), 0.f}}).IsDrawable());
  EXPECT_FALSE(IPattern::CreateRadialGradient(5, 5, NAN, {{IColor(), 0.f}}).IsDrawable());
  // A singular transform set by hand, and a corrupt stop count.
  IPattern p = IPattern::CreateLinearGradient(0, 0, 0, 10, {{IColor(), 0.f}});
  EXPECT_TRUE(p.IsDrawable());
  // This matrix has determinant 1 minus 1, which is 0, so IsDrawable rechecks the transform and
  // not only the stops.
  p.SetTransform(IMatrix(1, 1, 1, 1, 0, 0));
  EXPECT_FALSE(p.IsDrawable());
  IPattern q(IColor(255, 1, 1, 1));
  // A stop count above 16 or below 0 marks the pattern undrawable.
  q.mNStops = 17;
  EXPECT_FALSE(q.IsDrawable());
  q.mNStops = -1;
  EXPECT_FALSE(q.IsDrawable());
  // A solid colour ignores its transform.
  IPattern s(IColor(255, 1, 1, 1));
  s.SetTransform(IMatrix(0, 0, 0, 0, 0, 0));
  EXPECT_TRUE(s.IsDrawable());
}

TEST(GfxPattern, AtMostSixteenStopsWithOffsetsInRange)
{
  IPattern p(kLinearPattern);
  // Offsets run i / 19 over 20 stops. AddStop returns true for the first 16 and false afterwards,
  // leaving the stored stops untouched.
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(p.AddStop(IColor(255, i, 0, 0), i / 19.f), i < 16);
  EXPECT_EQ(p.NStops(), 16);
  EXPECT_EQ(p.GetStop(15).mColor.R, 15);

  IPattern q(kRadialPattern);
  // Offsets are clamped to 0..1, and NaN becomes 0.
  q.AddStop(IColor(), -0.5f);
  q.AddStop(IColor(), 1.5f);
  q.AddStop(IColor(), NAN);
  EXPECT_EQ(q.GetStop(0).mOffset, 0.f);
  EXPECT_EQ(q.GetStop(1).mOffset, 1.f);
  EXPECT_EQ(q.GetStop(2).mOffset, 0.f);
}

TEST(GfxOptions, DefaultsAndBounds)
{
  const IStrokeOptions so;
  EXPECT_EQ(so.mMiterLimit, 10.f);
  EXPECT_FALSE(so.mPreserve);
  EXPECT_EQ(so.mCapOption, kCapButt);
  EXPECT_EQ(so.mJoinOption, kJoinMiter);
  EXPECT_EQ(so.DashCount(), 0);

  IStrokeOptions dashed;
  const float dashes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // SetDash copies at most 8 of the 10 values given.
  dashed.SetDash(dashes, 0.5f, 10);
  EXPECT_EQ(dashed.DashCount(), 8);
  EXPECT_EQ(dashed.mDashArray[7], 8.f);
  EXPECT_EQ(dashed.mDashOffset, 0.5f);
  // A null dash array clears the dashes whatever count is passed.
  dashed.SetDash(nullptr, 1.f, 3);
  EXPECT_EQ(dashed.DashCount(), 0);
  dashed.mDashCount = 99; // written directly: readers still get at most 8
  EXPECT_EQ(dashed.DashCount(), 8);

  const IFillOptions fo;
  EXPECT_EQ(fo.mFillRule, kFillWinding);
  EXPECT_FALSE(fo.mPreserve);

  // A null blend means full weight 1. Weights are clamped to 0..1, and NaN becomes 0.
  EXPECT_EQ(BlendWeight(nullptr), 1.f);
  const IBlend half(kBlendDestIn, 0.5f);
  EXPECT_EQ(BlendWeight(&half), 0.5f);
  const IBlend wild(kBlendDefault, 3.f);
  EXPECT_EQ(BlendWeight(&wild), 1.f);
  const IBlend nan(kBlendDefault, NAN);
  EXPECT_EQ(BlendWeight(&nan), 0.f);
  EXPECT_EQ(IBlend().mMethod, kBlendDefault);
  EXPECT_EQ(IBlend().mWeight, 1.f);
}

TEST(GfxLayer, ShadowOpacityIsClampedAndLayerOwnsItsBitmap)
{
  // Shadow opacity is clamped to 0..1 at construction, and NaN becomes 0.
  EXPECT_EQ(IShadow(IPattern(IColor()), 2, 1, 1, 1.7f).mOpacity, 1.f);
  EXPECT_EQ(IShadow(IPattern(IColor()), 2, 1, 1, -3.f).mOpacity, 0.f);
  EXPECT_EQ(IShadow(IPattern(IColor()), 2, 1, 1, NAN).mOpacity, 0.f);

  // The counter is static because a local class's member functions cannot use the enclosing
  // function's automatic variables.
  static int deleted = 0;
  struct CountedBitmap : APIBitmap
  {
    ~CountedBitmap() override { ++deleted; }
  };
  {
    // ILayer takes the raw APIBitmap pointer and deletes it when the layer is destroyed, so the
    // count is 1 once this scope closes.
    ILayerPtr layer = std::make_unique<ILayer>(new CountedBitmap, IRECT(0, 0, 10, 10), nullptr, IRECT());
    EXPECT_FALSE(layer->mInvalid);
  }
  EXPECT_EQ(deleted, 1);
}

TEST(GfxInput, MouseRecordsDefaultToPlainMouse)
{
  const IMouseInfo info;
  EXPECT_EQ(info.x, 0.f);
  EXPECT_FALSE(info.ms.L || info.ms.R || info.ms.S || info.ms.C || info.ms.A);
  EXPECT_EQ(info.ms.touchID, 0u);
  EXPECT_FALSE(info.ms.IsTouch());
  // The key press takes the UTF-8 text, the virtual key and a shift flag, in that order.
  const IKeyPress key("a", 'A', true);
  EXPECT_EQ(key.VK, 'A');
  EXPECT_TRUE(key.S);
}
