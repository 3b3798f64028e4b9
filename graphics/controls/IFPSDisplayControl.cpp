// The frame-rate display and the pattern panel.

#include "graphics/controls/IFPSDisplayControl.h"

#include <algorithm>

#include "graphics/controls/IPanelControl.h"
#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

// The label is kept both in mLabel, which Draw shows, and in mLabelString. Every text style reads
// the frame colour, which is fetched after the background colour is set.
IFPSDisplayControl::IFPSDisplayControl(const IRECT& bounds, int mode, const char* label)
    : IControl(bounds), IVectorBase(DEFAULT_STYLE), mMode(mode), mLabel(label ? label : "", 0, 128)
{
  mOwnerControl = this;
  SetColor(kBackground, COLOR_WHITE);
  mLabelString.Set(label ? label : "");
  const IColor& c = GetColor(kFrame);
  mText = IText(14.f, c, "Roboto-Regular", kAlignNear, kVAlignBottom);
  mBackendText = IText(14.f, c, "Roboto-Regular", kAlignNear, kVAlignTop);
  mMainValueText = IText(18.f, c, "Roboto-Regular", kAlignFar, kVAlignTop);
  mSecondaryValueText = IText(15.f, c, "Roboto-Regular", kAlignFar, kVAlignBottom);
}

// Each click moves to the next mode: kFPS, then kMilliseconds, then kPercentage, then back to kFPS
// (2 + 1 = 3 wraps to 0).
void IFPSDisplayControl::OnMouseDown(float, float, const IMouseMod&) { mMode = (mMode + 1) % 3; }

void IFPSDisplayControl::AddFrameTime(float seconds)
{
  // Advancing before the write leaves mWritePos on the newest entry. With 100 slots, position 99
  // wraps to 0.
  mWritePos = (mWritePos + 1) % kNumFrames;
  mFrameTimes[mWritePos] = seconds;
}

float IFPSDisplayControl::AverageFrameTime() const
{
  // The sum is divided by all kNumFrames slots even before the ring has filled. Unwritten slots
  // are zero, so after 10 frames of 0.01 s the mean is 0.001 s.
  float sum = 0.f;
  for (float t : mFrameTimes)
    sum += t;
  return sum / static_cast<float>(kNumFrames);
}

void IFPSDisplayControl::FormatReadouts(StringBuf& main, StringBuf& secondary) const
{
  // Example in kFPS mode: t = 0.02 gives main "50.00 FPS" and secondary "20.00 ms". Secondary is
  // cleared first, so it stays empty in the other modes.
  const double t = AverageFrameTime();
  secondary.Set("");
  switch (mMode)
  {
    case kFPS:
      main.SetFormatted(32, "%.2f FPS", 1.0 / t);
      secondary.SetFormatted(32, "%.2f ms", t * 1000.0);
      break;
    case kMilliseconds: main.SetFormatted(32, "%.2f ms", t * 1000.0); break;
    default: main.SetFormatted(32, "%.1f %%", t); break;
  }
}

void IFPSDisplayControl::Draw(IGui& g)
{
  g.FillRect(GetColor(kBackground), mRECT);
  g.DrawRect(COLOR_BLACK, mRECT);
  const IRECT i = mRECT.GetPadded(-2.f);

  g.PathClear();
  g.PathMoveTo(i.L, i.B);
  // Each mode scales the sample's height against a full-scale value: 80 frames per second, 20 ms
  // or 100. In kFPS mode an entry of 0.025 s gives 40 fps, which is half the inner height. The
  // 1e-5 keeps a zero entry from dividing by zero; such an entry hits the 80 cap.
  for (int k = 0; k < kNumFrames; ++k)
  {
    const float entry = mFrameTimes[(mWritePos + k) % kNumFrames];
    float h;
    if (mMode == kFPS)
      h = std::min(80.f, 1.f / (entry + 1e-5f)) / 80.f * i.H();
    else if (mMode == kMilliseconds)
      h = std::min(20.f, entry * 1000.f) / 20.f * i.H();
    else
      h = std::min(100.f, entry) / 100.f * i.H();
    // Dividing by 99 rather than 100 puts sample 0 at i.L and sample 99 exactly at i.R.
    g.PathLineTo(static_cast<float>(k) / 99.f * i.W() + i.L, i.B - h);
  }
  // Dropping to the bottom-right corner closes the outline, so PathFill fills the area under the
  // graph.
  g.PathLineTo(mRECT.R, mRECT.B);
  g.PathFill(IPattern(GetColor(kForeground)));

  const char* backend = g.GetBackendName();
  if (backend && backend[0])
    g.DrawText(mBackendText, backend, i);
  if (mLabel.GetLength() > 0)
    g.DrawText(mText, mLabel.Get(), i);

  StringBuf main, secondary;
  FormatReadouts(main, secondary);
  g.DoDrawText(mMainValueText, main.Get(), i);
  if (secondary.GetLength() > 0)
    g.DoDrawText(mSecondaryValueText, secondary.Get(), i);
}

// The pattern fills the whole rectangle. The light frame is drawn on top of it only when
// mDrawFrame is set.
void IPanelControl::Draw(IGui& g)
{
  g.PathRect(mRECT);
  g.PathFill(mPattern, IFillOptions());
  if (mDrawFrame)
    g.DrawRect(IColor(255, 240, 240, 240), mRECT);
}

} // namespace gui
} // namespace plugkit
