#pragma once

// Controls that draw parsed SVG images: a static image (optionally cached in
// a layer), a knob that turns its image with the value, a two-image button,
// a switch with one image per state and a slider of track and handle images.

#include <vector>

#include "graphics/controls/IBehaviourBases.h"
#include "graphics/records/ILayer.h"
#include "graphics/records/ISVG.h"

namespace plugkit {
namespace gui {

class ISVGControl : public IControl
{
public:
  ISVGControl(const IRECT& bounds, const ISVG& svg, bool useLayer = false);
  void Draw(IGui& g) override;
  void SetSVG(const ISVG& svg)
  {
    mSVG = svg;
    mLayer.reset();
    SetDirty(false);
  }
  const ISVG& GetSVG() const { return mSVG; }
  bool UsesLayer() const { return mUseLayer; }
  const ILayerPtr& GetLayer() const { return mLayer; }
  // How often the layer was drawn anew.
  int NLayerBuilds() const { return mLayerBuilds; }

protected:
  int mLayerBuilds = 0;
  bool mUseLayer;
  ILayerPtr mLayer;
  ISVG mSVG;
};

class ISVGKnobControl : public IKnobControlBase
{
public:
  ISVGKnobControl(const IRECT& bounds, const ISVG& svg, int paramIdx = -1);
  void Draw(IGui& g) override;
  void SetKnobImage(const ISVG& svg);
  // Degrees the image is turned at the current value.
  double GetAngle() const { return mStartAngle + GetValue(0) * (mEndAngle - mStartAngle); }

protected:
  ISVG mSVG;
  float mStartAngle = -135.f;
  float mEndAngle = 135.f;
};

class ISVGButtonControl : public IButtonControlBase
{
public:
  ISVGButtonControl(const IRECT& bounds, ControlActionFunc action, const ISVG& offImage, const ISVG& onImage);
  void Draw(IGui& g) override;

protected:
  ISVG mOffSVG;
  ISVG mOnSVG;
};

class ISVGSwitchControl : public ISwitchControlBase
{
public:
  ISVGSwitchControl(const IRECT& bounds, const std::vector<ISVG>& svgs, int paramIdx = -1,
                    ControlActionFunc action = nullptr);
  void Draw(IGui& g) override;
  // The image drawn for the current value; -1 when there is none.
  int GetImageIndex() const;

protected:
  std::vector<ISVG> mSVGs;
};

// A slider of a fixed track image and a handle image that moves with the
// value. Without both images (or with an image of no size) it lays out and
// draws nothing.
class ISVGSliderControl : public ISliderControlBase
{
public:
  ISVGSliderControl(const IRECT& bounds, const ISVG& handleSvg, const ISVG& trackSvg, int paramIdx = -1,
                    EDirection dir = kVertical, double gearing = 4.0);

  void OnBoundsChanged() override;
  void Draw(IGui& g) override;

  const IRECT& GetTrackSVGBounds() const { return mTrackSVGBounds; }
  const IRECT& GetHandleBounds() const { return mHandleBounds; }
  // Where the handle image is drawn at the current value.
  IRECT GetHandleBoundsAtValue() const;

protected:
  bool HasImages() const;

  IRECT mTrackSVGBounds;
  IRECT mHandleBounds;
  ISVG mHandleSVG;
  ISVG mTrackSVG;
};

} // namespace gui
} // namespace plugkit
