/*
 * Moves the dirty area between graphics units and window pixels. InvalidateDirtyRects marks each
 * dirty rectangle in the window's update region, and ReadUpdateRegion later reads that region back
 * into a rectangle list. Both go through the scale converters of WinInput.h.
 */
#include "graphics/platforms/windows/WinPaint.h"

#include "graphics/platforms/windows/WinInput.h"

namespace plugkit {
namespace gui {

void InvalidateDirtyRects(HWND window, const IRECTList& rects, float totalScale)
{
  for (int i = 0; i < rects.Size(); ++i)
  {
    const RECT r = ToWindowPixels(rects.Get(i), totalScale);
    InvalidateRect(window, &r, FALSE);
  }
}

bool ReadUpdateRegion(HWND window, float totalScale, IRECTList& list)
{
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (!region)
    return false;
  // FALSE asks for no background erase; NULLREGION and ERROR fall through with any still false.
  const int kind = GetUpdateRgn(window, region, FALSE);
  bool any = false;
  if (kind == SIMPLEREGION)
  {
    RECT box;
    GetRgnBox(region, &box);
    any = list.Add(ToGraphicsUnits(box, totalScale));
  }
  else if (kind == COMPLEXREGION)
  {
    alignas(RGNDATA) unsigned char buffer[1024];
    auto* data = reinterpret_cast<RGNDATA*>(buffer);
    const DWORD needed = GetRegionData(region, 0, nullptr);
    if (needed > 0 && needed <= sizeof(buffer) && GetRegionData(region, sizeof(buffer), data) != 0)
    {
      const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
      // Add is called before the || so that a false from an earlier rectangle never skips the
      // later ones.
      for (DWORD i = 0; i < data->rdh.nCount; ++i)
        any = list.Add(ToGraphicsUnits(rects[i], totalScale)) || any;
    }
    else
    {
      RECT box;
      GetRgnBox(region, &box);
      any = list.Add(ToGraphicsUnits(box, totalScale));
    }
  }
  DeleteObject(region);
  return any;
}

} // namespace gui
} // namespace plugkit
