/*
 * Opens the product's editor before each test on a test clock that only Frame advances, so frame
 * timing is deterministic, and closes it afterwards. SetUp installs the clock, makes the plug,
 * opens its window and draws one tick. TearDown closes the window, drops the plug and only then
 * removes the clock. Helpers send synthetic mouse events and find controls by parameter or by
 * position.
 */
#pragma once
// The product's editor opened through the plug-in's editor delegate on the headless platform,
// with a test clock, a display tick, the idle tick and synthetic mouse input.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "graphics/GuiClock.h"
#include "plugin/KorvelGravelstomp.h"
#include "plugin/controls/HCaptionControl.h"
#include "tests/product_editor/platform/ProductTestGui.h"

namespace korvel::test {

using namespace plugkit::gui;

constexpr IMouseMod kLeftMod(true, false, false, false, false);
constexpr IMouseMod kRightMod(false, true, false, false, false);
constexpr IMouseMod kShiftMod(true, false, true, false, false);
constexpr IMouseMod kAltMod(true, false, false, false, true);

class EditorFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Installed before the plug is made, so the editor's first frame already reads mNowMs; the
    // lambda captures this, which is why TearDown clears it.
    SetGuiClockForTesting([this] { return mNowMs; });
    plug.reset(MakePlug(plugkit::InstanceInfo{}));
    ASSERT_NE(plug->OpenWindow(nullptr), nullptr) << "the editor did not open (no OpenGL context?)";
    // The cast holds because MakeGraphics returns a ProductTestGui.
    gui = static_cast<ProductTestGui*>(plug->GetUI());
    ASSERT_NE(gui, nullptr);
    gui->Tick();
  }
  void TearDown() override
  {
    if (plug)
      plug->CloseWindow();
    plug.reset();
    SetGuiClockForTesting(nullptr);
  }

  // One display frame, after the clock moved on by ms.
  void Frame(double ms = 1000.0 / 60.0)
  {
    // The default of 1000/60, about 16.67 ms, is one frame at 60 frames per second.
    mNowMs += ms;
    gui->Tick();
  }
  void Click(float x, float y, const IMouseMod& mod = kLeftMod)
  {
    gui->OnMouseDown({IMouseInfo(x, y, mod)});
    gui->OnMouseUp({IMouseInfo(x, y, mod)});
  }
  // Drag(100, 200, -50) presses at (100, 200), then drags to and releases at (100, 150).
  void Drag(float x, float y, float dY, const IMouseMod& mod = kLeftMod)
  {
    gui->OnMouseDown({IMouseInfo(x, y, mod)});
    gui->OnMouseDrag({IMouseInfo(x, y + dY, mod, 0.f, dY)});
    gui->OnMouseUp({IMouseInfo(x, y + dY, mod)});
  }
  HCaptionControl* CaptionOf(int paramIdx)
  {
    HCaptionControl* found = nullptr;
    gui->ForMatchingControls(paramIdx, [&](IControl* c) {
      if (auto* cap = dynamic_cast<HCaptionControl*>(c))
        found = cap;
    });
    return found;
  }
  IControl* ControlAt(float x, float y)
  {
    IControl* found = nullptr;
    // The last visible control containing the point, in visiting order, wins; null if none does.
    gui->ForAllControls([&](IControl* c) {
      if (!c->IsHidden() && c->GetRECT().Contains(x, y))
        found = c;
    });
    return found;
  }
  double Param(int i) const { return plug->GetParam(i)->Value(); }

  double mNowMs = 1000.0;
  plugkit::test::TestPlugPtr<KorvelGravelstomp> plug;
  ProductTestGui* gui = nullptr;
};

} // namespace korvel::test
