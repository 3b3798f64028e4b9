// The document's size and units, the element subset, and what is skipped.

#include <gtest/gtest.h>

#include "svg_test_util.h"

using namespace svgtest;

namespace {

// One root tag with its units and dpi, and the size expected in those units.
struct SizeCase
{
  const char* root; // the svg start tag's attributes
  const char* units;
  float dpi;
  float width, height; // 0: refused
};

TEST(SvgDocument, SizeFromAttributesViewBoxAndUnits)
{
  // Inches times dpi give pixels: 1in is 72 at 72 dpi and 96 at 96 dpi, and 25.4mm, 2.54cm, 72pt
  // and 6pc are each one inch. Other units divide back, so 72 px at 72 dpi is 1 in or 25.4 mm.
  const SizeCase cases[] = {
      {"width='100' height='50'", "px", 72, 100, 50},
      {"width='100px' height='50px'", "px", 72, 100, 50},
      {"width='1in' height='2in'", "px", 72, 72, 144},
      {"width='1in' height='2in'", "px", 96, 96, 192},
      {"width='25.4mm' height='2.54cm'", "px", 72, 72, 72},
      {"width='72pt' height='6pc'", "px", 72, 72, 72},
      {"width='72' height='36'", "in", 72, 1, 0.5},
      {"width='72' height='72'", "pt", 72, 72, 72},
      {"width='72' height='72'", "mm", 72, 25.4f, 25.4f},
      {"viewBox='0 0 40 20'", "px", 72, 40, 20},
      {"width='80' viewBox='0 0 40 20'", "px", 72, 80, 40},
      {"height='10' viewBox='0 0 40 20'", "px", 72, 20, 10},
      {"width='50%' height='100%' viewBox='0 0 40 20'", "px", 72, 20, 20},
      {"width='0' height='0'", "px", 72, 0, 0},
      {"width='-5' height='5'", "px", 72, 0, 0},
      {"width='1e999' height='5'", "px", 72, 0, 0},
      {"width='nan' height='5'", "px", 72, 0, 0},
      {"width='1e38' height='1' ", "mm", 1, 0, 0}, // fine in px, past the float range in mm
      {"viewBox='0 0 0 20'", "px", 72, 0, 0},
      {"", "px", 72, 0, 0},
  };
  for (const SizeCase& c : cases)
  {
    SCOPED_TRACE(c.root);
    ImagePtr image = Parse(std::string("<svg ") + c.root + "/>", c.units, c.dpi);
    // Refused: zero, negative, infinite and NaN sizes, a zero viewBox width, no size at all, and
    // 1e38 px at 1 dpi, which is about 2.54e39 mm, past the float maximum of about 3.4e38.
    if (c.width == 0)
    {
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_NE(image, nullptr);
    // With a viewBox and one length, the other length follows the 2:1 aspect, so 80 wide gives 40
    // high. Percentages take the viewBox size, so 50% of 40 is 20.
    EXPECT_NEAR(image->width, c.width, 1e-3);
    EXPECT_NEAR(image->height, c.height, 1e-3);
  }
}

TEST(SvgDocument, SizeFromContentWhenTheDocumentGivesNone)
{
  // The size spans from the origin to the content's far edges, 10 + 30 = 40 and 5 + 20 = 25, not
  // the rect's own 30 by 20.
  ImagePtr image = Parse("<svg><rect x='10' y='5' width='30' height='20'/></svg>");
  ASSERT_NE(image, nullptr);
  EXPECT_FLOAT_EQ(image->width, 40);
  EXPECT_FLOAT_EQ(image->height, 25);
}

TEST(SvgDocument, NotAnSvgDocumentIsRefused)
{
  // An unclosed tag, an svg that is not the root, and a prolog alone are all refused.
  for (const char* text : {"", "hello", "<html><svg width='1' height='1'/></html>", "<?xml version='1.0'?>",
                           "<svg width='10' height='10'"})
  {
    SCOPED_TRACE(text);
    EXPECT_EQ(Parse(text), nullptr);
  }
  // A null text yields null, and deleting null must return normally.
  EXPECT_EQ(nsvgParse(nullptr, "px", 72), nullptr);
  nsvgDelete(nullptr);
}

TEST(SvgDocument, PrologCommentsAndDoctypeArePassedOver)
{
  // The svg tag inside the comment, the '>' inside the quoted entity value and the rect inside
  // CDATA must all be passed over, which leaves one shape.
  ImagePtr image = Parse("<?xml version='1.0' encoding='UTF-8'?>\n<!-- <svg width='1' height='1'/> -->\n"
                         "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'x.dtd' [ <!ENTITY e 'a>b'> ]>\n"
                         "<svg width='10' height='20'><![CDATA[ <rect/> ]]><rect width='1' height='1'/></svg>");
  ASSERT_NE(image, nullptr);
  EXPECT_FLOAT_EQ(image->width, 10);
  EXPECT_EQ(CountShapes(image.get()), 1);
}

TEST(SvgDocument, ViewBoxMapsIntoTheViewportByAspectRatio)
{
  struct Case
  {
    const char* aspect;
    float x0, y0, x1, y1; // bounds of the whole viewBox drawn as a rect
  };
  // The 50 by 50 viewBox meets at scale min(200/50, 100/50) = 2, giving 100 by 100 centred at x
  // 50. xMaxYMax shifts it to 100, none scales x by 4 and y by 2, and slice scales by 4 to 200 by
  // 200, centred at y -50.
  const Case cases[] = {
      {"", 50, 0, 150, 100}, // xMidYMid meet
      {"xMinYMin meet", 0, 0, 100, 100},
      {"xMaxYMax", 100, 0, 200, 100},
      {"none", 0, 0, 200, 100},
      {"xMidYMid slice", 0, -50, 200, 150},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.aspect);
    ImagePtr image = Parse(std::string("<svg width='200' height='100' viewBox='10 10 50 50' preserveAspectRatio='") +
                           c.aspect + "'><rect x='10' y='10' width='50' height='50'/></svg>");
    ASSERT_NE(image, nullptr);
    const NSVGshape* s = image->shapes;
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->bounds[0], c.x0, 1e-3);
    EXPECT_NEAR(s->bounds[1], c.y0, 1e-3);
    EXPECT_NEAR(s->bounds[2], c.x1, 1e-3);
    EXPECT_NEAR(s->bounds[3], c.y1, 1e-3);
  }
}

TEST(SvgDocument, PercentagesReferToTheViewport)
{
  ImagePtr image = Parse("<svg width='200' height='100'><rect x='10%' y='50%' width='50%' height='25%'/>"
                         "<circle cx='0' cy='0' r='10%'/></svg>");
  ASSERT_NE(image, nullptr);
  const NSVGshape* rect = ShapeAt(image.get(), 0);
  // 10% of 200 is 20 and 50% of 100 is 50, and the 50% width and 25% height add 100 and 25.
  EXPECT_NEAR(rect->bounds[0], 20, 1e-3);
  EXPECT_NEAR(rect->bounds[1], 50, 1e-3);
  EXPECT_NEAR(rect->bounds[2], 120, 1e-3);
  EXPECT_NEAR(rect->bounds[3], 75, 1e-3);
  // Other lengths use the normalised diagonal: sqrt((200^2 + 100^2) / 2).
  const NSVGshape* circle = ShapeAt(image.get(), 1);
  // The bound is cx + r, with cx 0 and r being 10% of 158.114.
  EXPECT_NEAR(circle->bounds[2], 15.8114f, 1e-3);
}

TEST(SvgDocument, UnsupportedElementsAreSkippedWithTheirContentAndCounted)
{
  // The defs element itself is not in the count, though the rect inside it is.
  ImagePtr image = Parse(Doc("<text x='1'>hi<tspan>there</tspan></text>"
                             "<use href='#a'/><image/><mask><rect width='5' height='5'/></mask>"
                             "<clipPath/><pattern/><filter/><style>rect { fill: red }</style>"
                             "<sodipodi:namedview/><rect width='5' height='5'/>"
                             "<defs><rect id='a' width='5' height='5'/></defs>"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CountShapes(image.get()), 1); // only the rect outside defs and mask
  // text, tspan, use, image, mask, its rect, clipPath, pattern, filter, style, namedview, the rect in defs
  EXPECT_EQ(image->skipped, 12);
}

TEST(SvgDocument, NestedSvgIsAViewport)
{
  ImagePtr image = Parse(Doc("<svg x='10' y='20' width='40' height='40' viewBox='0 0 4 4'>"
                             "<rect width='1' height='1'/></svg>"));
  ASSERT_NE(image, nullptr);
  const NSVGshape* s = image->shapes;
  ASSERT_NE(s, nullptr);
  // The viewBox of 4 shown in 40 scales by 10, and x and y shift it, so the unit rect spans 10 to
  // 20 and 20 to 30.
  EXPECT_NEAR(s->bounds[0], 10, 1e-4);
  EXPECT_NEAR(s->bounds[1], 20, 1e-4);
  EXPECT_NEAR(s->bounds[2], 20, 1e-4);
  EXPECT_NEAR(s->bounds[3], 30, 1e-4);
}

TEST(SvgDocument, ShapeIdsAreKeptAndCut)
{
  const std::string longId(100, 'x');
  ImagePtr image = Parse(Doc("<rect id='knob' width='1' height='1'/><rect id='" + longId + "' width='1' height='1'/>"));
  ASSERT_EQ(CountShapes(image.get()), 2);
  EXPECT_STREQ(ShapeAt(image.get(), 0)->id, "knob");
  // Ids longer than 63 characters keep their first 63.
  EXPECT_EQ(std::string(ShapeAt(image.get(), 1)->id), longId.substr(0, 63));
}

} // namespace
