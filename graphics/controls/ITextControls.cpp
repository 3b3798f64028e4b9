// Text, caption, text toggle, link and place-holder controls.

#include "graphics/controls/ITextControls.h"

#include <cstdarg>
#include <cstring>

#include "graphics/IGui.h"
#include "plugkit/IParam.h"

namespace plugkit {
namespace gui {

// --- ITextControl -------------------------------------------------------------------

ITextControl::ITextControl(const IRECT& bounds, const char* str, const IText& text, const IColor& bgColor,
                           bool setBoundsBasedOnStr)
    : IControl(bounds), mStr(str ? str : "", 0, 128), mBGColor(bgColor), mSetBoundsBasedOnStr(setBoundsBasedOnStr)
{
  // mText belongs to the base, so it is set here rather than in the initialiser list.
  mText = text;
  // Plain text lets clicks pass; the subclasses below turn the mouse back on.
  mIgnoreMouse = true;
}

void ITextControl::OnInit()
{
  // Fitting waits for OnInit because FitBoundsToString needs the graphics to measure.
  if (mSetBoundsBasedOnStr)
    FitBoundsToString();
}

void ITextControl::SetString(const char* str)
{
  if (!str)
    str = "";
  // An unchanged string returns early, skipping the refit and redraw; ITextToggleControl::SetDirty
  // relies on this to stop its call back into here.
  if (std::strcmp(str, mStr.Get()) == 0)
    return;
  mStr.Set(str);
  if (mSetBoundsBasedOnStr)
    FitBoundsToString();
  SetDirty(false);
}

void ITextControl::SetStringFormatted(int maxLength, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  // Unlike SetString this never refits the bounds and always redraws.
  mStr.SetAppendFormattedArgs(false, maxLength, format, args);
  va_end(args);
  SetDirty(false);
}

void ITextControl::FitBoundsToString()
{
  if (!mGraphics)
    return; // measuring needs the graphics
  IRECT m;
  mGraphics->MeasureText(mText, mStr.Get(), m);
  const float cx = mRECT.MW(), cy = mRECT.MH();
  const float w = m.W(), h = m.H();
  // Same centre, measured size: centre (50, 20) and a 40 by 10 string give (30, 15, 70, 25).
  SetTargetAndDrawRECTs(IRECT(cx - w / 2.f, cy - h / 2.f, cx + w / 2.f, cy + h / 2.f));
  ClearMouseOver();
  // Lets subclasses redo layout that depends on the bounds, such as the caption's triangle.
  OnBoundsChanged();
}

void ITextControl::DrawBackgroundAndString(IGui& g)
{
  g.FillRect(mBGColor, mRECT, &mBlend);
  if (mStr.GetLength() > 0 && g.GetInTextEntry() != this)
    g.DrawText(mText, mStr.Get(), mRECT, &mBlend);
}

void ITextControl::Draw(IGui& g) { DrawBackgroundAndString(g); }

// --- ICaptionControl ------------------------------------------------------------------

ICaptionControl::ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IColor& bgColor,
                                 bool showParamLabel)
    : ITextControl(bounds, "", text, bgColor), mShowParamLabel(showParamLabel)
{
  BindParam(paramIdx, 0);
  SetDirty(false);
  // Undo the base's defaults: values may be prompted, a double click counts as a click, and clicks
  // reach the control.
  mDisablePrompt = false;
  mDblAsSingleClick = true;
  mIgnoreMouse = false;
}

void ICaptionControl::OnMouseDown(float, float, const IMouseMod& mod)
{
  // Either button opens the value prompt, but only with a bound parameter, the prompt enabled and
  // the graphics attached.
  if ((mod.L || mod.R) && GetParam(0) && !mDisablePrompt && mGraphics)
    mGraphics->PromptControlValue(*this, mRECT, 0);
}

void ICaptionControl::OnBoundsChanged()
{
  const IParam* p = GetParam(0);
  // Only enum parameters get the triangle; otherwise mTri stays empty and Draw skips it. Right
  // edge 200 and width 100 put an 8 by 5 triangle around x 190.
  if (p && p->Type() == kTypeEnum)
  {
    const float cx = mRECT.R - 0.1f * mRECT.W();
    const float cy = mRECT.MH();
    mTri = IRECT(cx - 4.f, cy - 2.5f, cx + 4.f, cy + 2.5f);
  }
}

void ICaptionControl::Draw(IGui& g)
{
  if (const IParam* p = GetParam(0))
  {
    // The string is rebuilt from the parameter on each draw, so SetString on a caption lasts only
    // until the next draw.
    p->GetDisplay(mStr, true);
    if (mShowParamLabel)
    {
      mStr.Append(" ");
      mStr.Append(p->GetLabel());
    }
  }
  DrawBackgroundAndString(g);
  // Corners top-left, top-right and bottom middle give a downward triangle, dimmed to half while
  // the mouse is elsewhere.
  if (mTri.W() > 0.f)
  {
    static constexpr IBlend kHalf(kBlendDefault, 0.5f);
    if (mMouseIsOver)
      g.FillTriangle(mTriangleMouseOverColor, mTri.L, mTri.T, mTri.R, mTri.T, mTri.MW(), mTri.B);
    else
      g.FillTriangle(mTriangleColor, mTri.L, mTri.T, mTri.R, mTri.T, mTri.MW(), mTri.B, &kHalf);
  }
}

// --- ITextToggleControl ----------------------------------------------------------------

ITextToggleControl::ITextToggleControl(const IRECT& bounds, int paramIdx, const char* offText, const char* onText,
                                       const IText& text, const IColor& bgColor)
    : ITextControl(bounds, offText, text, bgColor),
      mOffText(offText ? offText : "", 0, 128),
      mOnText(onText ? onText : "", 0, 128)
{
  BindParam(paramIdx, 0);
  SetDirty(false);
  mIgnoreMouse = false;
  mDblAsSingleClick = true;
}

ITextToggleControl::ITextToggleControl(const IRECT& bounds, ControlActionFunc action, const char* offText,
                                       const char* onText, const IText& text, const IColor& bgColor)
    : ITextControl(bounds, offText, text, bgColor),
      mOffText(offText ? offText : "", 0, 128),
      mOnText(onText ? onText : "", 0, 128)
{
  SetActionFunction(std::move(action));
  SetDirty(false);
  mIgnoreMouse = false;
  mDblAsSingleClick = true;
}

void ITextToggleControl::OnMouseDown(float, float, const IMouseMod&)
{
  // Flips around 0.5; SetDirty(true) then picks the text and fires the action.
  SetValue(GetValue(0) < 0.5 ? 1.0 : 0.0, 0);
  SetDirty(true, 0);
}

void ITextToggleControl::SetDirty(bool triggerAction, int)
{
  // SetString calls SetDirty(false), which lands back here, but the string is then unchanged, so
  // SetString returns at once and the recursion ends.
  SetString(GetValue(0) > 0.5 ? mOnText.Get() : mOffText.Get());
  IControl::SetDirty(triggerAction, -1);
}

// --- IURLControl ----------------------------------------------------------------------

IURLControl::IURLControl(const IRECT& bounds, const char* str, const char* url, const IText& text,
                         const IColor& bgColor, const IColor& mouseOverColor, const IColor& clickedColor)
    : ITextControl(bounds, str, text, bgColor),
      mURLStr(url ? url : "", 0, 128),
      mOriginalColor(text.mFGColor),
      mMouseOverColor(mouseOverColor),
      mClickedColor(clickedColor)
{
  mIgnoreMouse = false;
}

void IURLControl::OnMouseDown(float, float, const IMouseMod&)
{
  if (mGraphics)
  {
    // The confirmation box and the shell's launch dispatch messages, and with them a close of
    // the editor (and of this control).
    const std::weak_ptr<const bool> alive = mGraphics->AliveToken();
    mGraphics->OpenURL(mURLStr.Get(), nullptr, nullptr, nullptr);
    // If the token expired, the control may already be destroyed, so no member is touched.
    if (alive.expired())
      return;
    mGraphics->ReleaseMouseCapture();
  }
  // Set even without graphics; Draw then uses the clicked colour whenever the mouse is not over.
  mClicked = true;
}

void IURLControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  if (mGraphics)
    mGraphics->SetMouseCursor(kCursorHand);
  IControl::OnMouseOver(x, y, mod);
}

void IURLControl::OnMouseOut()
{
  if (mGraphics)
    mGraphics->SetMouseCursor(kCursorArrow);
  IControl::OnMouseOut();
}

void IURLControl::SetTextStyle(const IText& text)
{
  mText = text;
  // Draw overwrites mText.mFGColor each time, so the colour to fall back on is kept apart.
  mOriginalColor = text.mFGColor;
}

void IURLControl::Draw(IGui& g)
{
  g.FillRect(mBGColor, mRECT, &mBlend);
  mText.mFGColor = mMouseIsOver ? mMouseOverColor : (mClicked ? mClickedColor : mOriginalColor);
  if (mStr.GetLength() == 0)
    return;
  IRECT m;
  g.MeasureText(mText, mStr.Get(), m);
  const float mw = m.W(), mh = m.H();
  float x1, x2, y;
  // The underline spans the text: near starts at the left edge, far ends at the right, and
  // otherwise the measured box's L and R are added to the horizontal middle.
  switch (mText.mAlign)
  {
    case kAlignNear:
      x1 = mRECT.L;
      x2 = mRECT.L + mw;
      break;
    case kAlignFar:
      x2 = mRECT.R;
      x1 = mRECT.R - mw;
      break;
    default:
      x1 = mRECT.MW() + m.L;
      x2 = mRECT.MW() + m.R;
      break;
  }
  // Top alignment puts the line one text height below the top, bottom on the bottom edge, else the
  // measured box's B below the vertical middle.
  switch (mText.mVAlign)
  {
    case kVAlignTop: y = mRECT.T + mh; break;
    case kVAlignBottom: y = mRECT.B; break;
    default: y = mRECT.MH() + m.B; break;
  }
  g.DrawLine(mText.mFGColor, x1, y, x2, y, &mBlend, 1.f);
  g.DrawText(mText, mStr.Get(), mRECT, &mBlend);
}

// --- PlaceHolder ------------------------------------------------------------------------

PlaceHolder::PlaceHolder(const IRECT& bounds, const char* str) : ITextControl(bounds, str, IText(20.f), COLOR_WHITE)
{
  mDisablePrompt = false;
  mDblAsSingleClick = false;
  mIgnoreMouse = false;
  mTLGCText = DEFAULT_TEXT;
  mTLGCText.mAlign = kAlignNear;
  mWidthText = DEFAULT_TEXT;
  mHeightText = DEFAULT_TEXT;
  // The height label is turned 270 degrees so it reads vertically.
  mHeightText.mAngle = 270.f;
}

void PlaceHolder::OnMouseDblClick(float, float, const IMouseMod&)
{
  // Edits the current string; the result comes back through OnTextEntryDone.
  if (mGraphics)
    mGraphics->CreateTextEntry(*this, mText, mRECT, mStr.Get(), 0);
}

void PlaceHolder::OnBoundsChanged()
{
  // Rebuilt only here, so the labels follow every move and resize: left 10 and top 20.5 read
  // "10.0, 20.5".
  mTLHCStr.SetFormatted(32, "%0.1f, %0.1f", static_cast<double>(mRECT.L), static_cast<double>(mRECT.T));
  mWidthStr.SetFormatted(32, "%0.1f", static_cast<double>(mRECT.W()));
  mHeightStr.SetFormatted(32, "%0.1f", static_cast<double>(mRECT.H()));
}

void PlaceHolder::OnTextEntryDone(const char* str, int) { SetString(str); }

void PlaceHolder::Draw(IGui& g)
{
  static constexpr IBlend kHalf(kBlendDefault, 0.5f);
  static constexpr IBlend kThreeQuarters(kBlendDefault, 0.75f);
  const IRECT& r = mRECT;
  g.FillRect(mBGColor, r);
  g.DrawLine(COLOR_RED, r.L, r.T, r.R, r.B, &kHalf, 2.f);
  g.DrawLine(COLOR_RED, r.L, r.B, r.R, r.T, &kHalf, 2.f);

  // Each label gets a box of its own measured size moved to (x, y) and filled first, so it stays
  // readable over the diagonals.
  auto boxedText = [&](const IText& style, const StringBuf& s, float x, float y, const IBlend& boxBlend) {
    IRECT m;
    g.MeasureText(style, s.Get(), m);
    g.FillRect(mBGColor, m.GetTranslated(x, y), &boxBlend);
    g.DrawText(style, s.Get(), x, y);
  };
  boxedText(mHeightText, mHeightStr, r.L + 10.f, r.MH(), kHalf);
  boxedText(mWidthText, mWidthStr, r.MW(), r.T + 10.f, kThreeQuarters);
  boxedText(mTLGCText, mTLHCStr, r.L + 10.f, r.T + 10.f, kHalf);

  if (mStr.GetLength() > 0)
  {
    // m starts as the whole rectangle and MeasureText's result sets both the backing box and where
    // the text is drawn.
    IRECT m = r;
    g.MeasureText(mText, mStr.Get(), m);
    g.FillRect(mBGColor, m, &kThreeQuarters);
    g.DrawText(mText, mStr.Get(), m);
  }
}

} // namespace gui
} // namespace plugkit
