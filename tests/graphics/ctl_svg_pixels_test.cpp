// The product's SVG controls on screen at draw scales 1 and 2: a knob image
// turned with the value, button and switch image choice, and the layered
// background (rebuilt after a resize, dimmed without a rebuild when disabled).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/controls/ISVGControls.h"
#include "graphics/records/Palette.h"
#include "tests/graphics/support_headless.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

::testing::AssertionResult Near(const Pixel& p, int r, int g, int b, int tolerance = 30)
{
  if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << p.r << ", " << p.g << ", " << p.b << ") expected (" << r << ", "
                                       << g << ", " << b << ")";
}

// A knob face: a grey disc with a red mark pointing up.
const char* kKnobSVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
<circle cx="50" cy="50" r="48" fill="#c8c8c8"/><rect x="45" y="4" width="10" height="30" fill="#ff0000"/></svg>)";
const char* kGreenSVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#00ff00"/></svg>)";
const char* kBlueSVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#0000ff"/></svg>)";
const char* kRedSVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#ff0000"/></svg>)";
const char* kBackSVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200"><rect width="400" height="200" fill="#404040"/></svg>)";

class SVGControlPixels : public HeadlessGuiTest
{
protected:
  SVGControlPixels() { mDelegate.SetSizeConstraints(100, 1600, 100, 800); }
  static ISVG Load(IGui& g, const char* name, const char* text)
  {
    return g.LoadSVG(name, static_cast<const void*>(text), static_cast<int>(std::strlen(text)));
  }
};

TEST_F(SVGControlPixels, KnobButtonSwitchAndLayeredBackground)
{
  for (const float scale : {1.f, 2.f})
  {
    auto gui = Open(400, 200, scale);
    const ISVG back = Load(*gui, "back.svg", kBackSVG);
    ASSERT_TRUE(back.IsValid());
    gui->AttachSVGBackground(back);
    // White beneath the artwork, so that a dimmed layer shows.
    gui->AttachPanelBackground(IPattern(COLOR_WHITE));
    auto* knob = new ISVGKnobControl(IRECT(20, 20, 120, 120), Load(*gui, "knob.svg", kKnobSVG));
    auto* button = new ISVGButtonControl(IRECT(150, 20, 190, 60), nullptr, Load(*gui, "green.svg", kGreenSVG),
                                         Load(*gui, "blue.svg", kBlueSVG));
    auto* sw = new ISVGSwitchControl(
        IRECT(220, 20, 260, 60),
        {Load(*gui, "red.svg", kRedSVG), Load(*gui, "green.svg", kGreenSVG), Load(*gui, "blue.svg", kBlueSVG)});
    gui->AttachControl(knob);
    gui->AttachControl(button);
    gui->AttachControl(sw);
    auto* background = static_cast<ISVGControl*>(gui->GetControl(1));
    const int w = gui->WindowWidth();
    const auto s = [&](float v) { return static_cast<int>(v * scale); };

    for (const double v : {0.0, 0.5, 1.0})
    {
      knob->SetValue(v);
      knob->SetDirty(false);
      gui->Tick();
      const auto px = gui->ReadWindow();
      const double a = (-135.0 + 270.0 * v) * 3.14159265358979 / 180.0;
      const float mx = 70.f + 30.f * static_cast<float>(std::sin(a));
      const float my = 70.f - 30.f * static_cast<float>(std::cos(a));
      EXPECT_TRUE(Near(PixelAt(px, w, s(mx), s(my)), 255, 0, 0)) << "mark at " << v << " @" << scale;
      // The opposite side of the face is grey.
      EXPECT_TRUE(Near(PixelAt(px, w, s(140.f - mx), s(140.f - my)), 200, 200, 200)) << v << " @" << scale;
    }
    EXPECT_EQ(background->NLayerBuilds(), 1);
    auto px = gui->ReadWindow();
    EXPECT_TRUE(Near(PixelAt(px, w, s(300), s(150)), 64, 64, 64, 4)) << scale;
    EXPECT_TRUE(Near(PixelAt(px, w, s(170), s(40)), 0, 255, 0)) << "button off @" << scale;
    EXPECT_TRUE(Near(PixelAt(px, w, s(240), s(40)), 255, 0, 0)) << "switch state 0 @" << scale;

    button->SetValue(1.0);
    button->SetDirty(false);
    sw->SetValue(0.5);
    sw->SetDirty(false);
    gui->Tick();
    px = gui->ReadWindow();
    EXPECT_TRUE(Near(PixelAt(px, w, s(170), s(40)), 0, 0, 255)) << "button on @" << scale;
    EXPECT_TRUE(Near(PixelAt(px, w, s(240), s(40)), 0, 255, 0)) << "switch state 1 @" << scale;

    const std::string name = std::string("controls_svg_x") + (scale == 1.f ? "1" : "2") + ".png";
    EXPECT_TRUE(WritePNG(OutputPath(name.c_str()), px, w, gui->WindowHeight()));

    // Disabled: the layer is drawn dimmed, not rebuilt.
    background->SetDisabled(true);
    gui->Tick();
    px = gui->ReadWindow();
    EXPECT_EQ(background->NLayerBuilds(), 1);
    const Pixel dim = PixelAt(px, w, s(300), s(150));
    EXPECT_TRUE(Near(dim, 207, 207, 207, 6)) << scale; // a quarter of 64 over white
    background->SetDisabled(false);

    // A new draw scale makes the layer stale: rebuilt once.
    gui->Resize(400, 200, scale == 1.f ? 1.5f : 1.f, true);
    gui->Tick();
    EXPECT_EQ(background->NLayerBuilds(), 2) << scale;
  }
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
