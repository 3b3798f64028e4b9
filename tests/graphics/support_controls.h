/*
 * A test knob that logs each mouse and key event it receives as a short string in order. It turns
 * with vertical drags and draws its value. Setting onDown replaces the base press handling and
 * onUp adds release handling, so tests can start edits or captures themselves. takesKeys decides
 * what OnKeyDown answers.
 */
#pragma once

// Small controls for dispatch and editor tests: a knob that turns with
// vertical drags and records what reached it.

#include <functional>
#include <string>
#include <vector>

#include "graphics/controls/IControl.h"
#include "graphics/IGui.h"

namespace plugkit {
namespace gui {
namespace test {

class TestKnob : public IControl
{
public:
  explicit TestKnob(const IRECT& r, int paramIdx = -1) : IControl(r, paramIdx) {}

  // The green channel follows the value: 0 draws pure red, 1 draws yellow.
  void Draw(IGui& g) override { g.FillRect(IColor(255, 0, static_cast<int>(GetValue() * 255), 0), mRECT); }
  void OnMouseDown(float x, float y, const IMouseMod& mod) override
  {
    // A right-button press logs "rdown" so tests can tell it from a left press.
    log.push_back(mod.R ? "rdown" : "down");
    // When onDown is set, IControl::OnMouseDown is not called at all.
    if (onDown)
      onDown(this);
    else
      IControl::OnMouseDown(x, y, mod);
  }
  void OnMouseUp(float, float, const IMouseMod&) override
  {
    log.push_back("up");
    if (onUp)
      onUp(this);
  }
  void OnMouseDrag(float, float, float, float dY, const IMouseMod&) override
  {
    log.push_back("drag");
    // Dragging up (negative dY) raises the value, 100 pixels per full range; from 0.5, dY = -10
    // gives 0.6.
    SetValueFromUser(GetValue() - dY * 0.01, 0);
  }
  void OnMouseDblClick(float, float, const IMouseMod&) override { log.push_back("dbl"); }
  void OnMouseOver(float x, float y, const IMouseMod& mod) override
  {
    log.push_back("over");
    IControl::OnMouseOver(x, y, mod);
  }
  void OnMouseOut() override
  {
    // Logs "out" only while the mouse counts as over, before the base call runs, so a knob the
    // mouse never entered logs nothing.
    if (GetMouseIsOver())
      log.push_back("out");
    IControl::OnMouseOut();
  }
  bool OnKeyDown(float, float, const IKeyPress&) override
  {
    log.push_back("key");
    // Logged whether or not the key is taken; the return tells the caller if it was handled.
    return takesKeys;
  }

  std::vector<std::string> log;
  bool takesKeys = true;
  std::function<void(IControl*)> onDown;
  std::function<void(IControl*)> onUp;
};

} // namespace test
} // namespace gui
} // namespace plugkit
