#pragma once

// Pointer and keyboard input records as the graphics context receives them
// from the platform layer.

#include <cstdint>

#include "plugkit/IKeyPress.h"

namespace plugkit {
namespace gui {

// Key events are the framework core's record.
using plugkit::IKeyPress;

// Modifier and touch state of one pointer event.
struct IMouseMod
{
  bool L = false;          // left button
  bool R = false;          // right button
  bool S = false;          // shift
  bool C = false;          // control
  bool A = false;          // alt
  uint64_t touchID = 0;    // 0 for the mouse
  float touchRadius = 0.f; // 0 for the mouse

  constexpr IMouseMod() = default;
  constexpr IMouseMod(bool l, bool r = false, bool s = false, bool c = false, bool a = false, uint64_t touch = 0,
                      float radius = 0.f)
      : L(l), R(r), S(s), C(c), A(a), touchID(touch), touchRadius(radius)
  {}

  constexpr bool IsTouch() const { return touchID != 0; }
};

// One pointer position with its movement since the last event.
struct IMouseInfo
{
  float x = 0.f;
  float y = 0.f;
  float dX = 0.f;
  float dY = 0.f;
  IMouseMod ms;

  constexpr IMouseInfo() = default;
  constexpr IMouseInfo(float px, float py, const IMouseMod& mod, float dx = 0.f, float dy = 0.f)
      : x(px), y(py), dX(dx), dY(dy), ms(mod)
  {}
};

} // namespace gui
} // namespace plugkit
