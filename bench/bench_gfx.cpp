// Graphics core hot spots: the drop-shadow blur and dirty-rectangle merging.

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "graphics/ShadowBlur.h"
#include "graphics/records/IRECTList.h"

namespace {

using plugkit::gui::BlurAlpha;
using plugkit::gui::IRECT;
using plugkit::gui::IRECTList;
using plugkit::gui::MakeBlurKernel;

// An 800 x 400 pixel layer (the product's editor at scale 1) with a filled
// shape, blurred at the given radius in pixels.
void BM_ShadowBlur(benchmark::State& state)
{
  const int w = 800, h = 400;
  std::vector<uint8_t> pixels(size_t(w * h * 4), 0);
  for (int y = 100; y < 300; ++y)
    for (int x = 200; x < 600; ++x) pixels[size_t((y * w + x) * 4 + 3)] = 255;
  const auto kernel = MakeBlurKernel(float(state.range(0)));
  for (auto _ : state)
  {
    std::vector<uint8_t> copy = pixels;
    BlurAlpha(copy.data(), w, h, 3, false, kernel);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_ShadowBlur)->Arg(2)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

// Merging the dirty rectangles of n controls scattered over the editor.
void BM_DirtyRectOptimize(benchmark::State& state)
{
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(0.f, 760.f), size(10.f, 80.f);
  std::vector<IRECT> rects;
  for (int i = 0; i < state.range(0); ++i)
  {
    const float x = pos(rng), y = pos(rng) / 2.f;
    rects.push_back(IRECT(x, y, x + size(rng), y + size(rng)));
  }
  for (auto _ : state)
  {
    IRECTList list;
    for (const IRECT& r : rects) list.Add(r);
    list.PixelAlign(1.5f);
    list.Optimize();
    benchmark::DoNotOptimize(list.Size());
  }
}
BENCHMARK(BM_DirtyRectOptimize)->Arg(8)->Arg(32)->Arg(64);

} // namespace
