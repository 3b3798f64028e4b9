/*
 * Vector-drawn controls, each pairing a behaviour base (button or n-state switch) with IVectorBase
 * for styled drawing. OnBoundsChanged lays out the widget, label and value rectangles, and drawing
 * goes through the DrawWidget, DrawLabel and DrawValue hooks. The switch family refreshes its
 * value text on every SetDirty. The slide switch keeps start, end and current handle rectangles
 * that a short animation interpolates between, while the group frame decorates only and can size
 * itself to a named group of controls.
 */
#pragma once

// Vector click and decorative controls: push button, n-state switch, off/on
// toggle, slide switch, label and group frame.

#include "graphics/controls/IBehaviourBases.h"
#include "graphics/controls/ITextControls.h"
#include "graphics/controls/IVectorBase.h"

namespace plugkit {
namespace gui {

// A momentary button whose widget looks pressed while its value is non-zero; only the widget
// rectangle takes clicks.
class IVButtonControl : public IButtonControlBase, public IVectorBase
{
public:
  IVButtonControl(const IRECT& bounds, ControlActionFunc action = ClickSplashAction, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, bool labelInButton = true, bool valueInButton = true,
                  EWidgetShape shape = kRectangle);

  void OnBoundsChanged() override;
  void Draw(IGui& g) override;
  bool HitTest(float x, float y) const override;
  void DrawWidget(IGui& g) override;
};

// An n-state switch, bound either to a parameter (two states) or to an action with a chosen state
// count; it looks pressed while the mouse is down.
class IVSwitchControl : public ISwitchControlBase, public IVectorBase
{
public:
  IVSwitchControl(const IRECT& bounds, int paramIdx = -1, const char* label = "", const IVStyle& style = DEFAULT_STYLE,
                  bool valueInButton = true);
  IVSwitchControl(const IRECT& bounds, ControlActionFunc action, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, int numStates = 2, bool valueInButton = true);

  void OnMouseOut() override;
  void OnBoundsChanged() override;
  void OnInit() override;
  void Draw(IGui& g) override;
  bool HitTest(float x, float y) const override;
  void SetDirty(bool triggerAction = true, int valIdx = -1) override;
  void DrawWidget(IGui& g) override;

protected:
  // Shared by both constructors: stores the label and centres the value text when it is drawn
  // inside the button.
  void Init(const char* label, bool valueInButton);
};

// A two-state switch that draws its value and shows offText or onText depending on whether the
// value is above 0.5.
class IVToggleControl : public IVSwitchControl
{
public:
  IVToggleControl(const IRECT& bounds, int paramIdx = -1, const char* label = "", const IVStyle& style = DEFAULT_STYLE,
                  const char* offText = "OFF", const char* onText = "ON");
  IVToggleControl(const IRECT& bounds, ControlActionFunc action, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, const char* offText = "OFF", const char* onText = "ON",
                  bool initialState = false);

  void DrawWidget(IGui& g) override;
  void DrawValue(IGui& g, bool mouseOver) override;

protected:
  // The on and off captions are copied in at construction.
  StringBuf mOffText{nullptr, 0, 128};
  StringBuf mOnText{nullptr, 0, 128};
};

// A switch whose handle occupies one of numStates equal cells and slides to the next cell,
// wrapping, when clicked.
class IVSlideSwitchControl : public IVSwitchControl
{
public:
  IVSlideSwitchControl(const IRECT& bounds, int paramIdx = -1, const char* label = "",
                       const IVStyle& style = DEFAULT_STYLE, bool valueInButton = false,
                       EDirection direction = kHorizontal);
  IVSlideSwitchControl(const IRECT& bounds, ControlActionFunc action, const char* label = "",
                       const IVStyle& style = DEFAULT_STYLE, bool valueInButton = false,
                       EDirection direction = kHorizontal, int numStates = 2, int initialState = 0);

  void OnBoundsChanged() override;
  void Draw(IGui& g) override;
  void SetDirty(bool triggerAction = true, int valIdx = -1) override;
  void EndAnimation() override;
  virtual void DrawTrack(IGui& g, const IRECT& bounds);
  void DrawWidget(IGui& g) override;

  const IRECT& GetHandleRect() const { return mHandleRect; }
  const IRECT& GetStartHandleRect() const { return mStartHandleRect; }
  const IRECT& GetEndHandleRect() const { return mEndHandleRect; }

protected:
  void LayoutSlideHandle();
  void InstallSlideAction();

  // The animation interpolates from mStartHandleRect to mEndHandleRect into mHandleRect, the
  // rectangle actually drawn; all three are reset together by LayoutSlideHandle.
  IRECT mStartHandleRect;
  IRECT mEndHandleRect;
  IRECT mHandleRect;
  // Chooses whether the cells run side by side or stacked.
  EDirection mDirection;
};

// Static text drawn with the vector style's value text, an optional shadow and an optional frame.
class IVLabelControl : public ITextControl, public IVectorBase
{
public:
  IVLabelControl(const IRECT& bounds, const char* label, const IVStyle& style = DEFAULT_STYLE);
  void Draw(IGui& g) override;
};

// A frame with a gap for its label, either at fixed bounds or fitted around the controls of a
// named group; it ignores the mouse.
class IVGroupControl : public IControl, public IVectorBase
{
public:
  IVGroupControl(const IRECT& bounds, const char* label = "", float labelOffset = 10.f,
                 const IVStyle& style = DEFAULT_STYLE);
  IVGroupControl(const char* groupName, const char* label = "", float padL = 0.f, float padT = 0.f, float padR = 0.f,
                 float padB = 0.f, const IVStyle& style = DEFAULT_STYLE);

  void OnBoundsChanged() override;
  void OnInit() override;
  void Draw(IGui& g) override;
  void DrawWidget(IGui& g) override;
  void SetBoundsBasedOnGroup(const char* groupName, float padL, float padT, float padR, float padB);

protected:
  float CornerRadius() const;

  // Kept so OnInit can fit the bounds to the group once the control is attached; the paddings grow
  // the fitted rectangle on each side.
  StringBuf mGroupName{nullptr, 0, 128};
  float mPadL = 0.f;
  float mPadT = 0.f;
  float mPadR = 0.f;
  float mPadB = 0.f;
  // The label's distance from the frame's inner left edge, added after the corner radius.
  float mLabelOffset = 10.f;
  // Added to each side of the label, widening the gap left in the frame line.
  float mLabelPadding = 10.f;
};

} // namespace gui
} // namespace plugkit
