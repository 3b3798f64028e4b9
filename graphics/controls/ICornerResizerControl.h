#pragma once

// The triangular handle in the editor's bottom-right corner. Its mouse-down
// starts a resize drag that the graphics turns into resizes; a double click
// restores the size the editor had when the resizer was made.

#include "graphics/controls/IControl.h"
#include "graphics/records/Palette.h"

namespace plugkit {
namespace gui {

class ICornerResizerControl : public IControl
{
public:
  ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color = IColor(255, 70, 70, 70),
                        const IColor& mouseOverColor = COLOR_BLACK, const IColor& dragColor = COLOR_BLACK);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnScaleChanged() override;
  void Draw(IGui& g) override;

  const IRECT& GetInitialGraphicsBounds() const { return mInitialGraphicBounds; }
  float GetSize() const { return mSize; }

protected:
  float mSize;
  bool mMouseOver = false;
  int32_t mPrevCursorType = kCursorArrow;
  IRECT mInitialGraphicBounds;
  IColor mColor;
  IColor mMouseOverColor;
  IColor mDragColor;
};

} // namespace gui
} // namespace plugkit
