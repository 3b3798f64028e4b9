// Backgrounds, the corner resizer, value bubbles, the frame-rate display and
// styling every vector control.

#include "graphics/controls/IBitmapControls.h"
#include "graphics/controls/IBubbleControl.h"
#include "graphics/controls/ICornerResizerControl.h"
#include "graphics/controls/IFPSDisplayControl.h"
#include "graphics/controls/IPanelControl.h"
#include "graphics/controls/IPopupMenuControl.h"
#include "graphics/controls/ISVGControls.h"
#include "graphics/controls/ITextEntryControl.h"
#include "graphics/controls/IVectorBase.h"
#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

// The delegate and graphics are set before OnInit, so OnInit and the bounds and scale callbacks
// that follow can use them. This adds the control to no list; callers do that.
void IGui::InitSpecialControl(IControl* control)
{
  control->SetDelegate(mDelegate);
  control->SetGraphics(this);
  control->OnInit();
  control->OnBoundsChanged();
  control->OnScaleChanged();
}

// Index 0 puts the control ahead of every other control in mControls.
void IGui::InsertBackground(IControl* control)
{
  InitSpecialControl(control);
  mControls.Insert(0, control);
  // The mouse-over index counts controls: it moved with the insertion.
  if (mMouseOverIdx >= 0)
    ++mMouseOverIdx;
}

// A target scale of 0 loads at the ceiling of the screen scale. If loading fails, the control is
// still added, holding an invalid bitmap.
void IGui::AttachBackground(const char* fileName)
{
  const IBitmap bitmap = LoadBitmap(fileName, 1, false, 0);
  InsertBackground(new IBitmapControl(0.f, 0.f, bitmap, -1, kBlendDefault));
}

void IGui::AttachSVGBackground(const char* fileName) { AttachSVGBackground(LoadSVG(fileName, "px", 72.f)); }

// The control covers the bounds at the time of the call.
void IGui::AttachSVGBackground(const ISVG& svg) { InsertBackground(new ISVGControl(GetBounds(), svg, true)); }

void IGui::AttachPanelBackground(const IPattern& pattern)
{
  auto* panel = new IPanelControl(GetBounds(), pattern, false);
  panel->SetIgnoreMouse(true);
  InsertBackground(panel);
}

// Takes ownership of the control. A null control is ignored. If a resizer already exists, the new
// control is deleted and the mode and layout flag stay as they were. The resizer is held in
// mCornerResizer, not in mControls.
void IGui::AttachCornerResizer(ICornerResizerControl* control, EUIResizerMode mode, bool layoutOnResize)
{
  if (!control)
    return;
  if (mCornerResizer)
  {
    delete static_cast<IControl*>(control);
    return;
  }
  mCornerResizer.reset(static_cast<IControl*>(control));
  mResizerMode = mode;
  mLayoutOnResize = layoutOnResize;
  InitSpecialControl(control);
}

void IGui::AttachCornerResizer(EUIResizerMode mode, bool layoutOnResize, const IColor& color,
                               const IColor& mouseOverColor, const IColor& dragColor, float size)
{
  AttachCornerResizer(new ICornerResizerControl(GetBounds(), size, color, mouseOverColor, dragColor), mode,
                      layoutOnResize);
}

void IGui::AttachBubbleControl(const IText& text)
{
  AttachBubbleControl(new IBubbleControl(text, COLOR_WHITE, COLOR_BLACK, 5.f));
}

// Any number of bubbles may be attached; each one is appended to mBubbleControls.
void IGui::AttachBubbleControl(IBubbleControl* bubble)
{
  if (!bubble)
    return;
  InitSpecialControl(bubble);
  mBubbleControls.Add(static_cast<IControl*>(bubble));
}

// Only the first call creates the popup; later calls ignore their text and bounds.
void IGui::AttachPopupMenuControl(const IText& text, const IRECT& bounds)
{
  if (mPopupControl)
    return;
  mPopupControl.reset(new IPopupMenuControl(-1, text, IRECT(), bounds));
  InitSpecialControl(mPopupControl.get());
}

void IGui::AttachTextEntryControl()
{
  if (mTextEntryControl)
    return;
  mTextEntryControl.reset(new ITextEntryControl());
  InitSpecialControl(mTextEntryControl.get());
}

// Turning the display off also clears mouse-over tracking. Turning it on while it is already shown
// keeps the existing display. Both paths redraw every control.
void IGui::ShowFPSDisplay(bool enable)
{
  if (!enable)
  {
    mPerfDisplay.reset();
    mMouseOver = nullptr;
    mMouseOverIdx = -1;
  }
  else if (!mPerfDisplay)
  {
    // A 200 by 50 rectangle inset 10 from the top-left corner.
    mPerfDisplay.reset(new IFPSDisplayControl(IRECT(10.f, 10.f, 210.f, 60.f), IFPSDisplayControl::kFPS, "Frame Time"));
    InitSpecialControl(mPerfDisplay.get());
  }
  SetAllControlsDirty();
}

// Only controls that cast to IVectorBase take the style; the others are left unchanged.
void IGui::StyleAllVectorControls(const IVStyle& style)
{
  ForStandardControls([&](IControl* control) {
    if (auto* vb = dynamic_cast<IVectorBase*>(control))
      vb->SetStyle(style);
  });
}

} // namespace gui
} // namespace plugkit
