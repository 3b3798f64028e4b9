#pragma once

// IControl: the base of every control the graphics context holds.
//
// A rectangle of the editor that draws itself, reacts to pointer, key, wheel,
// touch and gesture input, and holds one or more normalised values (0..1),
// each of which may be bound to a plug-in parameter. The graphics context owns
// the attached controls, dispatches input to them and draws the dirty ones.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "graphics/records/GuiEnums.h"
#include "graphics/records/IInput.h"

#include "graphics/records/IRECT.h"
#include "graphics/records/IText.h"
#include "graphics/records/Patterns.h"
#include "plugkit/StringBuf.h"

#include "plugkit/IMidiMsg.h"

namespace plugkit {
class IGuiEditorDelegate;
class IParam;
} // namespace plugkit

namespace plugkit {
namespace gui {

class IGui;
class IControl;
class IPopupMenu;

// What a control calls when the user sets its value; may be empty.
using ControlActionFunc = std::function<void(IControl*)>;

// A recognised gesture: where it happened, its measured values and its type
// (the key of a control's gesture handlers). The Windows platform delivers none.
struct IGestureInfo
{
  float x = 0.f;
  float y = 0.f;
  float scale = 0.f;
  float velocity = 0.f;
  float angle = 0.f;
  int32_t type = 0;
};
using GestureFunc = std::function<void(IControl*, const IGestureInfo&)>;

// Built-in action and animation functions.
void PlainClickAnimation(IControl* control);
void PlainClickAction(IControl* control);

class IControl
{
public:
  // One value bound to paramIdx (-1: not bound).
  explicit IControl(const IRECT& bounds, int paramIdx = -1, ControlActionFunc action = nullptr);
  // One value per listed parameter index, in list order.
  IControl(const IRECT& bounds, std::initializer_list<int> params, ControlActionFunc action = nullptr);
  // One unbound value.
  IControl(const IRECT& bounds, ControlActionFunc action);

  virtual ~IControl() = default;

  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // --- Virtual operations, in table order --------------------------------
  // Right button: prompts for the value under the point.
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  // Prompts for the value under the point.
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key);
  virtual bool OnKeyUp(float x, float y, const IKeyPress& key);
  // Flip the mouse-over flag, redrawing when it changes.
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOut();
  virtual void OnTouchCancel(float x, float y, const IMouseMod& mod);
  virtual void OnDrop(const char* path);
  virtual void OnScaleChanged() {}
  virtual void OnBoundsChanged() {}
  virtual void OnInit() {}
  virtual void OnAddedToGraphics() {}
  virtual void OnDelegateMessage(int msgTag, int dataSize, const void* data);
  virtual void OnMidiMsg(const IMidiMsg& msg);
  // The handler for the gesture's type, when one is attached; true when called.
  virtual bool OnGesture(const IGestureInfo& info);
  virtual void FillContextMenu(IPopupMenu& menu);
  // A value prompt shown as a menu: the chosen item becomes the bound value.
  virtual void OnPopupMenuChoice(IPopupMenu* menu, int valIdx);
  virtual void OnTextEntryDone(const char* text, int valIdx);
  virtual void OnContextMenuChoice(int itemIdx);

  // Every concrete control draws itself.
  virtual void Draw(IGui& g) = 0;
  // Draws the host's parameter highlight (a small dot in the highlight
  // colour at the top-right corner) while the control is highlighted.
  virtual void DrawParamHighlight(IGui& g);

  // Binds value valIdx to paramIdx (-1 unbinds). Out-of-range value indices
  // are ignored.
  virtual void BindParam(int paramIdx, int valIdx = 0);
  // 0 when the control has exactly one value, else -1.
  virtual int ValueIndexAt(float x, float y) const;
  // A value from the plug-in side: dropped while the user holds this control,
  // else stored and the control made dirty without its action.
  virtual void ReceiveValue(double normalized, int valIdx = 0);
  // A value the user set: when it differs, stored and sent on (SetDirty with action).
  virtual void SetValueFromUser(double normalized, int valIdx = 0);
  // Bound values go back to their parameter's default; the host is told.
  virtual void ResetToDefault(int valIdx = -1);
  // Stores the value in that entry; nothing else.
  virtual void SetValue(double normalized, int valIdx = 0);
  virtual void SetTextStyle(const IText& text) { mText = text; }
  // Moves the control keeping its size; coordinates below 0 become 0.
  virtual void MoveTo(float x, float y);
  // Both rectangles get the size from the draw rectangle's top-left corner.
  virtual void SetSize(float width, float height);
  virtual void Hide(bool hide);
  virtual void SetDisabled(bool disable);
  // Inside the target rectangle (right and bottom edges outside); never for
  // an all-zero target rectangle.
  virtual bool HitTest(float x, float y) const;

  // Clamps the value (every value for valIdx -1) to 0..1 (a NaN becomes 0) and
  // marks the control dirty; with triggerAction the bound values go to the
  // delegate and the peers, then the action runs once.
  virtual void SetDirty(bool triggerAction = true, int valIdx = -1);
  virtual void SetClean() { mDirty = false; }
  // True while animating, else the dirty flag.
  virtual bool IsDirty() const { return mAnimationFunc ? true : mDirty; }
  virtual void OnIdleBroadcast() {}
  // The pointer position within bounds as a value (vertical: 1 at the top),
  // rounded to 0.001 and clipped, set with the action. A bounds without
  // extent in the direction changes nothing.
  virtual void SetValueFromPosition(float x, float y, EDirection direction, const IRECT& bounds, int valIdx = -1,
                                    double minClip = 0.0, double maxClip = 1.0);
  // Removes the animation, redraws, then calls the animation-end function.
  virtual void EndAnimation();

  // --- Values --------------------------------------------------------------
  int NVals() const { return static_cast<int>(mVals.size()); }
  // 0 for an index outside the values.
  double GetValue(int valIdx = 0) const;
  // -1 when unbound or the index is outside the values.
  int GetParamIdx(int valIdx = 0) const;
  // The bound parameter, null when unbound, when there is no delegate or when
  // the index lies outside the delegate's parameters.
  const IParam* GetParam(int valIdx = 0) const;
  // The first value entry bound to paramIdx, -1 when none.
  int ValueIndexOfParam(int paramIdx) const;

  // --- Prompts --------------------------------------------------------------
  // A value prompt for a bound value unless prompting is disabled: over the
  // draw rectangle for parameters with display texts, else a 40 by 16 box
  // centred on it.
  void PromptUserInput(int valIdx = 0);
  void PromptUserInput(const IRECT& bounds, int valIdx = 0);

  // --- Animation and gestures --------------------------------------------------
  void StartAnimation(int durationMs);
  // 0 without an animation; exceeds 1 once the duration has passed.
  double AnimationProgress() const;
  void Animate()
  {
    if (mAnimationFunc)
      mAnimationFunc(this);
  }
  // The first handler for a type stays.
  void AttachGestureHandler(int type, GestureFunc func);
  int GetLastGesture() const { return mLastGesture; }
  bool HasGestureHandlers() const { return !mGestureFuncs.empty(); }
  bool IsAnimating() const { return static_cast<bool>(mAnimationFunc); }

  // --- Host parameter highlight ----------------------------------------
  // colour: a colour code; 0 (or any unknown code) keeps red.
  void SetParamHighlight(bool highlighted, int colour);
  bool GetParamHighlighted() const { return mHighlighted; }
  const IColor& GetParamHighlightColor() const { return mHighlightColor; }

  // --- Accessors ---------------------------------------------------------
  const IRECT& GetRECT() const { return mRECT; }
  void SetRECT(const IRECT& r) { mRECT = r; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetTargetRECT(const IRECT& r) { mTargetRECT = r; }
  void SetTargetAndDrawRECTs(const IRECT& r)
  {
    mRECT = r;
    mTargetRECT = r;
  }

  const char* GetGroup() const { return mGroup.Get(); }
  void SetGroup(const char* group) { mGroup.Set(group); }

  const IText& GetText() const { return mText; }
  const IBlend* GetBlend() const { return &mBlend; }
  void SetBlend(const IBlend& blend) { mBlend = blend; }

  int GetTextEntryLength() const { return mTextEntryLength; }
  void SetTextEntryLength(int length) { mTextEntryLength = length; }

  bool IsHidden() const { return mHide; }
  bool IsDisabled() const { return mDisabled; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetMouseIsOver() const { return mMouseIsOver; }
  void ClearMouseOver() { mMouseIsOver = false; }
  bool GetPromptDisabled() const { return mDisablePrompt; }
  void DisablePrompt(bool disable) { mDisablePrompt = disable; }
  bool GetDblAsSingleClick() const { return mDblAsSingleClick; }
  void SetDblAsSingleClick(bool on) { mDblAsSingleClick = on; }
  bool GetMouseOverWhenDisabled() const { return mMouseOverWhenDisabled; }
  void SetMouseOverWhenDisabled(bool on) { mMouseOverWhenDisabled = on; }
  bool GetMouseEventsWhenDisabled() const { return mMouseEventsWhenDisabled; }
  void SetMouseEventsWhenDisabled(bool on) { mMouseEventsWhenDisabled = on; }
  bool GetWantsMidi() const { return mWantsMidi; }
  void SetWantsMidi(bool on) { mWantsMidi = on; }
  bool GetWantsMultiTouch() const { return mWantsMultiTouch; }
  void SetWantsMultiTouch(bool on) { mWantsMultiTouch = on; }
  bool GetPromptShowsParamLabel() const { return mPromptShowsParamLabel; }
  void SetPromptShowsParamLabel(bool on) { mPromptShowsParamLabel = on; }

  const char* GetTooltip() const { return mTooltip.Get(); }
  void SetTooltip(const char* str) { mTooltip.Set(str); }

  IGuiEditorDelegate* GetDelegate() const { return mDelegate; }
  void SetDelegate(IGuiEditorDelegate& dlg) { mDelegate = &dlg; }
  IGui* GetUI() const { return mGraphics; }
  void SetGraphics(IGui* g) { mGraphics = g; }

  const ControlActionFunc& GetActionFunction() const { return mActionFunc; }
  void SetActionFunction(ControlActionFunc func) { mActionFunc = std::move(func); }
  const ControlActionFunc& GetAnimationFunction() const { return mAnimationFunc; }
  void SetAnimation(ControlActionFunc func) { mAnimationFunc = std::move(func); }
  void SetAnimation(ControlActionFunc func, int durationMs)
  {
    mAnimationFunc = std::move(func);
    StartAnimation(durationMs);
  }
  const ControlActionFunc& GetAnimationEndActionFunction() const { return mAnimationEndActionFunc; }
  void SetAnimationEndActionFunction(ControlActionFunc func) { mAnimationEndActionFunc = std::move(func); }

protected:
  struct ValueEntry
  {
    int paramIdx = -1;
    double value = 0.0;
  };

  IRECT mRECT;
  IRECT mTargetRECT;
  StringBuf mGroup;
  IText mText;
  IBlend mBlend;
  int mTextEntryLength = 7;
  bool mDirty = true;
  bool mHide = false;
  bool mDisabled = false;
  bool mDisablePrompt = true;
  bool mDblAsSingleClick = false;
  bool mMouseOverWhenDisabled = false;
  bool mMouseEventsWhenDisabled = false;
  bool mIgnoreMouse = false;
  bool mWantsMidi = false;
  bool mWantsMultiTouch = false;
  bool mPromptShowsParamLabel = false;
  bool mMouseIsOver = false;
  StringBuf mTooltip;
  IColor mHighlightColor = COLOR_RED;
  bool mHighlighted = false;
  IGuiEditorDelegate* mDelegate = nullptr;
  IGui* mGraphics = nullptr;
  ControlActionFunc mActionFunc;
  ControlActionFunc mAnimationEndActionFunc;
  ControlActionFunc mAnimationFunc;
  double mAnimationStartTime = 0.0;
  double mAnimationDuration = 0.0;
  std::vector<ValueEntry> mVals;
  std::unordered_map<int, GestureFunc> mGestureFuncs;
  int32_t mLastGesture = 0;
};

} // namespace gui
} // namespace plugkit
