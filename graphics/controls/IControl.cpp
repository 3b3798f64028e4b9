#include "graphics/controls/IControl.h"

#include "graphics/IGui.h"
#include "plugkit/IEditorDelegate.h"

namespace plugkit {
namespace gui {

namespace {
double Clamp01(double v)
{
  if (!(v > 0.0)) return 0.0;  // NaN too
  return v > 1.0 ? 1.0 : v;
}
} // namespace

IControl::IControl(const IRECT& bounds, int paramIdx, ControlActionFunc action)
  : mRECT(bounds), mTargetRECT(bounds), mGroup(nullptr, 0, 128), mTooltip(nullptr, 0, 128),
    mActionFunc(std::move(action))
{
  mVals.push_back(ValueEntry{paramIdx, 0.0});
}

IControl::IControl(const IRECT& bounds, std::initializer_list<int> params, ControlActionFunc action)
  : mRECT(bounds), mTargetRECT(bounds), mGroup(nullptr, 0, 128), mTooltip(nullptr, 0, 128),
    mActionFunc(std::move(action))
{
  for (int p : params) mVals.push_back(ValueEntry{p, 0.0});
}

IControl::IControl(const IRECT& bounds, ControlActionFunc action)
  : IControl(bounds, -1, std::move(action))
{
}

void IControl::OnMouseOut()
{
  if (mMouseIsOver)
  {
    mMouseIsOver = false;
    SetDirty(false);
  }
}

void IControl::DrawParamHighlight(IGui& g)
{
  if (mHighlighted) g.FillCircle(mHighlightColor, mRECT.R - 5.f, mRECT.T + 5.f, 2.f);
}

void IControl::BindParam(int paramIdx, int valIdx)
{
  if (valIdx < 0 || valIdx >= NVals()) return;
  mVals[static_cast<size_t>(valIdx)].paramIdx = paramIdx;
  SetDirty(false);
}

int IControl::ValueIndexAt(float x, float y) const
{
  (void)x;
  (void)y;
  return NVals() == 1 ? 0 : -1;
}

void IControl::ReceiveValue(double normalized, int valIdx)
{
  if (valIdx < 0 || valIdx >= NVals()) return;
  if (GetValue(valIdx) != normalized)
  {
    SetValue(normalized, valIdx);
    SetDirty(false, valIdx);
  }
}

void IControl::SetValue(double normalized, int valIdx)
{
  if (valIdx < 0 || valIdx >= NVals()) return;
  mVals[static_cast<size_t>(valIdx)].value = normalized;
}

void IControl::Hide(bool hide)
{
  mHide = hide;
  SetDirty(false);
}

void IControl::SetDisabled(bool disable)
{
  mDisabled = disable;
  mBlend.mWeight = disable ? 0.25f : 1.f;
  SetDirty(false);
}

void IControl::SetDirty(bool triggerAction, int valIdx)
{
  if (NVals() == 1) valIdx = 0;
  const int n = NVals();
  const bool one = valIdx >= 0 && valIdx < n;
  const int first = one ? valIdx : 0;
  const int last = one ? valIdx + 1 : (valIdx >= 0 ? 0 : n);

  for (int i = first; i < last; ++i) SetValue(Clamp01(GetValue(i)), i);
  mDirty = true;

  if (!triggerAction) return;
  for (int i = first; i < last; ++i)
  {
    const int paramIdx = GetParamIdx(i);
    if (paramIdx < 0) continue;
    if (mDelegate) mDelegate->SetParamValueFromUI(paramIdx, GetValue(i));
    if (mGraphics) mGraphics->UpdatePeers(this, i);
  }
  if (mActionFunc) mActionFunc(this);
}

double IControl::GetValue(int valIdx) const
{
  if (valIdx < 0 || valIdx >= NVals()) return 0.0;
  return mVals[static_cast<size_t>(valIdx)].value;
}

int IControl::GetParamIdx(int valIdx) const
{
  if (valIdx < 0 || valIdx >= NVals()) return -1;
  return mVals[static_cast<size_t>(valIdx)].paramIdx;
}

const IParam* IControl::GetParam(int valIdx) const
{
  const int paramIdx = GetParamIdx(valIdx);
  if (paramIdx < 0 || !mDelegate || paramIdx >= mDelegate->NParams()) return nullptr;
  return mDelegate->GetParam(paramIdx);
}

int IControl::ValueIndexOfParam(int paramIdx) const
{
  if (paramIdx < 0) return -1;  // unbound values match no parameter
  for (int i = 0; i < NVals(); ++i)
    if (mVals[static_cast<size_t>(i)].paramIdx == paramIdx) return i;
  return -1;
}

void IControl::SetParamHighlight(bool highlighted, int colour)
{
  switch (colour)
  {
    case 0: mHighlightColor = COLOR_RED; break;
    case 1: mHighlightColor = COLOR_BLUE; break;
    case 2: mHighlightColor = COLOR_GREEN; break;
    case 3: mHighlightColor = COLOR_YELLOW; break;
    default: break;  // keeps the previous colour
  }
  mHighlighted = highlighted;
  SetDirty(false);
}

} // namespace gui
} // namespace plugkit
