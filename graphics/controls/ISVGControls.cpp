// SVG image, knob, button and switch controls.

#include "graphics/controls/ISVGControls.h"

#include <algorithm>

#include "graphics/IGui.h"
#include "graphics/svg/SVGImage.h"

namespace plugkit {
namespace gui {

ISVGControl::ISVGControl(const IRECT& bounds, const ISVG& svg, bool useLayer)
    : IControl(bounds), mUseLayer(useLayer), mSVG(svg)
{}

void ISVGControl::Draw(IGui& g)
{
  if (!mUseLayer)
  {
    g.DrawSVG(mSVG, mRECT, &mBlend);
    return;
  }
  // Drawn once into a layer, rebuilt only when the graphics reports it stale
  // (moved, resized, new scale); the blend applies when the layer is drawn,
  // so a disabled control dims without a rebuild.
  if (!g.IsLayerValid(mLayer))
  {
    g.StartLayer(this, mRECT, false);
    // No blend here, so the layer holds the image at full strength and only the DrawLayer call
    // below applies mBlend.
    g.DrawSVG(mSVG, mRECT, nullptr);
    mLayer = g.EndLayer();
    ++mLayerBuilds;
  }
  g.DrawLayer(mLayer, &mBlend);
}

ISVGKnobControl::ISVGKnobControl(const IRECT& bounds, const ISVG& svg, int paramIdx)
    : IKnobControlBase(bounds, paramIdx), mSVG(svg)
{}

void ISVGKnobControl::Draw(IGui& g)
{
  // The image turns about the bounds' centre; by default a value of 0.5 gives -135 + 0.5 * 270 = 0
  // degrees.
  g.DrawRotatedSVG(mSVG, mRECT.MW(), mRECT.MH(), mRECT.W(), mRECT.H(), GetAngle(), &mBlend);
}

void ISVGKnobControl::SetKnobImage(const ISVG& svg)
{
  mSVG = svg;
  // false redraws with the new image without firing the action.
  SetDirty(false);
}

ISVGButtonControl::ISVGButtonControl(const IRECT& bounds, ControlActionFunc action, const ISVG& offImage,
                                     const ISVG& onImage)
    : IButtonControlBase(bounds, std::move(action)), mOffSVG(offImage), mOnSVG(onImage)
{}

// Values above 0.5 show the on image; exactly 0.5 still shows the off image.
void ISVGButtonControl::Draw(IGui& g) { g.DrawSVG(GetValue(0) > 0.5 ? mOnSVG : mOffSVG, mRECT, &mBlend); }

ISVGSwitchControl::ISVGSwitchControl(const IRECT& bounds, const std::vector<ISVG>& svgs, int paramIdx,
                                     ControlActionFunc action)
    : ISwitchControlBase(bounds, paramIdx, std::move(action), static_cast<int>(svgs.size())), mSVGs(svgs)
{}

int ISVGSwitchControl::GetImageIndex() const
{
  if (mSVGs.empty())
    return -1;
  // Rounds value times (states - 1) to the nearest state: with 3 states, 0.5 gives 0.5 * 2 + 0.5 =
  // 1.5, truncated to 1. With 5 states and 3 images a value of 1 gives 4, clamped to 2.
  const int idx = static_cast<int>(GetValue(0) * static_cast<double>(mNumStates - 1) + 0.5);
  // With fewer images than states the last image stands for the states past it.
  return std::clamp(idx, 0, static_cast<int>(mSVGs.size()) - 1);
}

void ISVGSwitchControl::Draw(IGui& g)
{
  const int idx = GetImageIndex();
  if (idx >= 0)
    g.DrawSVG(mSVGs[static_cast<size_t>(idx)], mRECT, &mBlend);
}

// --- Slider ------------------------------------------------------------------------------

ISVGSliderControl::ISVGSliderControl(const IRECT& bounds, const ISVG& handleSvg, const ISVG& trackSvg, int paramIdx,
                                     EDirection dir, double gearing)
    : ISliderControlBase(bounds, paramIdx, dir, gearing, 0.f), mHandleSVG(handleSvg), mTrackSVG(trackSvg)
{}

bool ISVGSliderControl::HasImages() const
{
  // The layout divides by both images' heights.
  return mHandleSVG.W() > 0.f && mHandleSVG.H() > 0.f && mTrackSVG.W() > 0.f && mTrackSVG.H() > 0.f;
}

namespace {
// A w by h rectangle centred in r (w raised to 1, a non-positive h replaced by w).
IRECT CentredIn(const IRECT& r, float w, float h)
{
  if (w < 1.f)
    w = 1.f;
  if (h <= 0.f)
    h = w;
  const float l = r.MW() - w / 2.f, t = r.MH() - h / 2.f;
  return IRECT(l, t, l + w, t + h);
}
} // namespace

void ISVGSliderControl::OnBoundsChanged()
{
  if (!HasImages())
  {
    mTrackSVGBounds = mHandleBounds = mTrackBounds = IRECT();
    SetDirty(false);
    return;
  }
  const float W = mRECT.W(), H = mRECT.H();
  // ta and ha are width over height of track and handle; k is the handle image's height as a share
  // of the track image's, so the handle keeps that proportion at any size.
  const float ta = mTrackSVG.W() / mTrackSVG.H();
  const float ha = mHandleSVG.W() / mHandleSVG.H();
  const float k = mHandleSVG.H() / mTrackSVG.H();
  if (mDirection == kVertical)
  {
    // Vertical: the track image fills the height and takes its width from its aspect. Example: H
    // 100, track image 20 by 200, handle image 30 by 20 give a 10 by 100 track and a 15 by 10
    // handle at its top.
    mTrackSVGBounds = CentredIn(mRECT, H * ta, H);
    const IRECT& t = mTrackSVGBounds;
    float w = std::max(1.f, H * k * ha);
    float h = H * k;
    if (h <= 0.f)
      h = w;
    const float l = mRECT.MW() - w / 2.f;
    mHandleBounds = IRECT(l, t.T, l + w, t.T + h);
    // The travel is the track below the handle, 90 in the example.
    mTrackBounds = IRECT(t.L, t.T + h, t.R, t.B);
  }
  else
  {
    // Horizontal: the track fills the width; the handle starts at the right end and the travel is
    // the track minus the handle's width.
    mTrackSVGBounds = CentredIn(mRECT, W, W / ta);
    const IRECT& t = mTrackSVGBounds;
    const float tH = t.H();
    float w = std::max(1.f, tH * k * ha);
    float h = tH * k;
    if (h <= 0.f)
      h = w;
    mHandleBounds = IRECT(t.R - w, t.MH() - h / 2.f, t.R, t.MH() + h / 2.f);
    mTrackBounds = IRECT(t.L + w, t.T, t.R, t.B);
  }
  SetDirty(false);
}

IRECT ISVGSliderControl::GetHandleBoundsAtValue() const
{
  const float v = static_cast<float>(GetValue(0));
  if (mDirection == kVertical)
    return mHandleBounds.GetVShifted(mTrackBounds.H() * (1.f - v));
  // Horizontal mirror: value 1 at the right end, value 0 shifted left by the whole travel.
  return mHandleBounds.GetHShifted(-mTrackBounds.W() * (1.f - v));
}

void ISVGSliderControl::Draw(IGui& g)
{
  if (!HasImages())
    return;
  g.DrawSVG(mTrackSVG, mTrackSVGBounds, &mBlend);
  g.DrawSVG(mHandleSVG, GetHandleBoundsAtValue(), &mBlend);
}

} // namespace gui
} // namespace plugkit
