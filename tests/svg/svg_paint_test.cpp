// Paints, gradients and the stroke and visibility properties.

#include <cmath>

#include <gtest/gtest.h>

#include "svg_test_util.h"

using namespace svgtest;

namespace {

// The tag is left open so that each use appends its own attributes and the closing "/>".
const char* kSquare = "<rect x='0' y='0' width='10' height='10'";

struct ColorCase
{
  const char* fill;
  int type;
  unsigned color;
};

TEST(SvgPaint, ColourForms)
{
  // Colours are packed with red in the low byte and alpha in the high byte, so #FF8000 gives
  // 0xFF0080FF. Percentages scale 255, so 50% becomes 0x80. Out-of-range channels are clamped.
  // Named colours ignore case.
  const ColorCase cases[] = {
      {"#f00", NSVG_PAINT_COLOR, 0xFF0000FFu},
      {"#FF8000", NSVG_PAINT_COLOR, 0xFF0080FFu},
      {"rgb(255, 128, 0)", NSVG_PAINT_COLOR, 0xFF0080FFu},
      {"rgb(100%,50%,0%)", NSVG_PAINT_COLOR, 0xFF0080FFu},
      {"rgb(300,-5,0)", NSVG_PAINT_COLOR, 0xFF0000FFu},
      {"cornflowerblue", NSVG_PAINT_COLOR, 0xFFED9564u},
      {"DarkSlateGrey", NSVG_PAINT_COLOR, 0xFF4F4F2Fu},
      {"none", NSVG_PAINT_NONE, 0},
      {"currentColor", NSVG_PAINT_COLOR, 0xFF00FF00u}, // color='lime' on the group
      {"url(#missing)", NSVG_PAINT_NONE, 0},
      {"#12", NSVG_PAINT_COLOR, 0xFF000000u}, // malformed: the inherited black stays
      {"notacolour", NSVG_PAINT_COLOR, 0xFF000000u},
  };
  for (const ColorCase& c : cases)
  {
    SCOPED_TRACE(c.fill);
    // The group sets color to lime, which currentColor picks up.
    ImagePtr image = Parse(Doc(std::string("<g color='lime'>") + kSquare + " fill='" + c.fill + "'/></g>"));
    ASSERT_EQ(CountShapes(image.get()), 1);
    EXPECT_EQ(image->shapes->fill.type, c.type);
    if (c.type == NSVG_PAINT_COLOR)
    {
      EXPECT_EQ(image->shapes->fill.color, c.color);
    }
    // The default stroke is none even when a fill is set.
    EXPECT_EQ(image->shapes->stroke.type, NSVG_PAINT_NONE); // the default stroke
  }
}

TEST(SvgPaint, OpacitiesGoIntoAlphaAndOpacityMultipliesDownGroups)
{
  // Opacity multiplies down the groups: 0.5 · 0.5 · 0.8 = 0.2, kept on the shape. fill-opacity and
  // stroke-opacity go into each colour's alpha byte instead.
  ImagePtr image =
      Parse(Doc(std::string("<g opacity='0.5'><g style='opacity:50%'>") + kSquare +
                " opacity='0.8' fill='red' fill-opacity='0.5' stroke='blue' stroke-opacity='2'/></g></g>"));
  ASSERT_EQ(CountShapes(image.get()), 1);
  const NSVGshape* s = image->shapes;
  EXPECT_NEAR(s->opacity, 0.2f, 1e-6);
  EXPECT_EQ(s->fill.color, 0x800000FFu);   // round(127.5) = 128
  EXPECT_EQ(s->stroke.color, 0xFFFF0000u); // limited to 1
}

TEST(SvgPaint, StyleDeclarationsWinOverAttributesAndInherit)
{
  // The style's fill and stroke beat the fill attribute on the same element. Stroke width and cap
  // come from the group.
  ImagePtr image = Parse(Doc("<g fill='red' stroke-width='3' stroke-linecap='round'>"
                             "<rect width='1' height='1' style='fill: #00f ; stroke:lime' fill='yellow'/>"
                             "<rect width='1' height='1' stroke='red' stroke-linejoin='bevel' stroke-miterlimit='7'"
                             " fill-rule='evenodd'/></g>"));
  ASSERT_EQ(CountShapes(image.get()), 2);
  const NSVGshape* a = ShapeAt(image.get(), 0);
  EXPECT_EQ(a->fill.color, 0xFFFF0000u);
  EXPECT_EQ(a->stroke.color, 0xFF00FF00u);
  EXPECT_FLOAT_EQ(a->strokeWidth, 3);
  EXPECT_EQ(a->strokeLineCap, NSVG_CAP_ROUND);
  // Join, miter limit 4 and fill rule are the defaults because nothing sets them.
  EXPECT_EQ(a->strokeLineJoin, NSVG_JOIN_MITER);
  EXPECT_FLOAT_EQ(a->miterLimit, 4);
  EXPECT_EQ(a->fillRule, NSVG_FILLRULE_NONZERO);
  const NSVGshape* b = ShapeAt(image.get(), 1);
  // The second rect inherits the group's red fill.
  EXPECT_EQ(b->fill.color, 0xFF0000FFu);
  EXPECT_EQ(b->strokeLineJoin, NSVG_JOIN_BEVEL);
  EXPECT_FLOAT_EQ(b->miterLimit, 7);
  EXPECT_EQ(b->fillRule, NSVG_FILLRULE_EVENODD);
}

TEST(SvgPaint, StrokeWidthAndDashesScaleWithTheTransform)
{
  // The dash array mixes comma and space separators.
  ImagePtr image =
      Parse(Doc("<g transform='scale(2)'><path d='M0 0 L10 0' stroke='red' stroke-width='1.5'"
                " stroke-dasharray='1, 2 3' stroke-dashoffset='1'/></g>"
                "<path d='M0 0 L10 0' stroke-dasharray='1 -2'/><path d='M0 0 L10 0' stroke-dasharray='0 0'/>"));
  ASSERT_EQ(CountShapes(image.get()), 3);
  const NSVGshape* s = image->shapes;
  // The group's scale of 2 doubles both the width of 1.5 and the offset of 1.
  EXPECT_FLOAT_EQ(s->strokeWidth, 3);
  EXPECT_FLOAT_EQ(s->strokeDashOffset, 2);
  // An odd list is repeated: 1 2 3 1 2 3, doubled by the scale.
  ASSERT_EQ(s->strokeDashCount, 6);
  const float expected[] = {2, 4, 6, 2, 4, 6};
  for (int i = 0; i < 6; ++i)
    EXPECT_FLOAT_EQ(s->strokeDashArray[i], expected[i]);
  EXPECT_EQ(ShapeAt(image.get(), 1)->strokeDashCount, 0); // negative: ignored
  EXPECT_EQ(ShapeAt(image.get(), 2)->strokeDashCount, 0); // nothing to draw: solid
}

TEST(SvgPaint, DisplayAndVisibilitySetTheVisibleFlag)
{
  // Five squares: plain, hidden, visible inside a hidden group, inline inside a group with display
  // none, and display none in style.
  ImagePtr image =
      Parse(Doc(std::string(kSquare) + "/>" + kSquare + " visibility='hidden'/>" + "<g visibility='hidden'>" + kSquare +
                " visibility='visible'/></g>" + "<g display='none'>" + kSquare + " display='inline'/></g>" + kSquare +
                " style='display:none'/>"));
  ASSERT_EQ(CountShapes(image.get()), 5);
  // A child's visibility overrides its group's. Display none on a group hides the child whatever
  // its own display. Every square is still emitted as a shape.
  const int expected[] = {1, 0, 1, 0, 0};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(ShapeAt(image.get(), i)->flags & NSVG_FLAGS_VISIBLE, expected[i]) << i;
}

// --- Gradients ---------------------------------------------------------------

TEST(SvgPaint, LinearGradientInUserSpaceMapsOntoPatternSpace)
{
  ImagePtr image = Parse(Doc("<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='10' y1='20' x2='10' y2='70'"
                             " spreadMethod='reflect'><stop offset='0' stop-color='red'/>"
                             "<stop offset='50%' style='stop-color:#00f;stop-opacity:0.5'/></linearGradient>"
                             "<rect width='100' height='100' fill='url(#g)'/>"));
  ASSERT_EQ(CountShapes(image.get()), 1);
  const NSVGpaint& fill = image->shapes->fill;
  ASSERT_EQ(fill.type, NSVG_PAINT_LINEAR_GRADIENT);
  const NSVGgradient* g = fill.gradient;
  EXPECT_EQ(g->spread, NSVG_SPREAD_REFLECT);
  ASSERT_EQ(g->nstops, 2);
  EXPECT_EQ(g->stops[0].color, 0xFF0000FFu);
  // A stop-opacity of 0.5 gives alpha 0x80 on blue, and 50% becomes offset 0.5.
  EXPECT_EQ(g->stops[1].color, 0x80FF0000u);
  EXPECT_FLOAT_EQ(g->stops[1].offset, 0.5f);
  float px, py;
  // The xform maps the gradient's start to 0,0 and its end to 0,1, so the gradient runs along
  // pattern y.
  ToPattern(g, 10, 20, px, py);
  EXPECT_NEAR(px, 0, 1e-5);
  EXPECT_NEAR(py, 0, 1e-5);
  ToPattern(g, 10, 70, px, py);
  EXPECT_NEAR(px, 0, 1e-5);
  EXPECT_NEAR(py, 1, 1e-5);
}

// The gradient is defined after the rect that uses it and still resolves.
TEST(SvgPaint, GradientInBoundingBoxUnitsFollowsTheShapeAndItsTransform)
{
  // Default x1..x2 = 0%..100% across the rectangle (20..60), then moved by the group.
  ImagePtr image = Parse(Doc("<g transform='translate(5 0)'><rect x='20' y='10' width='40' height='10'"
                             " fill='url(#g)'/></g><linearGradient id='g'><stop offset='0'/>"
                             "<stop offset='1' stop-color='white'/></linearGradient>")); // defined after its use
  ASSERT_EQ(CountShapes(image.get()), 1);
  const NSVGgradient* g = image->shapes->fill.gradient;
  ASSERT_NE(g, nullptr);
  float px, py;
  // With translate 5 the rect spans x 25 to 65. So pattern y is 0, 1 and 0.5 at x 25, 65 and 45.
  ToPattern(g, 25, 15, px, py);
  EXPECT_NEAR(py, 0, 1e-5);
  ToPattern(g, 65, 15, px, py);
  EXPECT_NEAR(py, 1, 1e-5);
  ToPattern(g, 45, 15, px, py);
  EXPECT_NEAR(py, 0.5, 1e-5);
}

TEST(SvgPaint, RadialGradientWithTransformAndHrefChain)
{
  // base is in user space with centre 50,50, radius 20 and repeat. mid adds translate(10 0)
  // through xlink:href. top uses plain href and sets r to 40. Stops, units and spread pass along
  // the chain.
  ImagePtr image =
      Parse(Doc("<defs><radialGradient id='base' gradientUnits='userSpaceOnUse' cx='50' cy='50' r='20'"
                " spreadMethod='repeat'><stop offset='0.2' stop-color='red'/><stop offset='0.1' stop-color='blue'/>"
                "</radialGradient><radialGradient id='mid' xlink:href='#base' gradientTransform='translate(10 0)'/>"
                "<radialGradient id='top' href='#mid' r='40'/></defs>"
                "<circle cx='60' cy='50' r='40' fill='url(#top)' stroke='url(#base)'/>"));
  ASSERT_EQ(CountShapes(image.get()), 1);
  const NSVGshape* s = image->shapes;
  ASSERT_EQ(s->fill.type, NSVG_PAINT_RADIAL_GRADIENT);
  const NSVGgradient* g = s->fill.gradient;
  EXPECT_EQ(g->spread, NSVG_SPREAD_REPEAT);
  ASSERT_EQ(g->nstops, 2);
  EXPECT_FLOAT_EQ(g->stops[1].offset, 0.2f); // offsets never go backwards
  // The distance from the centre maps to pattern x, with the radius at 1. The moved centre is
  // 60,50, and 100,50 lies 40 from it.
  float px, py;
  ToPattern(g, 60, 50, px, py); // the centre, moved by the transform
  EXPECT_NEAR(px, 0, 1e-5);
  EXPECT_NEAR(py, 0, 1e-5);
  ToPattern(g, 100, 50, px, py); // radius 40 from the top gradient
  EXPECT_NEAR(px, 1, 1e-5);
  ToPattern(s->stroke.gradient, 70, 50, px, py); // radius 20 without the transform
  EXPECT_NEAR(px, 1, 1e-5);
}

TEST(SvgPaint, DegenerateGradients)
{
  struct Case
  {
    const char* gradient;
    int type;
    unsigned color;
  };
  // No stops gives none. One stop gives its colour as a solid fill. A zero-length vector (x1 and
  // x2 both 0) or a zero radius gives the last stop's colour, lime. A self-reference keeps its own
  // stops. A cycle with no stops gives none.
  const Case cases[] = {
      {"<linearGradient id='g'/>", NSVG_PAINT_NONE, 0},
      {"<linearGradient id='g'><stop stop-color='red'/></linearGradient>", NSVG_PAINT_COLOR, 0xFF0000FFu},
      {"<linearGradient id='g' x2='0'><stop/><stop stop-color='lime'/></linearGradient>", NSVG_PAINT_COLOR,
       0xFF00FF00u},
      {"<radialGradient id='g' r='0'><stop/><stop stop-color='lime'/></radialGradient>", NSVG_PAINT_COLOR, 0xFF00FF00u},
      {"<linearGradient id='g' href='#g'><stop/><stop/></linearGradient>", NSVG_PAINT_LINEAR_GRADIENT, 0},
      {"<linearGradient id='g' href='#h'/><linearGradient id='h' href='#g'/>", NSVG_PAINT_NONE, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.gradient);
    ImagePtr image = Parse(Doc(std::string(c.gradient) + "<rect width='10' height='10' fill='url(#g)'/>"));
    ASSERT_EQ(CountShapes(image.get()), 1);
    EXPECT_EQ(image->shapes->fill.type, c.type);
    if (c.type == NSVG_PAINT_COLOR)
    {
      EXPECT_EQ(image->shapes->fill.color, c.color);
    }
  }
  // Bounding-box units need an area: a horizontal line has none.
  ImagePtr line = Parse(Doc("<linearGradient id='g'><stop/><stop/></linearGradient>"
                            "<line x1='0' y1='5' x2='10' y2='5' stroke='url(#g)'/>"));
  ASSERT_EQ(CountShapes(line.get()), 1);
  EXPECT_EQ(line->shapes->stroke.type, NSVG_PAINT_NONE);
}

} // namespace
