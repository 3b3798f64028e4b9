// Backgrounds, the corner resizer, value bubbles, the frame-rate display and
// styling every vector control.

#include "graphics/controls/IBubbleControl.h"
#include "graphics/controls/ICornerResizerControl.h"
#include "graphics/controls/IFPSDisplayControl.h"
#include "graphics/controls/IPanelControl.h"
#include "graphics/controls/ISVGControls.h"
#include "graphics/controls/IVectorBase.h"
#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

void IGui::InitSpecialControl(IControl* control)
{
  control->SetDelegate(mDelegate);
  control->SetGraphics(this);
  control->OnInit();
  control->OnBoundsChanged();
  control->OnScaleChanged();
}

void IGui::InsertBackground(IControl* control)
{
  InitSpecialControl(control);
  mControls.Insert(0, control);
  // The mouse-over index counts controls: it moved with the insertion.
  if (mMouseOverIdx >= 0) ++mMouseOverIdx;
}

void IGui::AttachSVGBackground(const char* fileName)
{
  AttachSVGBackground(LoadSVG(fileName, "px", 72.f));
}

void IGui::AttachSVGBackground(const ISVG& svg)
{
  InsertBackground(new ISVGControl(GetBounds(), svg, true));
}

void IGui::AttachPanelBackground(const IPattern& pattern)
{
  auto* panel = new IPanelControl(GetBounds(), pattern, false);
  panel->SetIgnoreMouse(true);
  InsertBackground(panel);
}

void IGui::AttachCornerResizer(IControl* control, EUIResizerMode mode, bool layoutOnResize)
{
  if (!control) return;
  if (mCornerResizer)
  {
    delete control;
    return;
  }
  mCornerResizer.reset(control);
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

void IGui::AttachBubbleControl(IControl* bubble)
{
  if (!bubble) return;
  InitSpecialControl(bubble);
  mBubbleControls.Add(bubble);
}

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
    mPerfDisplay.reset(new IFPSDisplayControl(IRECT(10.f, 10.f, 210.f, 60.f), IFPSDisplayControl::kFPS, "Frame Time"));
    InitSpecialControl(mPerfDisplay.get());
  }
  SetAllControlsDirty();
}

void IGui::StyleAllVectorControls(const IVStyle& style)
{
  ForStandardControls([&](IControl* control) {
    if (auto* vb = dynamic_cast<IVectorBase*>(control)) vb->SetStyle(style);
  });
}

} // namespace gui
} // namespace plugkit
