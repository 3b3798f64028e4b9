// Resizing the editor, the corner-resizer drag, the screen scale, and moving
// or resizing single controls.

#include <algorithm>
#include <cmath>

#include "graphics/controls/IControl.h"
#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

// Clamps the size to the delegate's limits and the scale to mMinScale..mMaxScale, and returns
// early when the clamped result matches the current state. So a request such as 5000 wide, with a
// maximum of 1200 while already 1200 wide, does nothing.
void IGui::Resize(int width, int height, float scale, bool needsPlatformResize)
{
  // A scale that is not a number would pass every clamp below unchanged.
  if (!std::isfinite(scale))
    return;
  if (width < mDelegate.GetMinWidth() || width > mDelegate.GetMaxWidth() || height < mDelegate.GetMinHeight() ||
      height > mDelegate.GetMaxHeight())
  {
    // std::clamp needs each minimum to be no greater than its maximum, so the delegate's limits
    // must keep that order.
    width = std::clamp(width, mDelegate.GetMinWidth(), mDelegate.GetMaxWidth());
    height = std::clamp(height, mDelegate.GetMinHeight(), mDelegate.GetMaxHeight());
  }
  scale = std::clamp(scale, mMinScale, mMaxScale);
  if (width == mWidth && height == mHeight && scale == mDrawScale)
    return;

  // Any mouse capture ends before the stored sizes change.
  ReleaseMouseCapture();
  mDrawScale = scale;
  mWidth = width;
  mHeight = height;
  if (mCornerResizer)
    mCornerResizer->OnScaleChanged();
  const float windowScale = GetPlatformWindowScale();
  // The logical size is scaled and truncated, then multiplied by the platform window scale. For
  // example, 301 at scale 1.5 gives 451, and a window scale of 2 gives 902.
  const int viewWidth = static_cast<int>(windowScale * static_cast<float>(static_cast<int>(width * scale)));
  const int viewHeight = static_cast<int>(windowScale * static_cast<float>(static_cast<int>(height * scale)));
  PlatformResize(mDelegate.ResizeEditorFromUI(viewWidth, viewHeight, needsPlatformResize));
  // Controls learn of new bounds first, are all redrawn, and only then is the draw target resized
  // to the new dimensions.
  ForAllControls([](IControl* control) { control->OnBoundsChanged(); });
  SetAllControlsDirty();
  ResizeDrawTarget();
  if (mLayoutOnResize)
    mDelegate.LayoutUI(this);
}

// In size mode the pointer position is taken directly as the new width and height. Otherwise the
// scale follows the ratio of the pointer to the press point, and the smaller ratio is used. For
// example, scale 1, a press at (200,100) and the pointer at (300,120) give 1.5 and 1.2, so the new
// scale is 1.2.
void IGui::OnDragResize(float x, float y)
{
  if (mResizerMode == kSize)
  {
    Resize(static_cast<int>(x), static_cast<int>(y), mDrawScale, true);
    return;
  }
  // A drag that began at or left of (above) the origin has no ratio to scale by.
  if (!(mMouseDownX > 0.f) || !(mMouseDownY > 0.f))
    return;
  const float byX = mDrawScale * x / mMouseDownX;
  const float byY = mDrawScale * y / mMouseDownY;
  Resize(mWidth, mHeight, std::min(byX, byY), true);
}

// In scale mode each control gets OnScaleChanged once here, when the drag ends, rather than on
// each drag step.
void IGui::EndDragResize()
{
  mResizingInProcess = false;
  if (mResizerMode == kScale)
  {
    ForAllControls([](IControl* control) { control->OnScaleChanged(); });
    SetAllControlsDirty();
  }
}

// Recomputes the view size with the same formula as Resize but without clamping or an early
// return. It always asks for a platform resize and sends every control OnScaleChanged instead of
// OnBoundsChanged.
void IGui::SetScreenScale(float scale)
{
  mScreenScale = scale;
  const float windowScale = GetPlatformWindowScale();
  const int viewWidth = static_cast<int>(windowScale * static_cast<float>(static_cast<int>(mWidth * mDrawScale)));
  const int viewHeight = static_cast<int>(windowScale * static_cast<float>(static_cast<int>(mHeight * mDrawScale)));
  PlatformResize(mDelegate.ResizeEditorFromUI(viewWidth, viewHeight, true));
  ForAllControls([](IControl* control) { control->OnScaleChanged(); });
  SetAllControlsDirty();
  ResizeDrawTarget();
}

// An index with no control does nothing. A hidden control is moved but triggers no redraw.
void IGui::SetControlBounds(int idx, const IRECT& bounds)
{
  IControl* control = mControls.Get(idx);
  if (!control)
    return;
  control->ClearMouseOver();
  control->SetTargetAndDrawRECTs(bounds);
  control->OnBoundsChanged();
  if (!control->IsHidden())
    SetAllControlsDirty();
}

void IGui::SetControlPosition(int idx, float x, float y)
{
  IControl* control = mControls.Get(idx);
  if (!control)
    return;
  control->MoveTo(x, y);
  if (!control->IsHidden())
    SetAllControlsDirty();
}

void IGui::SetControlSize(int idx, float width, float height)
{
  IControl* control = mControls.Get(idx);
  if (!control)
    return;
  control->SetSize(width, height);
  if (!control->IsHidden())
    SetAllControlsDirty();
}

} // namespace gui
} // namespace plugkit
