// Click-splash and value-bubble actions.

#include "graphics/controls/ControlActions.h"

#include "graphics/controls/IVectorBase.h"
#include "graphics/IGui.h"
#include "plugkit/IParam.h"

namespace plugkit {
namespace gui {

void ClickSplashAnimation(IControl* control)
{
  auto* vb = dynamic_cast<IVectorBase*>(control);
  // A progress past 1 ends the animation without changing the radius again.
  const double p = control->AnimationProgress();
  if (p > 1.0)
  {
    control->EndAnimation();
    return;
  }
  if (vb)
    vb->mClickSplashRadius = static_cast<float>(p) * vb->mClickSplashMaxRadius;
  control->SetDirty(false);
}

void ClickSplashAction(IControl* control)
{
  auto* vb = dynamic_cast<IVectorBase*>(control);
  // With no graphics attached, the splash centre from the previous click stays in place.
  if (vb && control->GetUI())
  {
    vb->mClickSplashX = control->GetUI()->GetMouseDownX();
    vb->mClickSplashY = control->GetUI()->GetMouseDownY();
  }
  // The splash animation runs for 100 ms and is started for every control, including non-vector
  // ones, on which it only marks the control dirty.
  control->SetAnimation(ClickSplashAnimation, 100);
}

namespace {
void ShowBubbleFor(IControl* control, bool above)
{
  IGui* g = control->GetUI();
  const IParam* param = control->GetParam(0);
  // An unbound control has no display text to show.
  if (!g || !param)
    return;
  StringBuf text;
  param->GetDisplay(text, true);
  const IRECT& r = control->GetRECT();
  // Above: anchored at the middle of the top edge. Beside: anchored at the middle of the right
  // edge. Both use a 50 by 30 bubble.
  if (above)
    g->ShowBubbleControl(control, r.MW(), r.T, text.Get(), kVertical, IRECT(0.f, 0.f, 50.f, 30.f));
  else
    g->ShowBubbleControl(control, r.R, r.MH(), text.Get(), kHorizontal, IRECT(0.f, 0.f, 50.f, 30.f));
}
} // namespace

void BubbleAboveAction(IControl* control) { ShowBubbleFor(control, true); }

void BubbleBesideAction(IControl* control) { ShowBubbleFor(control, false); }

} // namespace gui
} // namespace plugkit
