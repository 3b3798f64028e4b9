// The editor's pixels at screen scales 1 and 2: probes of what the controls show, a tolerant
// whole-frame match with a committed reference, and the pictures a person looks at.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include "plugin/controls/HVMeter.h"
#include "tests/product_editor/ped_fixture.h"

namespace korvel::test {
namespace {

using plugkit::gui::test::OutputPath;
using plugkit::gui::test::Pixel;
using plugkit::gui::test::PixelAt;
using plugkit::gui::test::WritePNG;

struct Shot
{
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  float scale = 1.f;
  // A pixel at editor coordinates.
  Pixel At(float x, float y) const
  {
    return PixelAt(rgba, w, static_cast<int>(x * scale), static_cast<int>(y * scale));
  }
};

class EditorPixels : public EditorFixture
{
protected:
  Shot Grab()
  {
    gui->SetAllControlsDirty();
    Frame();
    Shot f;
    f.rgba = gui->ReadWindow();
    f.w = gui->WindowWidth();
    f.h = gui->WindowHeight();
    f.scale = static_cast<float>(f.w) / 800.f;
    return f;
  }
};

int Diff(const Pixel& a, const Pixel& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

bool IsAmberish(const Pixel& p) { return p.r > p.b + 40 && p.g > p.b + 20; }

TEST_F(EditorPixels, ProbesAtScaleOne)
{
  const auto on = Grab();
  ASSERT_EQ(on.w, 800);
  ASSERT_EQ(on.h, 400);
  EXPECT_TRUE(WritePNG(OutputPath("editor-1x.png"), on.rgba, on.w, on.h));

  // The resize handle's lower-right half is amber over the background; its upper-left is not.
  EXPECT_TRUE(IsAmberish(on.At(797, 397))) << on.At(797, 397).r;

  // Meter: a level of -3 dB shows green at the bottom and red near the top; after silence the
  // cover falls over the zones again.
  auto* meter = dynamic_cast<HVMeter*>(gui->GetControlWithTag(kCtrlTagMeter));
  meter->SetLevel(-3.0);
  const auto lit = Grab();
  const Pixel low = lit.At(752, 85);
  const Pixel high = lit.At(752, 46);
  EXPECT_GT(low.g, low.r + 60) << "green zone at the bottom";
  EXPECT_GT(high.r, high.g + 60) << "red zone near the top";
  meter->SetLevel(-24.0);
  for (int i = 0; i < 240; ++i)
    Frame();
  const auto fallen = Grab();
  EXPECT_GT(Diff(high, fallen.At(752, 46)), 60) << "covered after the fall";

  // The LED: shown while the pedal is on, gone at the next idle tick after it is switched off.
  const Pixel ledOn = lit.At(96, 26);
  plug->GetParam(kParamPedalEnabled)->Set(0.0);
  plug->IdleTick();
  const auto ledOffFrame = Grab();
  EXPECT_GT(Diff(ledOn, ledOffFrame.At(96, 26)), 40);

  // Knob pointer at both ends: the frame inside the drive knob changes between them.
  IControl* drive = nullptr;
  gui->ForMatchingControls(kParamPedalDrive, [&](IControl* c) { drive = c; });
  ASSERT_NE(drive, nullptr);
  drive->SetValue(0.0);
  const auto low0 = Grab();
  drive->SetValue(1.0);
  const auto high1 = Grab();
  int changed = 0;
  for (int y = 36; y < 81; ++y)
    for (int x = 21; x < 66; ++x)
      changed += Diff(low0.At(x, y), high1.At(x, y)) > 60;
  EXPECT_GT(changed, 20);
  int outside = 0;
  for (int y = 30; y < 87; ++y)
    for (int x = 15; x < 72; ++x)
      if (x < 21 || x >= 66 || y < 36 || y >= 81)
        outside += Diff(low0.At(x, y), high1.At(x, y)) > 8;
  EXPECT_EQ(outside, 0) << "the knob draws only inside its rectangle";
}

TEST_F(EditorPixels, CaptionTextStaysInItsBox)
{
  const auto before = Grab();
  plug->GetParam(kParamMixerGain)->Set(-88.8);
  plug->SendParameterValueToUI(kParamMixerGain, plug->GetParam(kParamMixerGain)->GetNormalized(), true);
  const auto after = Grab();
  int inside = 0, outside = 0;
  for (int y = 44; y < 86; ++y)
    for (int x = 660; x < 730; ++x)
    {
      const bool in = x >= 671 && x < 719 && y >= 54 && y < 76;
      const bool diff = Diff(before.At(x, y), after.At(x, y)) > 30;
      (in ? inside : outside) += diff;
    }
  EXPECT_GT(inside, 10);
  EXPECT_EQ(outside, 0);
}

TEST_F(EditorPixels, PedalAndSyncOffForAPerson)
{
  Click(96, 272);
  Click(740, 139);
  plug->IdleTick();
  Frame(200);
  const auto f = Grab();
  EXPECT_TRUE(WritePNG(OutputPath("editor-pedal-sync-off.png"), f.rgba, f.w, f.h));
}

TEST_F(EditorPixels, CornerDragToScaleTwoAsksTheHostAndReopensAtTwice)
{
  plug->ClearRecordings();
  gui->OnMouseDown({IMouseInfo(790, 390, kLeftMod)});
  gui->OnMouseDrag({IMouseInfo(1590, 790, kLeftMod, 800, 400)});
  gui->OnMouseUp({IMouseInfo(1590, 790, kLeftMod)});
  bool asked = false;
  for (const auto& e : plug->mHostEvents)
    if (e.kind == plugkit::test::HostEvent::kResize && e.index == 1600 && e.value == 800)
      asked = true;
  EXPECT_TRUE(asked);
  plug->CloseWindow();
  ASSERT_NE(plug->OpenWindow(nullptr), nullptr);
  gui = static_cast<ProductTestGui*>(plug->GetUI());
  EXPECT_FLOAT_EQ(gui->GetDrawScale(), 2.f);
  const auto f = Grab();
  ASSERT_EQ(f.w, 1600);
  ASSERT_EQ(f.h, 800);
  EXPECT_TRUE(WritePNG(OutputPath("editor-2x.png"), f.rgba, f.w, f.h));
  EXPECT_TRUE(IsAmberish(f.At(797, 397)));
}

TEST_F(EditorPixels, ScreenScaleTwoMatchesScaleOne)
{
  const auto one = Grab();
  gui->SetScales(1.f, 2.f);
  const auto two = Grab();
  ASSERT_EQ(two.w, 1600);
  // Each editor pixel at scale 1 against the mean of its four device pixels at scale 2.
  long total = 0;
  int n = 0;
  for (int y = 1; y < 399; y += 2)
    for (int x = 1; x < 799; x += 2)
    {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
        {
          const Pixel p = PixelAt(two.rgba, two.w, 2 * x + dx, 2 * y + dy);
          r += p.r;
          g += p.g;
          b += p.b;
        }
      total += Diff(one.At(static_cast<float>(x), static_cast<float>(y)), Pixel{r / 4, g / 4, b / 4, 255});
      ++n;
    }
  EXPECT_LT(static_cast<double>(total) / n, 12.0);
}

TEST_F(EditorPixels, MatchesTheCommittedReference)
{
  const auto f = Grab();
  const std::string ref = std::string(PLUGKIT_SOURCE_DIR) + "/tests/product_editor/data/editor-1x-reference.png";
  int w = 0, h = 0, comp = 0;
  unsigned char* data = stbi_load(ref.c_str(), &w, &h, &comp, 4);
  ASSERT_NE(data, nullptr) << ref;
  ASSERT_EQ(w, f.w);
  ASSERT_EQ(h, f.h);
  long total = 0;
  int bad = 0;
  for (int i = 0; i < w * h; ++i)
  {
    const int d = std::abs(data[i * 4] - f.rgba[i * 4]) + std::abs(data[i * 4 + 1] - f.rgba[i * 4 + 1]) +
        std::abs(data[i * 4 + 2] - f.rgba[i * 4 + 2]);
    total += d;
    bad += d > 96;
  }
  stbi_image_free(data);
  EXPECT_LT(static_cast<double>(total) / (w * h), 4.0);
  EXPECT_LT(bad, w * h / 200) << "pixels far from the reference";
}

} // namespace
} // namespace korvel::test
