#pragma once

// IControl: the base of every control the graphics context holds.
//
// This is the part of the control base that the graphics context itself
// relies on: the draw and target rectangles, the group name, drawing, the
// dirty/hidden/disabled state and the value entries with their parameter
// bindings. Input handling, prompts, animation and gestures join it with the
// control library.

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "graphics/records/IRECT.h"
#include "graphics/records/IText.h"
#include "graphics/records/Patterns.h"
#include "plugkit/StringBuf.h"

namespace plugkit {
class IEditorDelegate;
class IParam;
} // namespace plugkit

namespace plugkit {
namespace gui {

class IGui;
class IControl;

// What a control calls when the user sets its value; may be empty.
using ControlActionFunc = std::function<void(IControl*)>;

// A gesture record (input dispatch); gesture handlers receive it.
struct IGestureInfo;
using GestureFunc = std::function<void(IControl*, const IGestureInfo&)>;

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

  // --- Hooks the graphics context calls ---------------------------------
  virtual void OnMouseOut();
  virtual void OnScaleChanged() {}
  virtual void OnBoundsChanged() {}
  virtual void OnInit() {}
  virtual void OnAddedToGraphics() {}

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
  // A value from the plug-in side: stored (clamped to 0..1) and the control
  // is made dirty without its action.
  virtual void ReceiveValue(double normalized, int valIdx = 0);
  // Stores the value in that entry; nothing else.
  virtual void SetValue(double normalized, int valIdx = 0);

  virtual void SetTextStyle(const IText& text) { mText = text; }
  virtual void Hide(bool hide);
  virtual void SetDisabled(bool disable);

  // Marks the control dirty; with triggerAction the action function runs.
  virtual void SetDirty(bool triggerAction = true, int valIdx = -1);
  virtual void SetClean() { mDirty = false; }
  virtual bool IsDirty() const { return mDirty; }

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

  const char* GetTooltip() const { return mTooltip.Get(); }
  void SetTooltip(const char* str) { mTooltip.Set(str); }

  IEditorDelegate* GetDelegate() const { return mDelegate; }
  void SetDelegate(IEditorDelegate& dlg) { mDelegate = &dlg; }
  IGui* GetUI() const { return mGraphics; }
  void SetGraphics(IGui* g) { mGraphics = g; }

  const ControlActionFunc& GetActionFunction() const { return mActionFunc; }
  void SetActionFunction(ControlActionFunc func) { mActionFunc = std::move(func); }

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
  bool mIgnoreMouse = false;
  bool mMouseIsOver = false;
  StringBuf mTooltip;
  IColor mHighlightColor = COLOR_RED;
  bool mHighlighted = false;
  IEditorDelegate* mDelegate = nullptr;
  IGui* mGraphics = nullptr;
  ControlActionFunc mActionFunc;
  std::vector<ValueEntry> mVals;
};

} // namespace gui
} // namespace plugkit
