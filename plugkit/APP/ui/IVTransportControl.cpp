/*
 * Draws the transport bar and turns presses, drags and typed text into messages sent to the
 * plug-in through the editor delegate. The constructor fixes every area once from the bounds.
 * Mouse handlers change mTempo and mPlaying locally and send them at the same moment, so the bar
 * shows the change before the sync timer writes back the host's values. The tempo text comes from
 * FormatTempo both when it is drawn and when it is edited.
 */
#include "plugkit/APP/ui/IVTransportControl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/IGui.h"
#include "plugkit/IGuiEditorDelegate.h"

namespace plugkit {
namespace gui {

IVStyle TransportStyle()
{
  IVStyle s = DEFAULT_STYLE;
  s.colorSpec.SetColor(kBackground, IColor(255, 128, 128, 128));
  s.colorSpec.SetColor(kForeground, IColor(255, 200, 200, 200));
  s.colorSpec.SetColor(kPressed, IColor(255, 200, 200, 200));
  s.colorSpec.SetColor(kFrame, IColor(255, 64, 64, 64));
  s.colorSpec.SetColor(kHighlight, IColor(255, 230, 230, 220));
  s.colorSpec.SetColor(kExtra2, IColor(255, 255, 255, 255));
  s.roundness = 0.2f;
  s.frameThickness = 1.f;
  s.drawFrame = true;
  s.drawShadows = false;
  s.valueText = IText(20.f, IColor(255, 0, 0, 0), "Text", kAlignCenter, kVAlignMiddle);
  return s;
}

namespace {

IRECT ScaledAboutCentre(const IRECT& r, float f)
{
  const float cx = r.MW(), cy = r.MH();
  const float hw = r.W() / 2.f * f, hh = r.H() / 2.f * f;
  return IRECT(cx - hw, cy - hh, cx + hw, cy + hh);
}

} // namespace

IVTransportControl::IVTransportControl(const IRECT& bounds, const IVStyle& style) : IControl(bounds), IVectorBase(style)
{
  mOwnerControl = this;
  mText = style.valueText;

  // For bounds (0, 0, W, 48), the tempo box becomes (33.2, 8.4, 126.8, 39.6) once it is moved
  // right by 8. The play button then starts 1.3 box widths further on, giving (154.88, 8.4,
  // 223.12, 39.6), which is 68.24 wide. The fourth, third and new buttons sit right to left from W
  // - 8, each 68.24 wide with 8-pixel gaps.
  mTempoBox = ScaledAboutCentre(IRECT(bounds.L, bounds.T, bounds.L + 3.f * bounds.H(), bounds.B), 0.65f)
                  .GetTranslated(8.f, 0.f);
  const IRECT& t = mTempoBox;
  const double shift = 1.3 * static_cast<double>(t.W());
  mPlayButton =
      IRECT(static_cast<float>(t.L + shift), t.T, static_cast<float>(0.8 * static_cast<double>(t.R) + shift), t.B);
  const float wp = mPlayButton.W();
  mFourthButton = IRECT(bounds.R - wp - 8.f, t.T, bounds.R - 8.f, t.B);
  mThirdButton = mFourthButton.GetTranslated(-(wp + 8.f), 0.f);
  mNewButton = mThirdButton.GetTranslated(-(wp + 8.f), 0.f);
}

IControl* IVTransportControl::Make(float width, float height)
{
  return new IVTransportControl(IRECT(0.f, 0.f, width, height), TransportStyle());
}

void IVTransportControl::FormatTempo(double tempo, StringBuf& out)
{
  // "%f" of the largest double is about 320 characters.
  char text[400];
  std::snprintf(text, sizeof(text), "%f", tempo);
  // A text with no point, such as "nan" or "inf", is kept whole. For example, 99.999 prints as
  // "99.999000" and becomes "99.99".
  if (char* dot = std::strchr(text, '.'))
  {
    // Keep at most two digits after the point.
    int kept = 0;
    char* p = dot + 1;
    while (kept < 2 && *p >= '0' && *p <= '9')
    {
      ++p;
      ++kept;
    }
    *p = '\0';
  }
  out.Set(text);
}

int IVTransportControl::OwnTag() const
{
  IGui* ui = GetUI();
  // Messages carry -1 as their source when the bar is not the control attached under the bar tag.
  return ui && ui->GetControlWithTag(kTransportCtrlTag) == this ? kTransportCtrlTag : -1;
}

void IVTransportControl::Send(int msgTag, int dataSize, const void* data)
{
  if (IGuiEditorDelegate* dlg = GetDelegate())
    dlg->SendArbitraryMsgFromUI(msgTag, OwnTag(), dataSize, data);
}

void IVTransportControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  (void)mod;
  mMouseDownX = x;
  mMouseDownY = y;
  mDraggedTempo = false;
  // A press in the tempo box waits for the release: an open text box would take the drag.
  if (mTempoBox.Contains(x, y))
    return;
  if (mPlayButton.Contains(x, y))
  {
    // Toggled locally at once; the sync timer later overwrites it with the host's real running
    // state.
    mPlaying = !mPlaying;
    SetDirty(false);
    const unsigned char running = mPlaying ? 1 : 0;
    Send(kTransportMsgRunning, 1, &running);
  }
  else if (mNewButton.Contains(x, y))
  {
    const unsigned char one = 1;
    Send(kTransportMsgNew, 1, &one);
  }
}

void IVTransportControl::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  (void)x;
  (void)y;
  (void)mod;
  // A click in the tempo box, without a drag, opens the text box holding the tempo.
  if (!mTempoBox.Contains(mMouseDownX, mMouseDownY) || mDraggedTempo)
    return;
  if (IGui* ui = GetUI())
  {
    StringBuf text;
    FormatTempo(mTempo, text);
    ui->CreateTextEntry(*this, mVectorStyle.valueText, mTempoBox, text.Get(), 0);
  }
}

void IVTransportControl::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  (void)x;
  (void)y;
  (void)dX;
  (void)mod;
  if (!mTempoBox.Contains(mMouseDownX, mMouseDownY))
    return;
  mDraggedTempo = true;
  // One tempo-box height up raises the tempo by 2.5 BPM.
  mTempo += static_cast<double>(dY) / static_cast<double>(mTempoBox.T - mTempoBox.B) / 0.4;
  Send(kTransportMsgTempo, static_cast<int>(sizeof(mTempo)), &mTempo);
  SetDirty(false);
}

void IVTransportControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  (void)mod;
  for (bool& h : mHover)
    h = false;
  const IRECT* buttons[kNumHover] = {&mPlayButton, &mNewButton, &mThirdButton, &mFourthButton};
  bool overButton = false;
  for (int i = 0; i < kNumHover && !overButton; ++i)
    overButton = mHover[i] = buttons[i]->Contains(x, y);
  if (!overButton)
  {
    if (IGui* ui = GetUI())
      ui->SetMouseCursor(mTempoBox.Contains(x, y) ? kCursorSizeNS : kCursorArrow);
  }
  SetDirty(false);
}

void IVTransportControl::OnMouseOut()
{
  for (bool& h : mHover)
    h = false;
  IControl::OnMouseOut();
}

void IVTransportControl::OnTextEntryDone(const char* text, int valIdx)
{
  if (valIdx == 0)
  {
    // The integer part as the C library reads it; out of range it stops at the long's limits.
    const long value = std::strtol(text ? text : "", nullptr, 10);
    mTempo = static_cast<double>(value);
    Send(kTransportMsgTempo, static_cast<int>(sizeof(mTempo)), &mTempo);
  }
  SetDirty(false);
}

IText IVTransportControl::FittedText(IGui& g, const char* str, const IRECT& r) const
{
  IText text = mVectorStyle.valueText;
  // The size starts at 0.8 of the box's width. After 200 shrinks it is 0.9^200 of that and the
  // search ends anyway.
  text.mSize = 0.8f * r.W();
  // Shrinks until the text is lower than 0.7 of the box; an empty measure stops it.
  for (int i = 0; i < 200; ++i)
  {
    IRECT m;
    g.MeasureText(text, str, m);
    if (m.H() < 0.7f * r.H())
      break;
    text.mSize *= 0.9f;
  }
  return text;
}

void IVTransportControl::Draw(IGui& g)
{
  DrawBackground(g, mRECT);
  g.StartLayer(this, mRECT, false);

  const IVStyle& s = mVectorStyle;
  const float radius = std::min(mTempoBox.W(), mTempoBox.H()) / 2.f * s.roundness;
  g.FillRoundRect(GetColor(kExtra2), mTempoBox, radius);
  if (s.drawFrame)
    g.DrawRoundRect(GetColor(kFrame), mTempoBox, radius, nullptr, s.frameThickness);

  StringBuf tempoText;
  FormatTempo(mTempo, tempoText);
  // An empty tempo text would have nothing to measure, so no text is drawn at all.
  if (tempoText.GetLength() > 0)
    g.DrawText(FittedText(g, tempoText.Get(), mTempoBox), tempoText.Get(), mTempoBox);

  DrawPressableRectangle(g, mPlayButton, mPlaying, mHover[kHoverPlay], false);
  const float side = mPlayButton.H() / 2.f;
  const IRECT symbol = mPlayButton.GetCentredInside(side, side);
  const IColor& ink = s.valueText.mFGColor;
  // Shows a square (stop) while playing, and otherwise a triangle pointing right, both half the
  // button's height.
  if (mPlaying)
    g.FillRect(ink, symbol);
  else
    g.FillTriangle(ink, symbol.L, symbol.T, symbol.L, symbol.B, symbol.R, symbol.MH());

  // The third and fourth areas are not drawn here, only the new button.
  DrawPressableRectangle(g, mNewButton, false, mHover[kHoverNew], false);
  g.DrawText(FittedText(g, "new", mNewButton), "new", mNewButton);

  if (ILayerPtr layer = g.EndLayer())
  {
    const IBlend normal(kBlendDefault, 1.f);
    g.DrawLayer(layer, &normal);
  }
}

} // namespace gui
} // namespace plugkit
