// Hostile documents: truncated, deeply nested, with long reference chains and
// numbers out of range. The parser must stay inside the text and give a sound
// record or none.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "svg_test_util.h"

using namespace svgtest;

namespace {

// Every path holds finite points, 3k + 1 of them, inside its bounds.
void ExpectSound(const NSVGimage* image)
{
  // No image is an accepted outcome; only an image that exists must be sound.
  if (!image)
    return;
  EXPECT_TRUE(image->width > 0 && std::isfinite(image->width));
  EXPECT_TRUE(image->height > 0 && std::isfinite(image->height));
  for (const NSVGshape* s = image->shapes; s; s = s->next)
  {
    // A shape is only emitted with at least one path.
    ASSERT_NE(s->paths, nullptr);
    EXPECT_TRUE(std::isfinite(s->strokeWidth));
    for (const NSVGpath* p = s->paths; p; p = p->next)
    {
      // At least one cubic is required: a start point plus three points per segment.
      ASSERT_GE(p->npts, 4);
      ASSERT_EQ((p->npts - 1) % 3, 0);
      for (int i = 0; i < p->npts; ++i)
      {
        const float x = p->pts[2 * i], y = p->pts[2 * i + 1];
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
        // Control points may lie outside the curve's bounds; end points may not.
        if (i % 3 == 0)
        {
          // Only on-curve x values are checked against the path bounds. The 1e-3 tolerance grows
          // with |x|, so huge coordinates are compared relatively.
          EXPECT_GE(x, p->bounds[0] - 1e-3f * (1 + std::fabs(x)));
          EXPECT_LE(x, p->bounds[2] + 1e-3f * (1 + std::fabs(x)));
        }
      }
    }
    // A gradient paint must carry its gradient and at least two stops.
    for (const NSVGpaint* paint : {&s->fill, &s->stroke})
      if (paint->type == NSVG_PAINT_LINEAR_GRADIENT || paint->type == NSVG_PAINT_RADIAL_GRADIENT)
      {
        ASSERT_NE(paint->gradient, nullptr);
        EXPECT_GE(paint->gradient->nstops, 2);
      }
  }
}

// A document that touches most features once: a declaration and comment, a unit width with a
// viewBox, gradients linked by href, a transformed and styled group, and every shape kind and path
// command family. It yields 8 shapes.
const char* kCorpus =
    "<?xml version='1.0'?><!-- artwork --><svg xmlns='http://www.w3.org/2000/svg' "
    "xmlns:xlink='http://www.w3.org/1999/xlink' width='64mm' height='32' viewBox='0 0 128 64'>"
    "<defs><linearGradient id='a' x1='0' y1='0' x2='0' y2='1'><stop offset='0' stop-color='#fff'/>"
    "<stop offset='1' style='stop-color:rgb(10,20,30);stop-opacity:.5'/></linearGradient>"
    "<radialGradient id='b' xlink:href='#a' cx='.5' cy='.5' r='.5' gradientTransform='rotate(30 .5 .5)'/></defs>"
    "<g transform='translate(4 4) scale(1.5)' opacity='0.9' style='fill:url(#b);stroke:#123'>"
    "<path d='M10 10h20v20H10zM15 15l5 5-5 5z' fill-rule='evenodd' stroke-dasharray='2 1'/>"
    "<rect x='40' y='5' width='20' height='10' rx='3'/><circle cx='10' cy='40' r='6' fill='url(#a)'/>"
    "<ellipse cx='30' cy='40' rx='8' ry='4'/><line x1='0' y1='0' x2='50' y2='50' stroke-linecap='round'/>"
    "<polyline points='1,2 3,4 5,6'/><polygon points='60 0 70 10 60 20'/>"
    "<path d='M70 40c0 5 5 10 10 10s10-5 10-10q5-5 10 0t10 0a5 8 30 1 0 10 10'/></g></svg>";

TEST(SvgHostile, TheCorpusDocumentParses)
{
  ImagePtr image = Parse(kCorpus);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CountShapes(image.get()), 8);
  ExpectSound(image.get());
}

// Parses every prefix of the corpus, from the empty string up to the whole text.
TEST(SvgHostile, TruncationAtEveryByte)
{
  const std::string text = kCorpus;
  for (size_t n = 0; n <= text.size(); ++n)
  {
    const std::string cut = text.substr(0, n);
    ImagePtr image = Parse(cut);
    ExpectSound(image.get());
    // ASSERTs inside ExpectSound only leave that call, so the loop checks for failure itself. It
    // stops at the first bad cut and reports that cut's length.
    if (::testing::Test::HasFailure())
    {
      ADD_FAILURE() << "cut at " << n;
      return;
    }
  }
}

TEST(SvgHostile, DeepNestingIsSkippedBeyondTheLimit)
{
  // This nests far deeper than the parser allows, so the inner rect lies beyond the limit.
  const int depth = 100000;
  std::string text = "<svg width='10' height='10'>";
  for (int i = 0; i < depth; ++i)
    text += "<g>";
  text += "<rect width='1' height='1'/>";
  for (int i = 0; i < depth; ++i)
    text += "</g>";
  text += "<rect width='2' height='2'/></svg>";
  ImagePtr image = Parse(text);
  ASSERT_NE(image, nullptr);
  // The deep rect is skipped; the one after the nesting is read again.
  ASSERT_EQ(CountShapes(image.get()), 1);
  // A max x of 2 shows that the remaining shape is the second rect.
  EXPECT_FLOAT_EQ(image->shapes->bounds[2], 2);
  // skipped counts the content that was left out.
  EXPECT_GT(image->skipped, 0);
}

// The chain runs from g4999 back through href links to g0, the only gradient with stops. Every
// rect references the far end, yet all 2000 shapes must still be made.
TEST(SvgHostile, LongHrefChainsAndManyReferencesStayBounded)
{
  std::string text = "<svg width='10' height='10'><linearGradient id='g0'><stop/><stop offset='1'/></linearGradient>";
  const int chain = 5000;
  for (int i = 1; i < chain; ++i)
    text += "<linearGradient id='g" + std::to_string(i) + "' href='#g" + std::to_string(i - 1) + "'/>";
  for (int i = 0; i < 2000; ++i)
    text += "<rect width='1' height='1' fill='url(#g" + std::to_string(chain - 1) + ")'/>";
  for (int i = 0; i < 200; ++i)
    text += "<stop offset='1'/>"; // stray stops outside a gradient
  text += "</svg>";
  ImagePtr image = Parse(text);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(CountShapes(image.get()), 2000);
  // The chain is longer than the references followed: no stops reached.
  EXPECT_EQ(image->shapes->fill.type, NSVG_PAINT_NONE);
  ExpectSound(image.get());
}

// Stops with offsets rising from 0 to 0.999 are cut down to 64.
TEST(SvgHostile, ManyStopsAreCapped)
{
  std::string text = "<svg width='10' height='10'><linearGradient id='g'>";
  for (int i = 0; i < 1000; ++i)
    text += "<stop offset='" + std::to_string(i / 1000.0) + "'/>";
  text += "</linearGradient><rect width='1' height='1' fill='url(#g)'/></svg>";
  ImagePtr image = Parse(text);
  ASSERT_EQ(CountShapes(image.get()), 1);
  ASSERT_EQ(image->shapes->fill.type, NSVG_PAINT_LINEAR_GRADIENT);
  EXPECT_EQ(image->shapes->fill.gradient->nstops, 64);
}

// Each text is unterminated, malformed or holds numbers near the float limits. No shape count is
// required, only soundness.
TEST(SvgHostile, MalformedMarkupEndsQuietly)
{
  for (const char* text :
       {"<svg width='10' height='10'><rect width='5' height='5", "<svg width='10' height='10'><rect width='5",
        "<svg width='10' height='10'><!-- open", "<svg width='10' height='10'><!DOCTYPE [ '",
        "<svg width='10' height='10'></g></g><rect width='1' height='1'/>",
        "<svg width='10' height='10'><rect width=5 height=5/><<>></ ><rect = '1'/>",
        "<svg width='10' height='10'><path d='M1e38 1e38 L-1e38 -1e38 C1e38 0 0 1e38 3e38 3e38'/></svg>",
        "<svg width='10' height='10'><g transform='scale(1e-45)'><rect width='1' height='1'/></g></svg>",
        "<svg width='10' height='10'><path d='M0 0 A1e-30 1e30 1e30 1 1 1e30 1e-30'/></svg>"})
  {
    SCOPED_TRACE(text);
    ImagePtr image = Parse(text);
    ExpectSound(image.get());
  }
}

} // namespace
