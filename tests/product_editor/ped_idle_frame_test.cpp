// An idle editor's frame costs what its dirty area covers: only the LED and the meter are
// shaded, the window receives only those areas when it keeps its pixels, and the pixels of such
// a partial frame are those of a full redraw (also where the context lacks a framebuffer copy).
// A tick whose drawing repeats the last one's reaches no OpenGL at all, and leaves the window
// right; a changed value, or a frame the platform asks to render whole, renders again.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <EGL/egl.h>
#endif

#include "graphics/nanovg/gl/GLLoader.h"
#include "plugin/controls/HVMeter.h"
#include "tests/product_editor/ped_fixture.h"

namespace korvel::test {
namespace {

void* LookUpGL(const char* name)
{
#ifdef _WIN32
  PROC p = wglGetProcAddress(name);
  if (p)
    return reinterpret_cast<void*>(p);
  HMODULE gl = GetModuleHandleA("opengl32.dll");
  return gl ? reinterpret_cast<void*>(GetProcAddress(gl, name)) : nullptr;
#else
  return reinterpret_cast<void*>(eglGetProcAddress(name));
#endif
}

// Counts the fragments that OpenGL shades between Begin and End (an occlusion query): what a
// frame costs a software renderer, independent of how fast the machine is.
class ShadedSamples
{
public:
  ShadedSamples()
  {
    mGen = reinterpret_cast<PFNGLGENQUERIESPROC>(LookUpGL("glGenQueries"));
    mBegin = reinterpret_cast<PFNGLBEGINQUERYPROC>(LookUpGL("glBeginQuery"));
    mEnd = reinterpret_cast<PFNGLENDQUERYPROC>(LookUpGL("glEndQuery"));
    mResult = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(LookUpGL("glGetQueryObjectuiv"));
    mDelete = reinterpret_cast<PFNGLDELETEQUERIESPROC>(LookUpGL("glDeleteQueries"));
  }
  bool Available() const { return mGen && mBegin && mEnd && mResult && mDelete; }
  void Begin()
  {
    mGen(1, &mQuery);
    mBegin(GL_SAMPLES_PASSED, mQuery);
  }
  GLuint End()
  {
    mEnd(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    mResult(mQuery, GL_QUERY_RESULT, &samples);
    mDelete(1, &mQuery);
    return samples;
  }

private:
  PFNGLGENQUERIESPROC mGen = nullptr;
  PFNGLBEGINQUERYPROC mBegin = nullptr;
  PFNGLENDQUERYPROC mEnd = nullptr;
  PFNGLGETQUERYOBJECTUIVPROC mResult = nullptr;
  PFNGLDELETEQUERIESPROC mDelete = nullptr;
  GLuint mQuery = 0;
};

// Counts pixels whose channels differ by more than tolerance.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance = 0)
{
  if (a.size() != b.size())
    return -1;
  int count = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4)
  {
    bool differs = false;
    for (size_t c = 0; c < 4; ++c)
      differs = differs || std::abs(int(a[i + c]) - int(b[i + c])) > tolerance;
    count += differs;
  }
  return count;
}

class IdleFrame : public EditorFixture
{
protected:
  // What the idle handler does on every tick while the editor is open and nothing else moves:
  // the LED is redrawn and the meter takes a new level.
  void IdleChange(double levelDB)
  {
    IControl* led = gui->GetControlWithTag(kCtrlTagLED);
    auto* meter = dynamic_cast<HVMeter*>(gui->GetControlWithTag(kCtrlTagMeter));
    ASSERT_NE(led, nullptr);
    ASSERT_NE(meter, nullptr);
    led->SetDirty(false);
    meter->SetLevel(levelDB);
  }
  // Idle ticks with the meter held at one level, until its fall and peak hold have ended: from
  // then on every idle tick draws exactly what the last one drew.
  void IdleAtRest()
  {
    for (int i = 0; i < 300; ++i)
    {
      IdleChange(-60.0);
      Frame();
    }
  }
  // A change of a knob, the LED and the meter drawn as a partial frame must leave the window
  // as a full redraw of the same state does.
  void ExpectPartialFrameEqualsFullRedraw()
  {
    // The meter at rest at the bottom, so that its rise to the new level is complete in one
    // frame and a second drawing shows the same.
    auto* meter = dynamic_cast<HVMeter*>(gui->GetControlWithTag(kCtrlTagMeter));
    ASSERT_NE(meter, nullptr);
    for (int i = 0; i < 300; ++i)
    {
      meter->SetLevel(-24.0);
      Frame();
    }
    IControl* drive = nullptr;
    gui->ForMatchingControls(kParamPedalDrive, [&](IControl* c) { drive = c; });
    ASSERT_NE(drive, nullptr);
    drive->SetValue(0.8);
    drive->SetDirty(false);
    IdleChange(-3.0);
    IRECTList drawn;
    ASSERT_TRUE(gui->Tick(&drawn));
    ASSERT_GE(drawn.Size(), 2) << "the knob, the LED and the meter are separate areas";
    const std::vector<uint8_t> partial = gui->ReadWindow();
    gui->SetAllControlsDirty();
    ASSERT_TRUE(gui->Tick());
    const std::vector<uint8_t> full = gui->ReadWindow();
    EXPECT_EQ(DifferingPixels(partial, full), 0);
  }
};

TEST_F(IdleFrame, ShadesOnlyTheDirtyAreas)
{
  ShadedSamples samples;
  ASSERT_TRUE(samples.Available());
  Frame();
  IdleChange(-6.0);
  gui->ActivateGLContext();
  samples.Begin();
  IRECTList drawn;
  ASSERT_TRUE(gui->Tick(&drawn));
  const GLuint shaded = samples.End();

  double dirtyPixels = 0.0;
  const double s = gui->GetTotalScale();
  for (int i = 0; i < drawn.Size(); ++i)
    dirtyPixels += drawn.Get(i).W() * drawn.Get(i).H() * s * s;
  const double windowPixels = double(gui->WindowWidth()) * gui->WindowHeight();
  ASSERT_GT(dirtyPixels, 0.0);
  EXPECT_LT(dirtyPixels, windowPixels / 50.0) << "only the LED and the meter are dirty";
  // Each dirty pixel is shaded a few times (the background, the meter's zones and cover, the
  // LED's shapes); nothing outside the dirty areas is.
  EXPECT_LE(shaded, 24.0 * dirtyPixels) << "dirty pixels: " << dirtyPixels;
  EXPECT_LT(shaded, windowPixels / 10.0);
}

TEST_F(IdleFrame, WindowThatKeepsItsPixelsReceivesOnlyTheDirtyAreas)
{
  // The headless window is single-buffered where the platform offers it (EGL): it keeps what a
  // frame does not write. The Windows build's offscreen window is a double-buffered WGL one.
  if (!gui->WindowKeepsPixels())
    GTEST_SKIP() << "the offscreen window here is double-buffered";
  Frame();
  // A mark in the window's top-left corner, far from the LED and the meter.
  gui->ActivateGLContext();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, gui->WindowHeight() - 8, 8, 8);
  glClearColor(1.f, 0.f, 1.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  IdleChange(-6.0);
  ASSERT_TRUE(gui->Tick());
  const std::vector<uint8_t> window = gui->ReadWindow();
  const plugkit::gui::test::Pixel mark = plugkit::gui::test::PixelAt(window, gui->WindowWidth(), 3, 3);
  EXPECT_EQ(mark.r, 255);
  EXPECT_EQ(mark.g, 0);
  EXPECT_EQ(mark.b, 255);

  // A full redraw (here after the scale changed) replaces the whole window again.
  gui->SetScales(1.25f, 1.f);
  ASSERT_TRUE(gui->Tick());
  const std::vector<uint8_t> scaled = gui->ReadWindow();
  const plugkit::gui::test::Pixel after = plugkit::gui::test::PixelAt(scaled, gui->WindowWidth(), 3, 3);
  EXPECT_FALSE(after.r == 255 && after.g == 0 && after.b == 255);
}

TEST_F(IdleFrame, RepeatedDrawingReachesNoGLAndAChangedValueDoes)
{
  ShadedSamples samples;
  ASSERT_TRUE(samples.Available());
  IdleAtRest();
  const uint64_t calls = gui->RenderedDrawCalls();
  const uint64_t skipped = gui->RepeatedAreasSkipped();
  IdleChange(-60.0);
  gui->ActivateGLContext();
  samples.Begin();
  IRECTList drawn;
  ASSERT_TRUE(gui->Tick(&drawn)) << "the LED and the meter are still marked and drawn";
  const GLuint shaded = samples.End();
  EXPECT_GE(drawn.Size(), 2);
  EXPECT_EQ(gui->RenderedDrawCalls(), calls);
  EXPECT_EQ(gui->RepeatedAreasSkipped(), skipped + static_cast<uint64_t>(drawn.Size()));
  EXPECT_EQ(shaded, 0u);
  EXPECT_FALSE(gui->FrameChangedWindow());

  // A new level changes the meter's drawing: that area reaches OpenGL again.
  IdleChange(-3.0);
  samples.Begin();
  ASSERT_TRUE(gui->Tick());
  EXPECT_GT(samples.End(), 0u);
  EXPECT_GT(gui->RenderedDrawCalls(), calls);
  EXPECT_TRUE(gui->FrameChangedWindow());
}

TEST_F(IdleFrame, SkippedFramesLeaveTheWindowRightAndAWholeRenderRepairsIt)
{
  IdleAtRest();
  gui->SetAllControlsDirty();
  ASSERT_TRUE(gui->Tick());
  const std::vector<uint8_t> full = gui->ReadWindow();
  for (int i = 0; i < 10; ++i)
  {
    IdleChange(-60.0);
    Frame();
  }
  EXPECT_EQ(DifferingPixels(gui->ReadWindow(), full), 0);

  // Something draws over the window (the platform reports it as exposed): the next frame,
  // though it draws what the last ones drew, renders and presents the whole editor again.
  gui->ActivateGLContext();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(1.f, 0.f, 1.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_GT(DifferingPixels(gui->ReadWindow(), full), 0);
  gui->RenderNextFrameWhole();
  gui->SetAllControlsDirty();
  ASSERT_TRUE(gui->Tick());
  EXPECT_TRUE(gui->FrameChangedWindow());
  EXPECT_EQ(DifferingPixels(gui->ReadWindow(), full), 0);
}

TEST_F(IdleFrame, PartialFrameEqualsFullRedraw)
{
  Frame();
  ExpectPartialFrameEqualsFullRedraw();
  // Once more at a fractional scale, where areas round outwards to whole device pixels.
  gui->SetScales(1.25f, 1.5f);
  Frame();
  ExpectPartialFrameEqualsFullRedraw();
}

// A context without a framebuffer copy presents the whole frame by drawing it.
void* LookUpWithoutBlit(const char* name)
{
  if (std::strstr(name, "BlitFramebuffer"))
    return nullptr;
  return LookUpGL(name);
}

class IdleFrameWithoutBlit : public IdleFrame
{
protected:
  void SetUp() override
  {
    plugkitSetGLLookUp(&LookUpWithoutBlit);
    IdleFrame::SetUp();
  }
  void TearDown() override
  {
    IdleFrame::TearDown();
    plugkitSetGLLookUp(nullptr);
  }
};

TEST_F(IdleFrameWithoutBlit, PartialFrameEqualsFullRedraw)
{
  ASSERT_EQ(glBlitFramebuffer, nullptr);
  Frame();
  ExpectPartialFrameEqualsFullRedraw();
}

} // namespace
} // namespace korvel::test
