#pragma once

// Behaviour bases that turn pointer input into a control's first value: a
// rotary knob, a linear slider, a switch of n states and a momentary button.
// The drawing families derive from them and add only their look.

#include <vector>

#include "graphics/controls/IControl.h"

namespace plugkit {
namespace gui {

// Snaps a normalised value of the control's first parameter when it is
// stepped with a positive step; otherwise returns it unchanged.
double SnapToParam(const IControl& control, double normalized);

class IKnobControlBase : public IControl
{
public:
  IKnobControlBase(const IRECT& bounds, int paramIdx = -1, EDirection direction = kVertical, double gearing = 4.0);
  IKnobControlBase(const IRECT& bounds, ControlActionFunc action, EDirection direction = kVertical,
                   double gearing = 4.0);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  // The rectangle whose height (vertical) or width (horizontal) one gearing
  // unit of drag corresponds to.
  virtual IRECT GetKnobDragBounds() { return mTargetRECT; }

  EDirection GetDirection() const { return mDirection; }
  double GetGearing() const { return mGearing; }
  void SetGearing(double gearing) { mGearing = gearing; }
  bool GetHideCursorOnDrag() const { return mHideCursorOnDrag; }
  void SetHideCursorOnDrag(bool hide) { mHideCursorOnDrag = hide; }
  bool GetMouseDown() const { return mMouseDown; }

protected:
  bool mHideCursorOnDrag = true;
  EDirection mDirection;
  double mGearing;
  bool mMouseDown = false;
  double mMouseDragValue = 0.0;
};

class ISliderControlBase : public IControl
{
public:
  ISliderControlBase(const IRECT& bounds, int paramIdx = -1, EDirection direction = kVertical, double gearing = 4.0,
                     float handleSize = 0.f);
  ISliderControlBase(const IRECT& bounds, ControlActionFunc action, EDirection direction = kVertical,
                     double gearing = 4.0, float handleSize = 0.f);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnBoundsChanged() override;

  EDirection GetDirection() const { return mDirection; }
  double GetGearing() const { return mGearing; }
  const IRECT& GetTrackRect() const { return mTrackBounds; }
  bool GetHideCursorOnDrag() const { return mHideCursorOnDrag; }
  void SetHideCursorOnDrag(bool hide) { mHideCursorOnDrag = hide; }
  bool GetMouseDown() const { return mMouseDown; }

protected:
  bool mHideCursorOnDrag = true;
  EDirection mDirection;
  IRECT mTrackBounds;
  float mHandleSize;
  double mGearing;
  bool mMouseDown = false;
  double mMouseDragValue = 0.0;
};

class ISwitchControlBase : public IControl
{
public:
  // Fewer than one state counts as one.
  ISwitchControlBase(const IRECT& bounds, int paramIdx = -1, ControlActionFunc action = nullptr, int numStates = 2);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnInit() override;

  void DisableState(int index, bool disable);
  void DisableAllStates(bool disable);
  bool IsStateDisabled(int index) const;
  int GetNumStates() const { return mNumStates; }
  bool GetMouseDown() const { return mMouseDown; }

protected:
  int mNumStates;
  std::vector<bool> mDisabledState;
  bool mMouseDown = false;
};

class IButtonControlBase : public IControl
{
public:
  IButtonControlBase(const IRECT& bounds, ControlActionFunc action);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void EndAnimation() override;
};

} // namespace gui
} // namespace plugkit
