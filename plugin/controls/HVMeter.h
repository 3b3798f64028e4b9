#pragma once
// The product's level meters: HVMeter (a vertical bar in three coloured zones with a smoothed
// level and a held peak line), HVMeterRadial (the same meter drawn as a fan) and HVUMeter (a
// two-channel horizontal bar meter on a fixed dB scale). Plus the two gradient helpers they
// shade with.

#include <initializer_list>
#include <vector>

#include "graphics/controls/IControl.h"
#include "graphics/controls/IVectorBase.h"

namespace korvel {

using plugkit::gui::IBlend;
using plugkit::gui::IColor;
using plugkit::gui::IColorStop;
using plugkit::gui::IGui;
using plugkit::gui::IPattern;
using plugkit::gui::IRECT;
using plugkit::gui::IVStyle;

/** A vertical linear gradient (direction 0: top middle to bottom middle) or a horizontal one
 * (direction 1: left middle to right middle) over the bounds; at most 16 stops are kept. */
IPattern MakeLinearGradient(const IRECT& bounds, int direction, std::initializer_list<IColorStop> stops);
/** A radial gradient around (x, y); at most 16 stops are kept. */
IPattern MakeRadialGradient(float x, float y, float radius, std::initializer_list<IColorStop> stops);

class HVMeter : public plugkit::gui::IControl, public plugkit::gui::IVectorBase
{
public:
  HVMeter(const IRECT& bounds, const IVStyle& style, float minDB, float maxDB, bool showScale, bool shaded);
  ~HVMeter() override = default;

  void Draw(IGui& g) override;

  /** A new level in dB, clamped to the scale and to 0 dB at most. A NaN counts as the minimum. */
  void SetLevel(double dB);
  void SetMinDB(double v)
  {
    mMinDB = v;
    mLevel = v;
  }
  void SetMaxDB(double v) { mMaxDB = v; }
  void SetInverted(bool inverted) { mInverted = inverted; }
  void AddMark(float dB);
  void RemoveMark(float dB);
  void ClearMarks() { mMarks.clear(); }

  double GetLevel() const { return mLevel; }
  double GetDisplayLevel() const { return mDisplayLevel; }
  double GetPeakDB() const { return mPeakDB; }
  int GetPeakHoldFrames() const { return mPeakHoldFrames; }
  const std::vector<double>& GetMarks() const { return mMarks; }

protected:
  // The whole-number span of the scale; a span below one dB cannot place anything.
  double Range() const { return static_cast<double>(static_cast<int>(mMaxDB - mMinDB)); }
  bool RangeUsable() const { return Range() >= 1.0; }
  double Pos(double v) const
  {
    const double p = v / Range();
    return p < 0 ? -p : p;
  }
  // One step of the attack/release smoothing, once per drawn frame.
  void StepBallistics(int fps);
  // Peak hold countdown, once per drawn frame.
  void StepPeakHold(int fps);
  const IColor& ZoneColor(double dB) const;

  double mMinDB;
  double mMaxDB;
  double mLevel;
  double mDisplayLevel = 0.0;
  double mPeakDB = 0.0;
  double mZone1DB = -12.0;
  double mZone2DB = -6.0;
  bool mShowScale;
  std::vector<double> mMarks;
  int mPeakHoldFrames = 0;
  bool mPeakChanged = false;
  bool mInverted = false;
  bool mShaded;
  IBlend mMeterBlend{plugkit::gui::kBlendDefault, 0.f};
};

class HVMeterRadial : public HVMeter
{
public:
  HVMeterRadial(const IRECT& bounds, const IVStyle& style, float minDB, float maxDB, bool showScale);
  ~HVMeterRadial() override = default;

  void Draw(IGui& g) override;
  virtual void SetFlipped(bool flipped) { mFlipped = flipped; }

private:
  bool mFlipped = false;
};

class HVUMeter : public plugkit::gui::IControl
{
public:
  HVUMeter(const IRECT& bounds, const IVStyle& style);
  ~HVUMeter() override = default;

  void Draw(IGui& g) override;
  /** Linear amplitude of channel 0 or (any other value) channel 1; NaN and infinity are silence. */
  void SetChannelLevel(double amplitude, int channel);

  double GetHeldLength(int channel) const { return mHeldLength[channel ? 1 : 0]; }
  int GetBarHeight() const { return mBarHeight; }

private:
  double mHeldLength[2] = {0.0, 0.0};
  int mScaleMarks[11] = {-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3};
  int mPeakHoldFrames = 0;
  int mBarHeight;
  double mChannelLevel[2] = {0.0, 0.0};
  IColor mBarColor{255, 0, 0, 0};
  IColor mOverColor{255, 0, 0, 0};
  IVStyle mStyle;
};

} // namespace korvel
