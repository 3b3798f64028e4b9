// The corner resizer.

#include "graphics/controls/ICornerResizerControl.h"

#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

// The draw rectangle sits inset by 1 from the corner: 800 by 600 bounds with size 20 give
// (781,581,799,599).
ICornerResizerControl::ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color,
                                             const IColor& mouseOverColor, const IColor& dragColor)
    : IControl(IRECT(graphicsBounds.R - size + 1.f, graphicsBounds.B - size + 1.f, graphicsBounds.R - 1.f,
                     graphicsBounds.B - 1.f)),
      mSize(size),
      mInitialGraphicBounds(graphicsBounds),
      mColor(color),
      mMouseOverColor(mouseOverColor),
      mDragColor(dragColor)
{}

void ICornerResizerControl::OnScaleChanged()
{
  if (!mGraphics)
    return;
  // Dividing by the draw scale keeps the on-screen size: size 20 at scale 2 gives a 10-unit
  // square, flush with the corner without the constructor's inset.
  const float s = mSize / mGraphics->GetDrawScale();
  const float w = static_cast<float>(mGraphics->Width()), h = static_cast<float>(mGraphics->Height());
  SetTargetAndDrawRECTs(IRECT(w - s, h - s, w, h));
  ClearMouseOver();
  OnBoundsChanged();
}

void ICornerResizerControl::OnMouseDown(float, float, const IMouseMod&)
{
  if (mGraphics)
    mGraphics->SetResizingInProcess(true);
}

void ICornerResizerControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  if (mGraphics)
    mGraphics->Resize(static_cast<int>(mInitialGraphicBounds.W()), static_cast<int>(mInitialGraphicBounds.H()), 1.f,
                      true);
}

void ICornerResizerControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  // A flag of its own, separate from the base one, makes the cursor get saved on the first
  // mouse-over and restored once on mouse-out.
  if (!mMouseOver && mGraphics)
    mPrevCursorType = mGraphics->SetMouseCursor(kCursorSizeNWSE);
  mMouseOver = true;
  IControl::OnMouseOver(x, y, mod);
}

void ICornerResizerControl::OnMouseOut()
{
  if (mMouseOver && mGraphics)
    mGraphics->SetMouseCursor(static_cast<ECursor>(mPrevCursorType));
  mMouseOver = false;
  IControl::OnMouseOut();
}

void ICornerResizerControl::Draw(IGui& g)
{
  // The drag colour takes precedence over the mouse-over colour while a resize is under way.
  const IColor& c = g.GetResizingInProcess() ? mDragColor : (mMouseIsOver ? mMouseOverColor : mColor);
  // The vertices are bottom-left, top-right and bottom-right, so the filled half of the rectangle
  // faces the corner.
  g.FillTriangle(c, mRECT.L, mRECT.B, mRECT.R, mRECT.T, mRECT.R, mRECT.B);
}

} // namespace gui
} // namespace plugkit
