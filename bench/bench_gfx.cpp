// Graphics core hot spots: the drop-shadow blur, dirty-rectangle merging, and the frames of the
// product's editor (full, idle and bare) on the headless OpenGL platform.

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "graphics/ShadowBlur.h"
#include "graphics/nanovg/gl/GLLoader.h"
#include "graphics/records/IRECTList.h"
#include "plugin/KorvelGravelstomp.h"
#include "plugin/controls/HVMeter.h"
#include "graphics/platforms/headless/IGuiHeadless.h"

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
    for (int x = 200; x < 600; ++x)
      pixels[size_t((y * w + x) * 4 + 3)] = 255;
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
    for (const IRECT& r : rects)
      list.Add(r);
    list.PixelAlign(1.5f);
    list.Optimize();
    benchmark::DoNotOptimize(list.Size());
  }
}
BENCHMARK(BM_DirtyRectOptimize)->Arg(8)->Arg(32)->Arg(64);

} // namespace

// --- Frames of the product's editor on the headless OpenGL platform ----------------------
//
// The editor at 800 x 400 opened through the plug-in, as the tests open it. Every frame ends
// with glFinish, so the time includes the rendering a software OpenGL does on its own threads.
// The bare frame (clear the window, finish) is the reference the others are read against.

namespace {

using korvel::KorvelGravelstomp;

struct OpenEditor
{
  OpenEditor()
  {
    plug.reset(korvel::MakePlug(plugkit::InstanceInfo{}));
    if (plug->OpenWindow(nullptr))
      gui = static_cast<plugkit::gui::IGuiHeadless*>(plug->GetUI());
    if (gui)
      gui->Tick();
  }
  ~OpenEditor()
  {
    if (plug)
      plug->CloseWindow();
  }
  plugkit::test::TestPlugPtr<KorvelGravelstomp> plug;
  plugkit::gui::IGuiHeadless* gui = nullptr;
};

bool Skip(benchmark::State& state, const OpenEditor& editor)
{
  if (editor.gui)
    return false;
  state.SkipWithError("no OpenGL context");
  return true;
}

void BM_EditorBareFrame(benchmark::State& state)
{
  OpenEditor editor;
  if (Skip(state, editor))
    return;
  editor.gui->ActivateGLContext();
  for (auto _ : state)
  {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, editor.gui->WindowWidth(), editor.gui->WindowHeight());
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
  }
}
BENCHMARK(BM_EditorBareFrame)->Unit(benchmark::kMicrosecond);

void BM_EditorFullFrame(benchmark::State& state)
{
  OpenEditor editor;
  if (Skip(state, editor))
    return;
  for (auto _ : state)
  {
    editor.gui->SetAllControlsDirty();
    editor.gui->Tick();
    glFinish();
  }
}
BENCHMARK(BM_EditorFullFrame)->Unit(benchmark::kMicrosecond);

// What an idle editor draws on every tick: the overdrive LED redrawn and the level meter given
// a level, timed after settle ticks.
void RunIdleTicks(benchmark::State& state, const std::function<double()>& nextLevel, int settle)
{
  OpenEditor editor;
  if (Skip(state, editor))
    return;
  plugkit::gui::IControl* led = editor.gui->GetControlWithTag(korvel::kCtrlTagLED);
  auto* meter = dynamic_cast<korvel::HVMeter*>(editor.gui->GetControlWithTag(korvel::kCtrlTagMeter));
  if (!led || !meter)
  {
    state.SkipWithError("no LED or meter");
    return;
  }
  auto tick = [&] {
    led->SetDirty(false);
    meter->SetLevel(nextLevel());
    editor.gui->Tick();
    glFinish();
  };
  for (int i = 0; i < settle; ++i)
    tick();
  for (auto _ : state)
    tick();
}

// A new meter level on every tick.
void BM_EditorLedAndMeterFrame(benchmark::State& state)
{
  double level = -20.0;
  RunIdleTicks(
      state, [&] { return level = level > -2.0 ? -20.0 : level + 1.0; }, 0);
}
BENCHMARK(BM_EditorLedAndMeterFrame)->Unit(benchmark::kMicrosecond);

// The meter at rest (once its fall and peak hold have ended): the LED and the meter are marked
// and drawn, and draw exactly what they drew on the last tick.
void BM_EditorIdleFrameAtRest(benchmark::State& state)
{
  RunIdleTicks(
      state, [] { return -60.0; }, 300);
}
BENCHMARK(BM_EditorIdleFrameAtRest)->Unit(benchmark::kMicrosecond);

} // namespace
