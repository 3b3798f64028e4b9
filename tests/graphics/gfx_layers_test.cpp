// Layers on the recording backend and the shadow blur against an
// independent reference.

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/IGui.h"
#include "graphics/ShadowBlur.h"
#include "tests/graphics/support_controls.h"
#include "tests/graphics/support_recording.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

// The expected bounds fit a total scale of 1.5: the left edge 10.2 becomes device 15.3, floored to
// 15, which is 10 again; the right edge 20.2 becomes 30.3, ceiled to 31, which is 20.666.
TEST(Layers, StartLayerAlignsToDevicePixels)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg, 100, 100, 60, 1.5f);
  g.StartLayer(nullptr, IRECT(10.2f, 0.f, 20.2f, 10.f));
  ILayerPtr layer = g.EndLayer();
  ASSERT_TRUE(layer);
  EXPECT_FLOAT_EQ(layer->Bounds().L, 10.f);
  EXPECT_FLOAT_EQ(layer->Bounds().R, 20.666666f);
  EXPECT_EQ(layer->GetAPIBitmap()->GetWidth(), 17);
  EXPECT_EQ(layer->GetAPIBitmap()->GetHeight(), 15);
  // EndLayer pops the layer it returns, so nothing is left on the stack.
  EXPECT_EQ(g.NLayers(), 0);
}

TEST(Layers, PoppingAnEmptyStackStillResetsTheTarget)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg, 100, 100);
  g.PathTransformTranslate(5, 5);
  g.PathMoveTo(1, 1);
  // With no layer pushed, both pops return null, yet the translation and the path started before
  // them are still cleared.
  EXPECT_EQ(g.EndLayer(), nullptr);
  EXPECT_EQ(g.PopLayer(), nullptr);
  EXPECT_TRUE(g.GetTransform() == IMatrix());
  EXPECT_TRUE(g.path.empty());
}

TEST(Layers, ValidityFollowsOwnerAndScales)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg, 100, 100);
  TestKnob* owner = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(10, 10, 20, 20))));
  g.StartLayer(owner, owner->GetRECT());
  ILayerPtr layer = g.EndLayer();
  EXPECT_TRUE(g.IsLayerValid(layer));
  // A quarter-unit move of the owner is enough to invalidate its layer, and the later query shows
  // the mark is not cleared by being read.
  owner->MoveTo(10.25f, 10.f);
  EXPECT_FALSE(g.IsLayerValid(layer));
  EXPECT_FALSE(g.IsLayerValid(layer)) << "the mark stays";

  g.StartLayer(owner, owner->GetRECT());
  layer = g.EndLayer();
  EXPECT_TRUE(g.IsLayerValid(layer));
  // The layer was made at draw scale 1, so a resize to 1.25 makes it stale even though the size is
  // unchanged.
  g.Resize(100, 100, 1.25f, true);
  EXPECT_FALSE(g.IsLayerValid(layer)) << "made at draw scale 1";

  ILayerPtr none;
  EXPECT_FALSE(g.IsLayerValid(none));
}

TEST(Layers, KeptLayersArePushedAgainAndHandedBack)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg, 100, 100);
  g.StartLayer(nullptr, IRECT(0, 0, 10, 10));
  ILayerPtr kept = g.EndLayer();
  ILayer* raw = kept.get();
  // PushKeptLayer moves the layer out of the pointer and back onto the stack, so the next EndLayer
  // hands back the same object.
  g.PushKeptLayer(kept);
  EXPECT_FALSE(kept);
  EXPECT_EQ(g.NLayers(), 1);
  kept = g.EndLayer();
  EXPECT_EQ(kept.get(), raw);
  ILayerPtr empty;
  // Pushing an empty pointer adds nothing to the stack.
  g.PushKeptLayer(empty);
  EXPECT_EQ(g.NLayers(), 0);
}

// The reference: a plain two-dimensional loop over a top-down alpha grid,
// horizontal then vertical, integer division by the kernel's sum after each.
std::vector<int> ReferenceBlur(const std::vector<int>& alpha, int w, int h, float radius)
{
  // Worked example for radius 3: s is 4 and k is 4, and the weights round exp(-i*i*4.5/16)*255 to
  // 255, 192, 83 and 20, so norm is 255+2*(192+83+20) = 845.
  const float s = std::max(radius + 1.f, 1.f);
  const int k = static_cast<int>(std::ceil(s));
  std::vector<int> weight(static_cast<size_t>(k));
  for (int i = 0; i < k; ++i)
    weight[static_cast<size_t>(i)] = static_cast<int>(std::lround(std::exp(-float(i * i) * 4.5f / (s * s)) * 255.f));
  int norm = weight[0];
  for (int i = 1; i < k; ++i)
    norm += 2 * weight[static_cast<size_t>(i)];
  auto blur = [&](const std::vector<int>& in, bool horizontal) {
    std::vector<int> out(in.size());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
      {
        long sum = 0;
        // Taps that fall outside the grid are skipped, but norm stays the full kernel sum, so
        // pixels near the edges come out darker.
        for (int t = -(k - 1); t <= k - 1; ++t)
        {
          const int xx = horizontal ? x + t : x, yy = horizontal ? y : y + t;
          if (xx < 0 || xx >= w || yy < 0 || yy >= h)
            continue;
          sum += long(in[size_t(yy * w + xx)]) * weight[size_t(std::abs(t))];
        }
        // Integer division truncates, and the horizontal pass's truncated bytes are what the
        // vertical pass reads, so the tested blur must round the same way.
        out[size_t(y * w + x)] = std::min(255, int(sum / norm));
      }
    return out;
  };
  return blur(blur(alpha, true), false);
}

TEST(ShadowBlur, MatchesTheReferenceWithRowsEitherWay)
{
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  struct Case
  {
    int w, h;
    float radius;
  } cases[] = {{9, 7, 0.f},  {20, 12, 3.f}, {33, 5, 6.5f}, {3, 40, 10.f},
               {2, 2, 25.f}, {1, 9, 4.f},   {90, 30, 2.f}, {64, 64, 5.5f}};
  for (const Case& c : cases)
  {
    for (bool flipped : {false, true})
    {
      // Alpha is tested both as the last byte and as the first byte of each pixel.
      for (int alphaIndex : {3, 0})
      {
        // Noise, or flat blocks with noisy edges (the blur takes a shortcut
        // over flat windows, which must give the same result).
        std::vector<int> alpha(size_t(c.w * c.h));
        const bool blocky = alphaIndex == 0;
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x)
            alpha[size_t(y * c.w + x)] =
                !blocky ? byte(rng) : ((x / 7 + y / 5) % 2 ? 255 : (x % 7 == 0 ? byte(rng) : 0));
        // Store top-down or bottom-up; colour bytes get a marker.
        std::vector<uint8_t> rgba(size_t(c.w * c.h * 4), 0x5A);
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x)
          {
            // When flipped, grid row y is stored at row h-1-y, as a bottom-up backend keeps it.
            const int storedRow = flipped ? c.h - 1 - y : y;
            rgba[size_t((storedRow * c.w + x) * 4 + alphaIndex)] = uint8_t(alpha[size_t(y * c.w + x)]);
          }
        BlurAlpha(rgba.data(), c.w, c.h, alphaIndex, flipped, MakeBlurKernel(c.radius));
        const std::vector<int> want = ReferenceBlur(alpha, c.w, c.h, c.radius);
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x)
          {
            // The result is top row first whatever the backend's order.
            const size_t at = size_t((y * c.w + x) * 4);
            ASSERT_EQ(rgba[at + size_t(alphaIndex)], want[size_t(y * c.w + x)])
                << c.w << "x" << c.h << " r" << c.radius << " flipped " << flipped << " at " << x << "," << y;
            for (int ch = 0; ch < 4; ++ch)
            {
              if (ch == alphaIndex)
                continue;
              ASSERT_EQ(rgba[at + size_t(ch)], 0x5A);
            }
          }
      }
    }
  }
}

TEST(ShadowBlur, KernelShapes)
{
  // Radius 0 gives s = 1 and so a single tap of weight 255, which divides out to the unchanged
  // alpha.
  const BlurKernel none = MakeBlurKernel(0.f);
  ASSERT_EQ(none.Size(), 1);
  EXPECT_EQ(none.weights[0], 255);
  EXPECT_EQ(none.norm, 255u);
  // An infinite radius still yields a finite kernel of more than one tap.
  const BlurKernel k = MakeBlurKernel(std::numeric_limits<float>::infinity());
  EXPECT_GT(k.Size(), 1) << "capped, not undefined";
  EXPECT_EQ(MakeBlurKernel(std::nanf("")).Size(), 1);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
