#pragma once

// Pi and the angle conversions of the graphics core, kept in single precision so that
// every drawing path turns the same degrees into the same radians.

namespace plugkit {
namespace gui {

constexpr float kPi = 3.1415927f;

inline float DegToRad(float degrees) { return degrees / 180.f * kPi; }

inline float RadToDeg(float radians) { return radians / kPi * 180.f; }

// Degrees with 0 at twelve o'clock and clockwise (how the drawing API states arcs and
// angles) to radians with 0 at three o'clock (how the backend and trigonometry count).
inline float ClockAngleToRadians(float degrees) { return DegToRad(degrees - 90.f); }

} // namespace gui
} // namespace plugkit
