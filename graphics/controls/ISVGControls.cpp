// SVG image, knob, button and switch controls.

#include "graphics/controls/ISVGControls.h"

#include <algorithm>

#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

ISVGControl::ISVGControl(const IRECT& bounds, const ISVG& svg, bool useLayer)
  : IControl(bounds), mUseLayer(useLayer), mSVG(svg)
{
}

void ISVGControl::Draw(IGui& g)
{
  g.DrawSVG(mSVG, mRECT, &mBlend);
}

ISVGKnobControl::ISVGKnobControl(const IRECT& bounds, const ISVG& svg, int paramIdx)
  : IKnobControlBase(bounds, paramIdx), mSVG(svg)
{
}

void ISVGKnobControl::Draw(IGui& g)
{
  g.DrawRotatedSVG(mSVG, mRECT.MW(), mRECT.MH(), mRECT.W(), mRECT.H(), GetAngle(), &mBlend);
}

void ISVGKnobControl::SetKnobImage(const ISVG& svg)
{
  mSVG = svg;
  SetDirty(false);
}

ISVGButtonControl::ISVGButtonControl(const IRECT& bounds, ControlActionFunc action, const ISVG& offImage,
                                     const ISVG& onImage)
  : IButtonControlBase(bounds, std::move(action)), mOffSVG(offImage), mOnSVG(onImage)
{
}

void ISVGButtonControl::Draw(IGui& g)
{
  g.DrawSVG(GetValue(0) > 0.5 ? mOnSVG : mOffSVG, mRECT, &mBlend);
}

ISVGSwitchControl::ISVGSwitchControl(const IRECT& bounds, const std::vector<ISVG>& svgs, int paramIdx,
                                     ControlActionFunc action)
  : ISwitchControlBase(bounds, paramIdx, std::move(action), static_cast<int>(svgs.size())), mSVGs(svgs)
{
}

int ISVGSwitchControl::GetImageIndex() const
{
  if (mSVGs.empty()) return -1;
  const int idx = static_cast<int>(GetValue(0) * static_cast<double>(mNumStates - 1) + 0.5);
  // With fewer images than states the last image stands for the states past it.
  return std::clamp(idx, 0, static_cast<int>(mSVGs.size()) - 1);
}

void ISVGSwitchControl::Draw(IGui& g)
{
  const int idx = GetImageIndex();
  if (idx >= 0) g.DrawSVG(mSVGs[static_cast<size_t>(idx)], mRECT, &mBlend);
}

} // namespace gui
} // namespace plugkit
