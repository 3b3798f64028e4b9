// The frame loop: collecting dirty controls, merging their areas and drawing
// every control that meets an area, clipped to it.

#include "graphics/controls/IControl.h"
#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

namespace {
// Controls draw anti-aliased edges up to about half a pixel outside their
// rectangle; the margin covers them.
constexpr float kDirtyMargin = 0.75f;
} // namespace

bool IGui::IsDirty(IRECTList& rects)
{
  // The tick function or an animation's end action may run a dialog under which the host
  // closes the editor: the walk stops there, and nothing of the editor is touched after it.
  const std::weak_ptr<const bool> alive = mAlive;
  if (mDisplayTickFunc)
  {
    const IDisplayTickFunc tick = mDisplayTickFunc; // a copy: the editor's own goes with it
    tick();
    if (alive.expired())
      return false;
  }
  const bool open = ForAllControlsWhile([&alive](IControl* control) {
    control->Animate();
    return !alive.expired();
  });
  if (!open)
    return false;
  bool dirty = false;
  ForAllControls([&](IControl* control) {
    if (control->IsDirty())
    {
      rects.Add(control->GetRECT().GetPadded(kDirtyMargin));
      dirty = true;
    }
  });
  return dirty;
}

void IGui::DrawDirtyRects(IRECTList& rects)
{
  if (rects.Size() == 0)
    return;
  const float scale = GetTotalScale();
  BeginFrame();
  if (mDrawDirtyUnion)
  {
    const IRECT area = rects.Bounds().GetPixelAligned(scale);
    BeginDrawArea(area);
    Draw(area, scale);
  }
  else
  {
    rects.PixelAlign(scale);
    rects.Optimize();
    for (int i = 0; i < rects.Size(); ++i)
    {
      BeginDrawArea(rects.Get(i));
      Draw(rects.Get(i), scale);
    }
  }
  EndFrame();
}

void IGui::BeginDrawArea(const IRECT& area) { (void)area; }

void IGui::Draw(const IRECT& area, float scale)
{
  ForAllControls([&](IControl* control) { DrawControl(control, area, scale); });
}

void IGui::DrawControl(IControl* control, const IRECT& area, float scale)
{
  if (!control)
    return;
  // The background is drawn even when hidden.
  if (control->IsHidden() && control != mControls.Get(0))
    return;
  const IRECT controlArea = control->GetRECT().GetPadded(kDirtyMargin).GetPixelAligned(scale);
  const IRECT clip = area.Intersect(controlArea);
  if (!(clip.W() > 0.f) || !(clip.H() > 0.f))
    return;
  PathTransformReset(true);
  PathClear();
  SetClipRegion(clip);
  mClipRECT = clip;
  control->Draw(*this);
  control->DrawParamHighlight(*this);
  CompleteControlRegion(clip);
}

void IGui::SetDrawDirtyUnion(bool drawUnion)
{
  mDrawDirtyUnion = drawUnion;
  SetAllControlsDirty();
}

} // namespace gui
} // namespace plugkit
