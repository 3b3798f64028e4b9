// Shapes and path data become sub-paths of cubic segments with exact bounds.

#include <cmath>

#include <gtest/gtest.h>

#include "svg_test_util.h"

using namespace svgtest;

namespace {

// Checks a bounds array laid out as min x, min y, max x, max y, each value within an absolute
// tolerance of tol.
void ExpectBounds(const float* b, float x0, float y0, float x1, float y1, float tol = 1e-3f)
{
  EXPECT_NEAR(b[0], x0, tol);
  EXPECT_NEAR(b[1], y0, tol);
  EXPECT_NEAR(b[2], x1, tol);
  EXPECT_NEAR(b[3], y1, tol);
}

// One table row: an element, the number of paths it should yield, the segment count and closure of
// its first path, and the expected bounds.
struct ShapeCase
{
  const char* element;
  int paths;
  int segments; // of the first path
  bool closed;
  float x0, y0, x1, y1;
};

TEST(SvgGeometry, BasicShapesAndTheirBounds)
{
  // A plain rectangle is four lines, and a rounded one adds four corner curves. Circles and
  // ellipses are four quarter curves. The polygon and the first sub-path of the path count their
  // closing line as a segment. The cubic's peak is 3·0.25·0.5·100 twice, so 37.5 + 37.5 = 75. The
  // quadratic's peak is 2·0.5·0.5·100 = 50.
  const ShapeCase cases[] = {
      {"<rect x='10' y='20' width='30' height='40'/>", 1, 4, true, 10, 20, 40, 60},
      {"<rect x='10' y='20' width='30' height='40' rx='5'/>", 1, 8, true, 10, 20, 40, 60},
      {"<rect width='30' height='40' ry='100'/>", 1, 8, true, 0, 0, 30, 40}, // radii limited to half the sides
      {"<circle cx='50' cy='50' r='10'/>", 1, 4, true, 40, 40, 60, 60},
      {"<ellipse cx='50' cy='50' rx='20' ry='10'/>", 1, 4, true, 30, 40, 70, 60},
      {"<line x1='1' y1='2' x2='11' y2='-3'/>", 1, 1, false, 1, -3, 11, 2},
      {"<polyline points='0,0 10,0 10,10'/>", 1, 2, false, 0, 0, 10, 10},
      {"<polygon points='0 0 10 0 10 10 7'/>", 1, 3, true, 0, 0, 10, 10}, // the odd number is dropped
      {"<path d='M10 10 L20 10 L20 20 Z M30 30 h5 v5 z'/>", 2, 3, true, 10, 10, 35, 35},
      {"<path d='M0 50 A50 50 0 0 1 100 50'/>", 1, 2, false, 0, 0, 100, 50}, // upper half circle
      {"<path d='M0 0 C0 100 100 100 100 0'/>", 1, 1, false, 0, 0, 100, 75}, // extreme at t = 0.5
      {"<path d='M0 0 Q50 100 100 0'/>", 1, 1, false, 0, 0, 100, 50},
  };
  for (const ShapeCase& c : cases)
  {
    SCOPED_TRACE(c.element);
    ImagePtr image = Parse(Doc(c.element));
    ASSERT_NE(image, nullptr);
    // An ASSERT inside the loop returns from the whole test, so the remaining cases are not run
    // after it fails.
    ASSERT_EQ(CountShapes(image.get()), 1);
    const NSVGshape* s = image->shapes;
    EXPECT_EQ(CountPaths(s), c.paths);
    // Each cubic segment adds three points to the shared start point, so the plain rectangle's
    // four segments give 13 points.
    EXPECT_EQ(s->paths->npts, 3 * c.segments + 1);
    EXPECT_EQ(s->paths->closed != 0, c.closed);
    // The bounds cover every sub-path of the shape, so the two-path case reaches 35 through its
    // second square.
    ExpectBounds(s->bounds, c.x0, c.y0, c.x1, c.y1);
  }
}

// Each element here has no area, no drawing command or an overflowing size. The document still
// parses but emits no shape.
TEST(SvgGeometry, ShapesWithoutAreaOrDataDrawNothing)
{
  for (const char* element : {"<rect width='0' height='10'/>", "<rect width='-1' height='10'/>", "<circle r='0'/>",
                              "<ellipse rx='5'/>", "<path d='M10 10'/>", "<path d='M10 10 z'/>", "<path d='L5 5'/>",
                              "<path/>", "<polyline points='5 5'/>", "<rect width='1e999' height='5'/>"})
  {
    SCOPED_TRACE(element);
    ImagePtr image = Parse(Doc(element));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CountShapes(image.get()), 0);
  }
}

TEST(SvgGeometry, RelativeAndAbsoluteCommandsAgree)
{
  // Each pair must give the same points. In "M.5.5" the second number starts at its dot. Exponents
  // may be upper or lower case. In "1110" the two arc flags are read as single digits before the
  // 10.
  const char* pairs[][2] = {
      {"M10 10 L20 10 L20 20 Z", "m10 10 l10 0 l0 10 z"},
      {"M10 10 H30 V40 H10 Z", "M10 10 h20 v30 h-20 z"},
      {"M0 0 C10 0 20 10 20 20 S30 40 40 40", "M0 0 c10 0 20 10 20 20 s10 20 20 20"},
      {"M0 0 Q10 20 20 0 T40 0", "m0 0 q10 20 20 0 t20 0"},
      {"M10 10 A10 20 30 1 0 40 40", "M10 10 a10 20 30 1 0 30 30"},
      {"M10 10 L20 20 30 10", "M10 10 l10 10 10-10"}, // implicit repeats
      {"M10 10 20 20 30 10", "m10 10 10 10 10-10"},   // a move repeats as a line
      {"M0 0 A5 5 0 1 1 10 0", "M0,0a5,5,0,1,1,10,0"},
      {"M0 0 A5 5 0 1 1 10 0", "M0 0A5 5 0 1110 0"}, // flags touching the numbers
      {"M.5.5L1e1 1E1", "M0.5 0.5 L10 10"},
  };
  for (const auto& pair : pairs)
  {
    SCOPED_TRACE(pair[0]);
    ImagePtr a = Parse(Doc(std::string("<path d='") + pair[0] + "'/>"));
    ImagePtr b = Parse(Doc(std::string("<path d='") + pair[1] + "'/>"));
    ASSERT_EQ(CountShapes(a.get()), 1);
    ASSERT_EQ(CountShapes(b.get()), 1);
    const NSVGpath* pa = a->shapes->paths;
    const NSVGpath* pb = b->shapes->paths;
    ASSERT_EQ(pa->npts, pb->npts);
    // pts holds x and y interleaved, so 2 * npts floats are compared. Only the first path of each
    // shape is checked.
    for (int i = 0; i < 2 * pa->npts; ++i)
      EXPECT_NEAR(pa->pts[i], pb->pts[i], 1e-3) << i;
  }
}

TEST(SvgGeometry, ArcsKeepTheirEndPointsAndRadius)
{
  // A full circle drawn as two arcs: every on-curve point is 10 from the centre.
  ImagePtr image = Parse(Doc("<path d='M40 50 A10 10 0 0 0 60 50 A10 10 0 0 0 40 50 Z'/>"));
  ASSERT_EQ(CountShapes(image.get()), 1);
  const NSVGpath* p = image->shapes->paths;
  EXPECT_TRUE(p->closed);
  // Stepping by three visits only on-curve points: the start and each segment end. The control
  // points between them lie off the circle.
  for (int i = 0; i < p->npts; i += 3)
    EXPECT_NEAR(std::hypot(p->pts[2 * i] - 50, p->pts[2 * i + 1] - 50), 10, 1e-3) << i;
  // The final point is the arc's given end point exactly, not a value rebuilt from the curve.
  EXPECT_FLOAT_EQ(p->pts[2 * (p->npts - 1)], 40);
  // The looser tolerance allows for the cubic approximation of the arc.
  ExpectBounds(p->bounds, 40, 40, 60, 60, 1e-2f);
  // Radii too small to reach are scaled up: a half circle of radius 50.
  ImagePtr small = Parse(Doc("<path d='M0 0 A1 1 0 0 1 100 0'/>"));
  ASSERT_EQ(CountShapes(small.get()), 1);
  ExpectBounds(small->shapes->bounds, 0, -50, 100, 0, 1e-2f);
  // A zero radius is a straight line.
  ImagePtr flat = Parse(Doc("<path d='M0 0 A0 5 0 0 1 10 10'/>"));
  ASSERT_EQ(CountShapes(flat.get()), 1);
  // Four points make a single segment.
  EXPECT_EQ(flat->shapes->paths->npts, 4);
}

// The errors are an unknown command letter, an overflowing number, a line missing its y, and an
// arc flag of 2.
TEST(SvgGeometry, PathDataStopsAtTheFirstError)
{
  // What came before the error is kept.
  for (const char* d : {"M0 0 L10 0 L10 10 X 20 20", "M0 0 L10 0 L10 10 L1e999 5", "M0 0 L10 0 L10 10 L5",
                        "M0 0 L10 0 L10 10 A5 5 0 2 0 1 1"})
  {
    SCOPED_TRACE(d);
    ImagePtr image = Parse(Doc(std::string("<path d='") + d + "'/>"));
    ASSERT_EQ(CountShapes(image.get()), 1);
    // The two lines before each error remain: 3 · 2 + 1 = 7 points.
    EXPECT_EQ(image->shapes->paths->npts, 7);
  }
}

TEST(SvgGeometry, DrawingAfterCloseStartsAtTheSubPathStart)
{
  // The close returns the current point from 20,20 to the sub-path start 10,10. So l5 5 opens a
  // second path there, and its first segment ends at 15,15.
  ImagePtr image = Parse(Doc("<path d='M10 10 h10 v10 z l5 5'/>"));
  ASSERT_EQ(CountShapes(image.get()), 1);
  const NSVGpath* second = image->shapes->paths->next;
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(second->pts[0], 10);
  EXPECT_FLOAT_EQ(second->pts[1], 10);
  // pts[6] and pts[7] are point 3, the end of the first segment.
  EXPECT_FLOAT_EQ(second->pts[6], 15);
  EXPECT_FLOAT_EQ(second->pts[7], 15);
}

struct TransformCase
{
  const char* transform;
  float x, y; // where the point (10, 0) lands
};

TEST(SvgGeometry, TransformsApplyToPoints)
{
  // For rotate(90 10 10), the point (10,0) is (0,-10) from the pivot, which turns to (10,0) and
  // lands at 20,10. For the matrix case, x = 1·10 + 3·0 + 5 = 15 and y = 2·10 + 4·0 + 6 = 26. In a
  // list the rightmost transform applies first, so scale then translate gives 25 and translate
  // then scale gives 30. An overflowing argument drops the transform just like a malformed one.
  const TransformCase cases[] = {
      {"translate(5)", 15, 0},
      {"translate(5, 7)", 15, 7},
      {"scale(2)", 20, 0},
      {"scale(2 3)", 20, 0},
      {"rotate(90)", 0, 10},
      {"rotate(90 10 10)", 20, 10},
      {"skewY(45)", 10, 10},
      {"skewX(45)", 10, 0},
      {"matrix(1 2 3 4 5 6)", 15, 26},
      {"translate(5) scale(2)", 25, 0}, // the first is outermost
      {"scale(2),translate(5)", 30, 0},
      {"translate(5) bogus(1)", 10, 0}, // malformed: the whole list is ignored
      {"translate(1e999)", 10, 0},
  };
  for (const TransformCase& c : cases)
  {
    SCOPED_TRACE(c.transform);
    // pts[0] and pts[1] hold the transformed move point.
    ImagePtr image = Parse(Doc(std::string("<g transform='") + c.transform + "'><path d='M10 0 L10 1'/></g>"));
    ASSERT_EQ(CountShapes(image.get()), 1);
    EXPECT_NEAR(image->shapes->paths->pts[0], c.x, 1e-3);
    EXPECT_NEAR(image->shapes->paths->pts[1], c.y, 1e-3);
  }
}

TEST(SvgGeometry, PathsLeavingTheFloatRangeAreDropped)
{
  // 1e10 · 1e30 = 1e40 exceeds float's largest value of about 3.4e38, so only the first path's
  // shape remains. Its max x is 1 · 1e30.
  ImagePtr image = Parse(Doc("<g transform='scale(1e30)'><path d='M0 0 L1 1'/><path d='M0 0 L1e10 1'/></g>"));
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(CountShapes(image.get()), 1);
  EXPECT_NEAR(image->shapes->bounds[2], 1e30f, 1e25f);
}

} // namespace
