// The value bubble: placement beside or above the caller, drawing and fade cycle.

#include "graphics/controls/IBubbleControl.h"

#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

// The control starts with an empty rectangle, hidden and ignoring the mouse. ShowBubble gives it
// bounds.
IBubbleControl::IBubbleControl(const IText& text, const IColor& fillColor, const IColor& outlineColor, float roundness)
    : IControl(IRECT()), mRoundness(roundness), mFillColor(fillColor), mOutlineColor(outlineColor)
{
  mText = text;
  mHide = true;
  mIgnoreMouse = true;
  // The action starts a fade step; the end of the fade-in starts the hold.
  SetActionFunction(
      [](IControl* c) { c->SetAnimation([](IControl* b) { static_cast<IBubbleControl*>(b)->Fade(); }, 200); });
  // Runs each time an animation ends. A fade-in that has just reached kShown chains a 1000 ms
  // hold; in every other state nothing new starts.
  SetAnimationEndActionFunction([](IControl* c) {
    auto* bubble = static_cast<IBubbleControl*>(c);
    if (bubble->mState == kShown)
      c->SetAnimation([](IControl* b) { static_cast<IBubbleControl*>(b)->Fade(); }, 1000);
  });
}

void IBubbleControl::Fade()
{
  // A progress of at most 1 means the current animation is still running: only the opacity is
  // interpolated. The state changes once progress passes 1.
  const double p = AnimationProgress();
  if (p <= 1.0)
  {
    if (mState == kFadingIn)
      mBubbleBlend.mWeight = static_cast<float>(p) * mMaxOpacity;
    else if (mState == kShown)
      mBubbleBlend.mWeight = mMaxOpacity;
    else if (mState == kFadingOut)
      mBubbleBlend.mWeight = static_cast<float>(1.0 - p) * mMaxOpacity;
    return;
  }
  switch (mState)
  {
    case kFadingIn:
      // Ending this animation makes the end action above start the hold.
      mBubbleBlend.mWeight = mMaxOpacity;
      mState = kShown;
      EndAnimation();
      break;
    case kShown:
      if (mGraphics && mGraphics->IsCaptured(mCaller))
        SetDirty(true); // another 200 ms while the caller is held
      else
      {
        mBubbleBlend.mWeight = mMaxOpacity;
        // Full opacity at the start of the fade-out keeps the 1 - p ramp continuous.
        mState = kFadingOut;
        SetDirty(true);
      }
      break;
    case kFadingOut:
      mBubbleBlend.mWeight = 0.f;
      Hide(true);
      mState = kHidden;
      // Hiding clears the touch ID, ready for the next ShowBubble.
      mTouchID = 0;
      SetDirty(false);
      EndAnimation();
      break;
    default: EndAnimation(); break;
  }
}

void IBubbleControl::ShowBubble(IControl* caller, float x, float y, const char* text, EDirection dir,
                                IRECT minimumContentBounds, uint64_t touchID)
{
  // An unset maximum (zero width) defaults to the whole interface bounds on first use.
  if (mMaxBounds.W() == 0.f && mGraphics)
    mMaxBounds = mGraphics->GetBounds();
  mDirection = dir;
  mTouchID = touchID;
  mStr.Set(text ? text : "");

  IRECT m;
  MeasureContent(mStr.Get(), m);
  // The minimum bounds can only widen or heighten the measured text, never shrink it.
  if (!minimumContentBounds.Empty())
  {
    if (minimumContentBounds.W() > m.W())
      m.R = m.L + minimumContentBounds.W();
    if (minimumContentBounds.H() > m.H())
      m.B = m.T + minimumContentBounds.H();
  }
  // For text 40 x 12 with padding 10 and shadow 3, each side gains 13, giving a 66 x 18 bubble.
  const float side = mHorizontalPadding + mDropShadowSize;
  const IRECT content(m.L - side, m.T - mDropShadowSize, m.R + side, m.B + mDropShadowSize);
  const float w = content.W(), h = content.H();
  IRECT bubble(x, y - h / 2.f, x + w, y + h / 2.f);

  if (dir == kHorizontal)
  {
    // A bubble that would cross the right limit flips to end at the caller's left edge, with the
    // arrow on its right side.
    if (bubble.R > mMaxBounds.R - mHorizontalPadding - mDropShadowSize)
    {
      const float left = caller ? caller->GetRECT().L : x;
      bubble = IRECT(left - w, bubble.T, left, bubble.B);
      mArrowSide = kArrowRight;
    }
    else
      mArrowSide = kArrowLeft;
  }
  else
  {
    // In the vertical case the bubble is moved so its bottom centre sits at (x, y). If its top
    // would leave the bounds, it drops by its own height plus the caller's, below the point, with
    // the arrow on top.
    bubble = bubble.GetTranslated(-w / 2.f, -h / 2.f);
    if (bubble.T < mMaxBounds.T)
    {
      const float callerH = caller ? caller->GetRECT().H() : 0.f;
      bubble = bubble.GetTranslated(0.f, h + callerH);
      mArrowSide = kArrowTop;
    }
    else
      mArrowSide = kArrowBottom;
  }
  mBubbleBounds = bubble;

  // The control's rectangle only grows across calls, so a redraw covers both the old and new
  // positions.
  mRECT = mRECT.Union(bubble);
  mTargetRECT = mRECT;
  ClearMouseOver();
  OnBoundsChanged();

  // Only a hidden bubble starts fading in; a bubble already showing just moves and takes the new
  // text.
  if (mState == kHidden)
  {
    Hide(false);
    mState = kFadingIn;
    SetDirty(true);
  }
  // A new caller narrows the target and draw rectangles to the bubble and marks every control
  // dirty.
  if (caller != mCaller)
  {
    SetTargetAndDrawRECTs(mBubbleBounds);
    if (mGraphics)
      mGraphics->SetAllControlsDirty();
  }
  mCaller = caller;
}

void IBubbleControl::Draw(IGui& g)
{
  // The shadow fills the margin between the shrunk body and the full bubble bounds.
  const IRECT r = mBubbleBounds.GetPadded(-mDropShadowSize);
  g.DrawBoxShadow(r, mBubbleBounds, 2.f, mRoundness, 10.f, &mBubbleBlend);
  DrawBubble(g, r);
  DrawContent(g, r);
}

void IBubbleControl::DrawBubble(IGui& g, const IRECT& r)
{
  // The outline is traced clockwise from the top-left corner, with the arrow inserted on its side
  // between the corner arcs. Here a is the arrow's length and b is half its base.
  const float c = mRoundness, a = mCalloutSize, b = a / 2.f;
  const float cx = r.MW(), cy = r.MH();
  g.PathClear();
  g.PathMoveTo(r.L, r.T + c);
  g.PathArc(r.L + c, r.T + c, c, 270.f, 360.f);
  if (mArrowSide == kArrowTop)
  {
    g.PathLineTo(cx - b, r.T);
    g.PathLineTo(cx, r.T - a);
    g.PathLineTo(cx + b, r.T);
  }
  g.PathArc(r.R - c, r.T + c, c, 0.f, 90.f);
  if (mArrowSide == kArrowRight)
  {
    g.PathLineTo(r.R, cy - b);
    g.PathLineTo(r.R + a, cy);
    g.PathLineTo(r.R, cy + b);
  }
  g.PathArc(r.R - c, r.B - c, c, 90.f, 180.f);
  if (mArrowSide == kArrowBottom)
  {
    g.PathLineTo(cx + b, r.B);
    g.PathLineTo(cx, r.B + a);
    g.PathLineTo(cx - b, r.B);
  }
  g.PathArc(r.L + c, r.B - c, c, 180.f, 270.f);
  if (mArrowSide == kArrowLeft)
  {
    g.PathLineTo(r.L, cy + b);
    g.PathLineTo(r.L - a, cy);
    g.PathLineTo(r.L, cy - b);
  }
  g.PathClose();
  IFillOptions fill;
  // The path is preserved so the outline stroke can reuse it after the fill.
  fill.mPreserve = true;
  g.PathFill(IPattern(mFillColor), fill, &mBubbleBlend);
  g.PathStroke(IPattern(mOutlineColor), mOutlineThickness, IStrokeOptions(), &mBubbleBlend);
}

void IBubbleControl::DrawContent(IGui& g, const IRECT& r)
{
  if (mStr.GetLength() > 0)
    g.DoDrawText(mText, mStr.Get(), r, &mBubbleBlend);
}

void IBubbleControl::MeasureContent(const char* text, IRECT& bounds)
{
  // Without graphics, the bounds are left as passed in.
  if (mGraphics)
    mGraphics->MeasureText(mText, text, bounds);
}

} // namespace gui
} // namespace plugkit
