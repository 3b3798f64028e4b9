// Bitmap controls: frame choice, centring, the switch's frame walk, the
// slider's handle travel and the rescaling on screen-scale changes.

#include "graphics/controls/IBitmapControls.h"

#include <cmath>

#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

// The frame keeps its own size even when larger than r. A 30-wide frame in a rectangle spanning
// 0..100 starts at 35, and odd differences leave half-pixel edges.
IRECT CentredFrame(const IRECT& r, int frameW, int frameH)
{
  const float w = static_cast<float>(frameW);
  const float h = static_cast<float>(frameH);
  const float l = r.MW() - w / 2.f;
  const float t = r.MH() - h / 2.f;
  return IRECT(l, t, l + w, t + h);
}

namespace {
IRECT FrameAt(float x, float y, const IBitmap& bitmap)
{
  return IRECT(x, y, x + static_cast<float>(bitmap.FW()), y + static_cast<float>(bitmap.FH()));
}
} // namespace

// --- IBitmapBase ---------------------------------------------------------------------

int IBitmapBase::FrameForValue() const
{
  const int n = mBitmap.N();
  // With one frame, or no owner to read a value from, frame 1 is drawn.
  if (n <= 1 || !mOwnerControl)
    return 1;
  const double v = mOwnerControl->GetValue(0);
  // A NaN value would make the truncation undefined; it shows the first frame.
  if (!(v == v))
    return 1;
  // For N = 5, a value of 0.62 gives 2.98, truncated to 2, so frame 3; a value of 0.63 gives frame
  // 4. The clamps below catch values outside 0..1.
  int f = static_cast<int>(v * (n - 1) + 0.5) + 1;
  if (f < 1)
    f = 1;
  if (f > n)
    f = n;
  return f;
}

void IBitmapBase::DrawBitmap(IGui& g)
{
  if (!mOwnerControl)
    return;
  // Drawn only when an owner is set. Each bitmap control's constructor sets mOwnerControl to
  // itself for this reason.
  const IRECT dest = CentredFrame(mOwnerControl->GetRECT(), mBitmap.FW(), mBitmap.FH());
  g.DrawBitmapFrame(mBitmap, dest, FrameForValue(), mOwnerControl->GetBlend());
}

void IBitmapBase::ReloadScaled(IGui* g)
{
  if (!g)
    return;
  // The current bitmap is replaced only by a valid scaled copy.
  IBitmap scaled = g->GetScaledBitmap(mBitmap);
  if (scaled.IsValid())
    mBitmap = scaled;
}

// --- IBitmapControl ----------------------------------------------------------------------

IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx, EBlend blend)
    : IControl(FrameAt(x, y, bitmap), paramIdx), IBitmapBase(bitmap)
{
  mOwnerControl = this;
  mBlend = IBlend(blend, 1.f);
}

IBitmapControl::IBitmapControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, EBlend blend)
    : IControl(CentredFrame(bounds, bitmap.FW(), bitmap.FH()), paramIdx), IBitmapBase(bitmap)
{
  mOwnerControl = this;
  mBlend = IBlend(blend, 1.f);
}

void IBitmapControl::OnScaleChanged()
{
  IGui* g = GetUI();
  if (!g)
    return;
  const char* name = mBitmap.GetResourceName();
  // Reloads by resource name with the same frame count and orientation, at the screen scale
  // rounded up: 1.5 loads the scale-2 image.
  IBitmap scaled = g->LoadBitmap(name ? name : "", mBitmap.N(), mBitmap.GetFramesAreHorizontal(),
                                 static_cast<int>(std::ceil(g->GetScreenScale())));
  if (scaled.IsValid())
    mBitmap = scaled;
}

// --- IBButtonControl -------------------------------------------------------------------------

IBButtonControl::IBButtonControl(const IRECT& bounds, const IBitmap& bitmap, ControlActionFunc action)
    : IButtonControlBase(CentredFrame(bounds, bitmap.FW(), bitmap.FH()), std::move(action)), IBitmapBase(bitmap)
{
  mOwnerControl = this;
}

IBButtonControl::IBButtonControl(float x, float y, const IBitmap& bitmap, ControlActionFunc action)
    : IButtonControlBase(FrameAt(x, y, bitmap), std::move(action)), IBitmapBase(bitmap)
{
  mOwnerControl = this;
}

// --- IBSwitchControl ---------------------------------------------------------------------------

IBSwitchControl::IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx)
    : ISwitchControlBase(CentredFrame(bounds, bitmap.FW(), bitmap.FH()), paramIdx, nullptr, 2), IBitmapBase(bitmap)
{
  mOwnerControl = this;
}

IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
    : ISwitchControlBase(FrameAt(x, y, bitmap), paramIdx, nullptr, 2), IBitmapBase(bitmap)
{
  mOwnerControl = this;
}

void IBSwitchControl::OnMouseDown(float, float, const IMouseMod&)
{
  const int n = mBitmap.N();
  // Steps by the bitmap's frame count, not by mNumStates (fixed at 2 here). With 3 frames: 0, 0.5,
  // 1, then 1.5 passes 1.001 and wraps to 0. With one frame the step is 1, alternating between 0
  // and 1.
  const double step = n > 1 ? 1.0 / (n - 1) : 1.0;
  SetValue(GetValue(0) + step, 0);
  if (GetValue(0) > 1.001)
    SetValue(0.0, 0);
  SetDirty(true);
}

// --- IBKnobControl -------------------------------------------------------------------------------

IBKnobControl::IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx, EDirection direction,
                             double gearing)
    : IKnobControlBase(FrameAt(x, y, bitmap), paramIdx, direction, gearing), IBitmapBase(bitmap)
{
  mOwnerControl = this;
}

IBKnobControl::IBKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, EDirection direction,
                             double gearing)
    : IKnobControlBase(CentredFrame(bounds, bitmap.FW(), bitmap.FH()), paramIdx, direction, gearing),
      IBitmapBase(bitmap)
{
  mOwnerControl = this;
}

// --- IBKnobRotaterControl ------------------------------------------------------------------------

void IBKnobRotaterControl::Draw(IGui& g)
{
  // Turned about the rectangle's centre. A value of 0.25 draws at 0.25 x 260 - 130 = -65 degrees.
  g.DrawRotatedBitmap(mBitmap, mRECT.MW(), mRECT.MH(), AngleForValue(GetValue(0)), &mBlend);
}

// --- IBSliderControl -------------------------------------------------------------------------------

namespace {
float HandleExtent(const IBitmap& handle, EDirection direction)
{
  // The handle's size along the direction of travel, stored as the base's handle size.
  return static_cast<float>(direction == kVertical ? handle.H() : handle.W());
}
} // namespace

IBSliderControl::IBSliderControl(const IRECT& bounds, const IBitmap& handleBitmap, const IBitmap& trackBitmap,
                                 int paramIdx, EDirection direction, double gearing)
    : ISliderControlBase(bounds, paramIdx, direction, gearing, HandleExtent(handleBitmap, direction)),
      IBitmapBase(handleBitmap),
      mTrackBitmap(trackBitmap)
{
  mOwnerControl = this;
}

IBSliderControl::IBSliderControl(float x, float y, float length, const IBitmap& handleBitmap,
                                 const IBitmap& trackBitmap, int paramIdx, EDirection direction, double gearing)
    : ISliderControlBase(direction == kVertical ? IRECT(x, y, x + static_cast<float>(handleBitmap.W()), y + length)
                                                : IRECT(x, y, x + length, y + static_cast<float>(handleBitmap.H())),
                         paramIdx, direction, gearing, HandleExtent(handleBitmap, direction)),
      IBitmapBase(handleBitmap),
      mTrackBitmap(trackBitmap)
{
  mOwnerControl = this;
}

void IBSliderControl::OnBoundsChanged()
{
  ISliderControlBase::OnBoundsChanged();
  // With a track bitmap, the track is its centred frame. Without one, it is a strip as wide
  // (vertical) or as tall (horizontal) as the handle, centred across the control.
  if (mTrackBitmap.IsValid())
    mTrackBounds = CentredFrame(mRECT, mTrackBitmap.FW(), mTrackBitmap.FH());
  else if (mDirection == kVertical)
  {
    const float hw = static_cast<float>(mBitmap.W()) / 2.f;
    mTrackBounds = IRECT(mRECT.MW() - hw, mRECT.T, mRECT.MW() + hw, mRECT.B);
  }
  else
  {
    const float hh = static_cast<float>(mBitmap.H()) / 2.f;
    mTrackBounds = IRECT(mRECT.L, mRECT.MH() - hh, mRECT.R, mRECT.MH() + hh);
  }
  SetDirty(false);
}

IRECT IBSliderControl::HandleRect() const
{
  const float v = static_cast<float>(GetValue(0));
  const IRECT& t = mTrackBounds;
  const float fw = static_cast<float>(mBitmap.FW());
  const float fh = static_cast<float>(mBitmap.FH());
  if (mDirection == kVertical)
  {
    // A vertical handle sits at the top for value 1 and at the bottom for 0. On a 200-high track
    // with a 20-high handle, value 0.25 gives an offset of 180 x 0.75 = 135.
    const float offset = (t.B - t.T - static_cast<float>(mBitmap.H())) * (1.f - v);
    return IRECT(t.L, t.T + offset, t.L + fw, t.T + fh + offset);
  }
  // A horizontal handle moves left to right as the value rises: offset 0 at value 0, the full free
  // width at 1.
  const float offset = (t.R - t.L - static_cast<float>(mBitmap.W())) * v;
  return IRECT(t.L + offset, t.T, t.L + fw + offset, t.T + fh);
}

void IBSliderControl::Draw(IGui& g)
{
  if (mTrackBitmap.IsValid())
    g.DrawBitmap(mTrackBitmap, CentredFrame(mRECT, mTrackBitmap.FW(), mTrackBitmap.FH()), 0, 0, &mBlend);
  g.DrawBitmapFrame(mBitmap, HandleRect(), 1, &mBlend);
}

// --- IBTextControl -------------------------------------------------------------------------------------

IBTextControl::IBTextControl(const IRECT& bounds, const IBitmap& fontBitmap, const IText& text, const char* str,
                             int charWidth, int charHeight, int charOffset, bool multiLine, bool vCentre, EBlend blend)
    : ITextControl(bounds, str, text, DEFAULT_BACKGROUND_COLOR, false),
      IBitmapBase(fontBitmap),
      mCharWidth(charWidth),
      mCharHeight(charHeight),
      mCharOffset(charOffset),
      mMultiLine(multiLine),
      mVCentre(vCentre)
{
  mBlend = IBlend(blend, 1.f);
}

void IBTextControl::Draw(IGui& g)
{
  // A null string is drawn as empty text.
  const char* str = mStr.Get();
  g.DrawBitmapFontText(mBitmap, mRECT, mText, &mBlend, str ? str : "", mVCentre, mMultiLine, mCharWidth, mCharHeight,
                       mCharOffset);
}

} // namespace gui
} // namespace plugkit
