/*
 * Draws level meters in dB: a vertical bar, a radial variant and a two-channel horizontal meter.
 * SetLevel clamps the level and records the peak. Each Draw eases the shown level with attack and
 * release, advances the peak hold by one frame, and paints coloured zones with a translucent cover
 * over the unlit part. The motion therefore depends on one Draw per frame. The radial meter reuses
 * the bar's state and steps, while the two-channel meter keeps its own levels and hold.
 */
#include "plugin/controls/HVMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/IGui.h"

namespace korvel {

using namespace plugkit::gui;

namespace {

IPattern WithStops(IPattern p, std::initializer_list<IColorStop> stops)
{
  for (const IColorStop& s : stops)
  {
    // A pattern keeps at most 16 stops; later ones are dropped.
    if (p.NStops() >= 16)
      break;
    p.AddStop(s.mColor, s.mOffset);
  }
  return p;
}

IColor WithAlpha(IColor c, int alpha)
{
  c.A = alpha;
  return c;
}

} // namespace

IPattern MakeLinearGradient(const IRECT& bounds, int direction, std::initializer_list<IColorStop> stops)
{
  const float midX = (bounds.L + bounds.R) / 2.f;
  const float midY = (bounds.T + bounds.B) / 2.f;
  // Direction 0 runs top to bottom along the vertical centre line, and any other value runs left
  // to right; padding extends the end colours beyond the stops.
  IPattern p = direction == 0 ? IPattern::CreateLinearGradient(midX, bounds.T, midX, bounds.B)
                              : IPattern::CreateLinearGradient(bounds.L, midY, bounds.R, midY);
  p.mExtend = kExtendPad;
  return WithStops(p, stops);
}

IPattern MakeRadialGradient(float x, float y, float radius, std::initializer_list<IColorStop> stops)
{
  IPattern p = IPattern::CreateRadialGradient(x, y, radius);
  p.mExtend = kExtendPad;
  return WithStops(p, stops);
}

// --- HVMeter ---------------------------------------------------------------------------------

HVMeter::HVMeter(const IRECT& bounds, const IVStyle& style, float minDB, float maxDB, bool showScale, bool shaded)
    : IControl(bounds),
      IVectorBase(style),
      mMinDB(minDB),
      mMaxDB(maxDB),
      mLevel(minDB),
      mShowScale(showScale),
      mShaded(shaded)
{
  mOwnerControl = this;
}

void HVMeter::SetLevel(double dB)
{
  // A NaN would stick in the smoothing and the peak for good: it counts as silence.
  double v = std::isnan(dB) ? mMinDB : dB;
  if (v < mMinDB)
    v = mMinDB;
  if (v > mMaxDB)
    v = mMaxDB;
  // After clamping to the range, the level is also capped at 0 dB, so a range reaching above 0
  // never fills past that point.
  if (v > 0.0)
    v = 0.0;
  mLevel = v;
  // In inverted mode a lower reading counts as the new peak. Setting mPeakChanged restarts the
  // hold in the next StepPeakHold.
  if (mInverted ? v < mPeakDB : v > mPeakDB)
  {
    mPeakDB = v;
    mPeakChanged = true;
  }
  // A hidden or disabled meter stores the level without requesting a redraw.
  if (!IsDisabled() && !IsHidden())
    SetDirty(false);
}

void HVMeter::AddMark(float dB)
{
  const double v = dB;
  // Marks are compared as doubles widened from float, so duplicates are skipped and removal needs
  // the same float.
  if (std::find(mMarks.begin(), mMarks.end(), v) == mMarks.end())
    mMarks.push_back(v);
}

void HVMeter::RemoveMark(float dB)
{
  const double v = dB;
  mMarks.erase(std::remove(mMarks.begin(), mMarks.end(), v), mMarks.end());
}

void HVMeter::StepBallistics(int fps)
{
  // Both weights apply to the old value. At 60 fps attack is about 0.000015, so rises are
  // near-instant. Release is exp(-1/18), about 0.946, so each frame closes about 5% of a falling
  // gap. Inverted mode swaps which direction counts as falling.
  const double attack = std::exp(-1.0 / (fps * 0.0015));
  const double release = std::exp(-1.0 / (fps * 0.3));
  const bool falling = mInverted ? mDisplayLevel < mLevel : mDisplayLevel > mLevel;
  const double w = falling ? release : attack;
  mDisplayLevel = w * mDisplayLevel + (1.0 - w) * mLevel;
}

void HVMeter::StepPeakHold(int fps)
{
  if (mPeakChanged)
  {
    // A new peak is held for 2*fps frames, two seconds at the drawn rate. It then drops to the
    // meter's floor, or to mMaxDB in inverted mode.
    mPeakHoldFrames = 2 * fps;
    mPeakChanged = false;
  }
  else if (--mPeakHoldFrames < 0)
  {
    // Keeps counting down below zero would overflow after years of idling; it only needs to
    // stay negative.
    mPeakHoldFrames = -1;
    mPeakDB = mInverted ? mMaxDB : mMinDB;
  }
}

const IColor& HVMeter::ZoneColor(double dB) const
{
  if (dB < mZone1DB)
    return GetColor(kForeground);
  if (dB < mZone2DB)
    return GetColor(kExtra1);
  return GetColor(kExtra2);
}

void HVMeter::Draw(IGui& g)
{
  const IRECT& r = GetRECT();
  const float H = r.B - r.T;
  mMeterBlend.mWeight = IsDisabled() ? 0.4f : 1.f;
  DrawBackground(g, r);
  // A scale narrower than one dB places nothing: only the background.
  if (!RangeUsable())
    return;

  const float z1 = static_cast<float>(r.T + H * Pos(mZone1DB));
  const float z2 = static_cast<float>(r.T + H * Pos(mZone2DB));
  // The zones are painted at full extent, each over the last: foreground below the first boundary,
  // kExtra1 above it, and kExtra2 above the second.
  g.FillRect(GetColor(kForeground), IRECT(r.L, z1, r.R, r.B), &mMeterBlend);
  g.FillRect(GetColor(kExtra1), IRECT(r.L, r.T, r.R, z1), &mMeterBlend);
  g.FillRect(GetColor(kExtra2), IRECT(r.L, r.T, r.R, z2), &mMeterBlend);

  if (mShaded)
  {
    g.PathClear();
    g.PathRect(r);
    g.PathFill(MakeLinearGradient(r, 0, {{IColor(0, 0, 0, 0), 0.f}, {IColor(178, 0, 0, 0), 1.f}}), IFillOptions());
  }

  const int fps = g.FPS() > 0 ? g.FPS() : 60;
  StepBallistics(fps);

  // A disabled meter uses fraction 1 for both the cover and the peak line.
  const double f = IsDisabled() ? 1.0 : Pos(mDisplayLevel);
  const IColor cover = WithAlpha(GetColor(kBackground), 229);
  // The cover, the background colour at alpha 229, hides the part beyond the shown level: from the
  // top down in normal mode, from the bottom up in inverted mode.
  if (!mInverted)
    g.FillRect(cover, IRECT(r.L, r.T, r.R, static_cast<float>(r.T + H * f)));
  else
    g.FillRect(cover, IRECT(r.L, static_cast<float>(r.T + H * f), r.R, r.B));

  StepPeakHold(fps);
  const double p = IsDisabled() ? 1.0 : Pos(mPeakDB);
  // The peak line is snapped to a whole pixel and takes the colour of the zone its level falls in.
  const float py = static_cast<float>(static_cast<int>(r.T + H * p));
  g.DrawLine(ZoneColor(mPeakDB), r.L, py, r.R, py, &mMeterBlend, 2.f);

  if (!mShowScale)
    return;
  const IText& label = GetStyle().labelText;
  const float s = label.mSize;
  char num[16];
  const double range = Range();
  if (mMarks.empty())
  {
    int step = 1;
    // Without marks, labels are spaced so that about H/s + 4 fit. With H 200, label size 10 and a
    // 60 dB range, n is 24; 60*24 exceeds 200, so step becomes ceil(60/8.33) = 8 dB. The 1e6 cap
    // keeps the int conversion in range.
    const float n = s > 0.f ? H / s + 4.f : 4.f;
    if (range * n > H)
    {
      const double c = std::ceil(range / (H / n));
      step = std::isfinite(c) && c >= 1.0 && c < 1e6 ? static_cast<int>(c) : 1;
    }
    const int minDB = static_cast<int>(mMinDB);
    for (int v = minDB; v <= mMaxDB; v += step)
    {
      const double k = v - minDB;
      // Labels start at the truncated minimum and climb from the bottom edge by their share of the
      // range.
      const float y = static_cast<float>(static_cast<int>(r.B - H * std::fabs(k / range)));
      g.DrawLine(GetColor(kFrame), r.L, y, r.R, y, &mMeterBlend, 1.f);
      std::snprintf(num, sizeof num, "%d", v);
      g.DrawText(label, num, IRECT(r.L, y, r.R, y + s), &mMeterBlend);
    }
  }
  else
  {
    // Given marks replace the automatic labels. Each is drawn where Pos puts it and printed
    // truncated to an integer.
    for (double m : mMarks)
    {
      const float y = static_cast<float>(static_cast<int>(r.T + H * Pos(m)));
      g.DrawLine(GetColor(kFrame), r.L, y, r.R, y, &mMeterBlend, 1.f);
      std::snprintf(num, sizeof num, "%d", static_cast<int>(m));
      g.DrawText(label, num, IRECT(r.L, y, r.R, y + s), &mMeterBlend);
    }
  }
}

// --- HVMeterRadial -------------------------------------------------------------------------

HVMeterRadial::HVMeterRadial(const IRECT& bounds, const IVStyle& style, float minDB, float maxDB, bool showScale)
    : HVMeter(bounds, style, minDB, maxDB, showScale, true)
{}

void HVMeterRadial::Draw(IGui& g)
{
  const IRECT& r = GetRECT();
  const float W = r.R - r.L;
  const float H = r.B - r.T;
  const float cy = (r.T + r.B) / 2.f;
  mMeterBlend.mWeight = IsDisabled() ? 0.4f : 1.f;
  DrawBackground(g, r);
  if (!RangeUsable() || H <= 0.f || W <= 0.f)
    return;

  // theta is the half-angle from the centre on one edge to the far corners. With W equal to H,
  // atan(2) is about 63.4 degrees, so the unflipped arc spans -116.6 to -63.4 around a centre on
  // the right edge.
  const double theta = std::atan(W / (H / 2.f)) * 180.0 / 3.14159265358979323846;
  const float cx = mFlipped ? r.L : r.R;
  const double a1 = mFlipped ? theta : theta - 180.0;
  const double a2 = mFlipped ? 180.0 - theta : -theta;
  const double top = mFlipped ? a1 : a2;
  const double bottom = mFlipped ? a2 : a1;
  // angle maps a fraction 0..1 along the arc. The flipped meter runs from a1 to a2 and the
  // unflipped one the reverse, so the same fraction mirrors across the vertical.
  auto angle = [&](double x) { return mFlipped ? a1 + x * (a2 - a1) : a2 - x * (a2 - a1); };
  auto arc = [&](const IColor& c, double from, double to, const IBlend* blend) {
    g.FillArc(c, cx, cy, W, static_cast<float>(std::min(from, to)), static_cast<float>(std::max(from, to)), blend);
  };

  arc(GetColor(kForeground), a1, a2, &mMeterBlend);
  arc(GetColor(kExtra1), angle(Pos(mZone1DB)), top, &mMeterBlend);
  arc(GetColor(kExtra2), angle(Pos(mZone2DB)), top, &mMeterBlend);

  const int fps = g.FPS() > 0 ? g.FPS() : 60;
  StepBallistics(fps);
  const double f = IsDisabled() ? 1.0 : Pos(mDisplayLevel);
  // The cover runs from the shown level to the top end, or to the bottom end when inverted,
  // without the meter's dimming blend.
  arc(WithAlpha(GetColor(kBackground), 229), angle(f), mInverted ? bottom : top, nullptr);

  StepPeakHold(fps);
  const double p = IsDisabled() ? 1.0 : Pos(mPeakDB);
  g.DrawRadialLine(ZoneColor(mPeakDB), cx, cy, static_cast<float>(angle(p)), 0.f, W, &mMeterBlend, 2.f);

  const bool marks = mShowScale && !mMarks.empty();
  if (marks)
    for (double m : mMarks)
      g.DrawRadialLine(GetColor(kFrame), cx, cy, static_cast<float>(angle(Pos(m))), 0.f, W, &mMeterBlend, 2.f);

  g.PathClear();
  g.PathMoveTo(cx, cy);
  // A wedge slightly larger than the meter is shaded with a radial gradient that is clear within
  // 30% of the radius and darkens toward the rim.
  g.PathArc(cx, cy, W + 2.f, static_cast<float>(a1), static_cast<float>(a2));
  g.PathClose();
  g.PathFill(MakeRadialGradient(cx, cy, W, {{IColor(0, 0, 0, 0), 0.3f}, {IColor(255, 32, 32, 32), 1.f}}),
             IFillOptions());

  if (!marks)
    return;
  const IText& label = GetStyle().labelText;
  const float s = label.mSize;
  char num[16];
  for (double m : mMarks)
  {
    const float y = static_cast<float>(static_cast<int>(r.T + H * Pos(m)));
    std::snprintf(num, sizeof num, "%d", static_cast<int>(m));
    // Labels sit in a 40 px box on the side away from the centre.
    const IRECT box = mFlipped ? IRECT(r.R - 40.f, y, r.R, y + s) : IRECT(r.L, y, r.L + 40.f, y + s);
    g.DrawText(label, num, box, &mMeterBlend);
  }
}

// --- HVUMeter --------------------------------------------------------------------------------

HVUMeter::HVUMeter(const IRECT& bounds, const IVStyle& style)
    : IControl(bounds), mBarHeight(static_cast<int>(std::lround((bounds.B - bounds.T) / 2.0 - 8.0))), mStyle(style)
{}

void HVUMeter::SetChannelLevel(double amplitude, int channel)
{
  // NaN or infinity from a broken signal shows as silence rather than a bar stuck at the end.
  mChannelLevel[channel == 0 ? 0 : 1] = std::isfinite(amplitude) ? amplitude : 0.0;
  SetDirty(false);
}

void HVUMeter::Draw(IGui& g)
{
  const IRECT& r = GetRECT();
  const double W = r.R - r.L;
  const float H = r.B - r.T;
  const double k = 2.1 * std::log(1.055);
  const int fps = g.FPS() > 0 ? g.FPS() : 60;

  // Every 2*fps frames both held lengths reset to 0, whether or not a new maximum came in.
  if (--mPeakHoldFrames <= 0)
  {
    mHeldLength[0] = mHeldLength[1] = 0.0;
    mPeakHoldFrames = 2 * fps;
  }
  // Two bars split the height, with a 16 px gap in the middle where the scale numbers go.
  const IRECT bars[2] = {IRECT(r.L, r.T, r.R, r.T + H / 2.f - 8.f), IRECT(r.L, r.T + H / 2.f + 8.f, r.R, r.B)};
  for (const IRECT& b : bars)
    g.FillRect(mStyle.GetColor(kBackground), b);

  const double zeroLen = std::round(std::min(W, W / 1.5));
  for (int c = 0; c < 2; ++c)
  {
    const IRECT& b = bars[c];
    const float dB = static_cast<float>(20.0 * std::log10(std::fabs(mChannelLevel[c])));
    // Length grows exponentially with dB, and 0 dB lands at two thirds of the width: for W 300, 0
    // dB gives 200 px. Silence gives minus infinity dB and zero length, and the length never
    // exceeds W.
    const double len = std::round(std::min(W, (W / 1.5) * std::exp(k * dB)));
    if (dB < 0.f)
      g.FillRect(mBarColor, IRECT(b.L, b.T, static_cast<float>(b.L + len), b.B));
    else
    {
      // Above 0 dB the over colour fills the whole length and the bar colour is repainted up to
      // the 0 dB point, so only the excess shows in the over colour.
      g.FillRect(mOverColor, IRECT(b.L, b.T, static_cast<float>(b.L + len), b.B));
      g.FillRect(mBarColor, IRECT(b.L, b.T, static_cast<float>(b.L + zeroLen), b.B));
    }
    mHeldLength[c] = std::max(mHeldLength[c], len);
    // The 3 px hold marker is skipped once the held length reaches the full width.
    if (mHeldLength[c] < W)
    {
      const float x = static_cast<float>(b.L + mHeldLength[c]);
      g.FillRect(dB > 0.f ? mOverColor : mBarColor, IRECT(x, b.T, x + 3.f, b.B));
    }
  }

  // A hidden meter still draws its bars but not its scale.
  if (IsHidden())
    return;
  const IColor tick(255, 120, 120, 120);
  char num[16];
  for (int m : mScaleMarks)
  {
    // Ticks use the same formula as the bars, so mark m sits where a level of m dB ends.
    const float x = static_cast<float>(std::round(std::round(W / 1.5) * std::exp(k * m)));
    g.FillRect(tick, IRECT(r.L + x, r.T, r.L + x + 1.f, r.T + static_cast<float>(mBarHeight)));
    g.FillRect(tick, IRECT(r.L + x, r.T + H / 2.f + 8.f, r.L + x + 1.f, r.B));
    std::snprintf(num, sizeof num, "%d", m);
    g.DrawText(mStyle.labelText, num, IRECT(r.L + x - 7.f, r.T + H / 2.f - 8.f, r.L + x + 7.f, r.T + H / 2.f + 8.f));
  }
}

} // namespace korvel
