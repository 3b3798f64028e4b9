#pragma once
// The dirty area between the display tick and the paint: invalidated in window pixels, read
// back from the update region in graphics units.

#include <windows.h>

#include "graphics/records/IRECTList.h"

namespace plugkit {
namespace gui {

/** Invalidates (without erasing) each rectangle turned into window pixels. */
void InvalidateDirtyRects(HWND window, const IRECTList& rects, float totalScale);

/** Appends the window's update region to list in graphics units: the bounding box of a simple
 * region; the rectangles of a complex one when they fit a 1024-byte region buffer (at most 62),
 * else its bounding box. False for an empty or failed region. Call before BeginPaint. */
bool ReadUpdateRegion(HWND window, float totalScale, IRECTList& list);

} // namespace gui
} // namespace plugkit
