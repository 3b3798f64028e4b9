#pragma once
// What the macOS layer asked of the display and the cursor through the Core Graphics stand-in,
// for tests to read. The main display's size is set by tests (it defaults to 1440 by 900).

#include <CoreGraphics/CoreGraphics.h>

#include <vector>

namespace standin {

struct DisplayRecord
{
  int hides = 0; // CGDisplayHideCursor calls
  int shows = 0; // CGDisplayShowCursor calls
  // The cursor is hidden while hides exceed shows, as the system counts them.
  bool CursorHidden() const { return hides > shows; }
  std::vector<CGPoint> warps;     // CGWarpMouseCursorPosition points, in order
  std::vector<bool> associations; // CGAssociateMouseAndMouseCursorPosition values, in order
  size_t mainDisplayWidth = 1440;
  size_t mainDisplayHeight = 900;
};

/** The process's record (main thread only). */
DisplayRecord& Display();
/** Forgets every call and restores the default display size. */
void ResetDisplay();

} // namespace standin
