// Core Graphics display and cursor calls, recorded instead of performed.

#include <CoreGraphics/CoreGraphics.h>

#include "StandinDisplay.h"

namespace standin {

DisplayRecord& Display()
{
  static DisplayRecord record;
  return record;
}

void ResetDisplay() { Display() = DisplayRecord(); }

} // namespace standin

namespace {
constexpr CGDirectDisplayID kMainDisplay = 1;
}

extern "C" {

CGDirectDisplayID CGMainDisplayID(void) { return kMainDisplay; }

size_t CGDisplayPixelsHigh(CGDirectDisplayID display)
{
  return display == kMainDisplay ? standin::Display().mainDisplayHeight : 0;
}

size_t CGDisplayPixelsWide(CGDirectDisplayID display)
{
  return display == kMainDisplay ? standin::Display().mainDisplayWidth : 0;
}

CGError CGDisplayHideCursor(CGDirectDisplayID display)
{
  if (display != kMainDisplay)
    return kCGErrorIllegalArgument;
  ++standin::Display().hides;
  return kCGErrorSuccess;
}

CGError CGDisplayShowCursor(CGDirectDisplayID display)
{
  if (display != kMainDisplay)
    return kCGErrorIllegalArgument;
  ++standin::Display().shows;
  return kCGErrorSuccess;
}

CGError CGWarpMouseCursorPosition(CGPoint point)
{
  standin::Display().warps.push_back(point);
  return kCGErrorSuccess;
}

CGError CGAssociateMouseAndMouseCursorPosition(boolean_t connected)
{
  standin::Display().associations.push_back(connected != 0);
  return kCGErrorSuccess;
}

} // extern "C"
