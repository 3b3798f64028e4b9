#pragma once

// The behaviour bases that turn pointer input into a control's first value:
// knob (relative drag), slider (jump and drag along a track), switch (step
// through states) and momentary button. Drawing families derive from them
// and add only Draw.

#include <vector>

#include "graphics/controls/IControl.h"

namespace plugkit {
namespace gui {

class IKnobControlBase : public IControl
{
public:
  // gearing: the drag distance, in multiples of the drag bounds' extent, that
  // sweeps the whole range.
  IKnobControlBase(const IRECT& bounds, int paramIdx = -1, EDirection direction = kVertical, double gearing = 4.0);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  // What one gearing unit of drag corresponds to: the target rectangle here.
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
  double mMouseDragValue = 0.0;  // unsnapped, so slow drags still cross steps
};

class ISliderControlBase : public IControl
{
public:
  ISliderControlBase(const IRECT& bounds, int paramIdx = -1, EDirection direction = kVertical,
                     double gearing = 4.0, float handleSize = 0.f);
  ISliderControlBase(const IRECT& bounds, ControlActionFunc action, EDirection direction = kVertical,
                     double gearing = 4.0, float handleSize = 0.f);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  // The track follows the draw rectangle; drawing subclasses compute their own.
  void OnBoundsChanged() override;

  EDirection GetDirection() const { return mDirection; }
  double GetGearing() const { return mGearing; }
  const IRECT& GetTrackBounds() const { return mTrackBounds; }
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
  ISwitchControlBase(const IRECT& bounds, int paramIdx = -1, ControlActionFunc action = nullptr, int numStates = 2);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  // A bound switch takes its state count from the parameter's range; the
  // disabled-state flags follow the count.
  void OnInit() override;

  void DisableState(int state, bool disable);
  void DisableAllStates(bool disable);
  bool IsStateDisabled(int state) const;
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

  // Value 1 and the action; the action's animation brings it back to 0.
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void EndAnimation() override;
};

} // namespace gui
} // namespace plugkit
