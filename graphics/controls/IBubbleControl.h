#pragma once

// The value bubble: a rounded callout with an arrow, shown next to a control
// while its value changes. It fades in (200 ms), holds (1000 ms, then 200 ms
// more at a time while its caller is held), and fades out (200 ms).

#include <cstdint>

#include "graphics/controls/IControl.h"
#include "graphics/records/StyleConstants.h"
#include "plugkit/StringBuf.h"

namespace plugkit {
namespace gui {

class IBubbleControl : public IControl
{
public:
  enum EArrowSide : int32_t
  {
    kArrowTop = 0,
    kArrowRight = 1,
    kArrowBottom = 2,
    kArrowLeft = 3
  };
  enum EState : int32_t
  {
    kHidden = 0,
    kFadingIn = 1,
    kShown = 2,
    kFadingOut = 3
  };

  IBubbleControl(const IText& text = DEFAULT_TEXT, const IColor& fillColor = COLOR_WHITE,
                 const IColor& outlineColor = COLOR_BLACK, float roundness = 5.f);

  void Draw(IGui& g) override;
  virtual void DrawContent(IGui& g, const IRECT& r);
  virtual void DrawBubble(IGui& g, const IRECT& r);
  virtual void MeasureContent(const char* text, IRECT& bounds);

  void ShowBubble(IControl* caller, float x, float y, const char* text, EDirection dir, IRECT minimumContentBounds,
                  uint64_t touchID = 0);

  uint64_t GetTouchID() const { return mTouchID; }
  int GetState() const { return mState; }
  int GetArrowSide() const { return mArrowSide; }
  float GetOpacity() const { return mBubbleBlend.mWeight; }
  const IRECT& GetBubbleBounds() const { return mBubbleBounds; }
  const char* GetBubbleText() const { return mStr.Get(); }
  const IControl* GetCaller() const { return mCaller; }

protected:
  // One step of the fade cycle (the animation function).
  void Fade();

  uint64_t mTouchID = 0;
  EDirection mDirection = kHorizontal;
  IRECT mMaxBounds;
  IRECT mBubbleBounds;
  IControl* mCaller = nullptr; // compared only, never dereferenced
  int32_t mArrowSide = kArrowLeft;
  StringBuf mStr{nullptr, 0, 128};
  IBlend mBubbleBlend{kBlendDefault, 0.f};
  float mRoundness;
  float mDropShadowSize = 10.f;
  float mCalloutSize = 10.f;
  float mMaxOpacity = 0.95f;
  float mOutlineThickness = 2.f;
  float mHorizontalPadding = 5.f;
  IColor mFillColor;
  IColor mOutlineColor;
  int32_t mState = kHidden;
};

} // namespace gui
} // namespace plugkit
