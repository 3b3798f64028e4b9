// Input dispatch: which control a pointer reaches, pointer capture, the begin
// and end edits that bracket a user gesture on a parameter control, keys,
// the computer-keyboard MIDI keyboard, dropped files and gestures.
//
// A control handler may remove its own control (or others). After calling a
// handler, dispatch therefore never touches that control again: what it needs
// afterwards (bound parameters, capture entries) is taken before the call or
// looked up again by pointer identity.

#include <algorithm>
#include <cstdio>

#include "graphics/controls/IControl.h"
#include "graphics/controls/IPopupMenuControl.h"
#include "graphics/IGui.h"
#include "plugkit/Trace.h"

namespace plugkit {
namespace gui {

namespace {

bool TakesPointer(const IControl* control, bool mouseOver)
{
  if (control->IsHidden() || control->GetIgnoreMouse())
    return false;
  if (!control->IsDisabled())
    return true;
  return mouseOver ? control->GetMouseOverWhenDisabled() : control->GetMouseEventsWhenDisabled();
}

// The computer-keyboard MIDI keyboard: process-wide, shared by every editor.
struct QwertyKeyboard
{
  int baseNote = 48;
  bool held[128] = {};
};

QwertyKeyboard& Qwerty()
{
  static QwertyKeyboard keyboard;
  return keyboard;
}

int QwertyOffset(int vk)
{
  static const char kKeys[] = "AWSEDFTGYHUJKOL";
  for (int i = 0; kKeys[i]; ++i)
    if (vk == kKeys[i])
      return i;
  return -1;
}

} // namespace

std::vector<int> IGui::BoundParams(const IControl* control)
{
  std::vector<int> params;
  for (int v = 0; v < control->NVals(); ++v)
  {
    const int paramIdx = control->GetParamIdx(v);
    if (paramIdx >= 0)
      params.push_back(paramIdx);
  }
  return params;
}

int IGui::GetControlIndexAt(float x, float y, bool mouseOver)
{
  if (mouseOver && !mEnableMouseOver)
    return -1;
  const int lowest = mouseOver ? 1 : 0; // the background never gets mouse-over
  for (int i = mControls.GetSize() - 1; i >= lowest; --i)
  {
    IControl* control = mControls.Get(i);
    if (TakesPointer(control, mouseOver) && control->HitTest(x, y))
      return i;
  }
  return -1;
}

IControl* IGui::GetMouseControl(float x, float y, bool capture, bool mouseOver, uint64_t touchID)
{
  const auto captured = mCapturedMap.find(touchID);
  if (captured != mCapturedMap.end() && captured->second)
    return captured->second;

  IControl* control = nullptr;
  int idx = -1;
  // The in-window popup menu takes every pointer while it is fully open (not
  // while it fades in or out); the text entry while it edits.
  auto* popup = dynamic_cast<IPopupMenuControl*>(mPopupControl.get());
  if (popup && popup->GetState() == IPopupMenuControl::kExpanded)
    control = popup;
  else if (mTextEntryControl && mInTextEntry)
    control = mTextEntryControl.get();
  else if (mCornerResizer && mCornerResizer->GetRECT().Contains(x, y))
    control = mCornerResizer.get();
  else if (mPerfDisplay && mPerfDisplay->GetRECT().Contains(x, y))
    control = mPerfDisplay.get();
  else
  {
    idx = GetControlIndexAt(x, y, mouseOver);
    control = idx >= 0 ? mControls.Get(idx) : nullptr;
  }

  if (capture && control)
  {
    bool heldByAnother = false;
    for (const auto& entry : mCapturedMap)
      if (entry.first != touchID && entry.second == control)
        heldByAnother = true;
    if (mEnableMultiTouch && heldByAnother && !control->GetWantsMultiTouch())
      return nullptr;
    mCapturedMap.emplace(touchID, control);
  }
  if (mouseOver)
    mMouseOverIdx = idx;
  return control;
}

int IGui::RecordClickedParam(float x, float y)
{
  IControl* control = GetMouseControl(x, y, false);
  mLastClickedParam = control ? control->GetParamIdx(0) : -1;
  return mLastClickedParam;
}

int IGui::TakeLastClickedParam()
{
  const int paramIdx = mLastClickedParam;
  mLastClickedParam = -1;
  return paramIdx;
}

void IGui::ReleaseMouseCapture()
{
  mCapturedMap.clear();
  if (mCursorHidden)
    HideMouseCursor(false, true);
}

bool IGui::IsCaptured(const IControl* control) const
{
  for (const auto& entry : mCapturedMap)
    if (entry.second == control)
      return true;
  return false;
}

void IGui::OnMouseDown(const std::vector<IMouseInfo>& points)
{
  if (points.size() == 1)
  {
    mMouseDownX = points[0].x;
    mMouseDownY = points[0].y;
  }
  // The host may close the editor while it has the click (running its menu as a synchronous
  // popup, say), and so may a control's press: nothing of it is touched once this has expired.
  const std::weak_ptr<const bool> alive = mAlive;
  for (const IMouseInfo& point : points)
  {
    IControl* control = GetMouseControl(point.x, point.y, true, false, point.ms.touchID);
    if (!control)
      continue;
    const int valIdx = control->ValueIndexAt(point.x, point.y);
    const int paramIdx = control->GetParamIdx(valIdx < 0 ? 0 : valIdx);

    if (paramIdx >= 0)
    {
      HostClickMods mods;
      mods.right = point.ms.R;
      mods.shift = point.ms.S;
      mods.ctrl = point.ms.C;
      mods.alt = point.ms.A;
      const bool taken = mDelegate.OfferParamClickToHost(paramIdx, mods);
      if (alive.expired())
        return;
      if (taken)
      {
        // The host took the click (automation, for example).
        ReleaseMouseCapture();
        return;
      }
    }

    if (point.ms.R && paramIdx >= 0)
    {
      ReleaseMouseCapture();
      if (!OpenHostParamMenu(control, paramIdx, point.x, point.y) && !alive.expired())
        ShowControlContextMenu(control, point.x, point.y);
      return;
    }

    for (int p : BoundParams(control))
      BeginGesture(p);
    control->OnMouseDown(point.x, point.y, point.ms);
    // The editor closed under the press (its edits ended as it closed).
    if (alive.expired())
      return;
  }
}

void IGui::OnMouseUp(const std::vector<IMouseInfo>& points)
{
  if (!mCapturedMap.empty())
  {
    for (const IMouseInfo& point : points)
    {
      const auto it = mCapturedMap.find(point.ms.touchID);
      if (it == mCapturedMap.end() || !it->second)
        continue;
      IControl* control = it->second;
      // Taken before the handler, which may delete the control.
      const std::vector<int> params = BoundParams(control);
      const std::weak_ptr<const bool> alive = mAlive;
      control->OnMouseUp(point.x, point.y, point.ms);
      // The handler closed the editor (its edits ended as it closed).
      if (alive.expired())
        return;
      EndGestures(params);
      mCapturedMap.erase(point.ms.touchID);
    }
  }
  if (mResizingInProcess)
    EndDragResize();
  if (points.size() == 1 && points[0].ms.touchID == 0)
    OnMouseOver(points[0].x, points[0].y, points[0].ms);
}

void IGui::OnMouseDrag(const std::vector<IMouseInfo>& points)
{
  if (mResizingInProcess && points.size() == 1)
  {
    OnDragResize(points[0].x, points[0].y);
    return;
  }
  if (mCapturedMap.empty())
    return;
  for (const IMouseInfo& point : points)
  {
    // Looked up per point: an earlier handler may have removed controls.
    const auto it = mCapturedMap.find(point.ms.touchID);
    if (it == mCapturedMap.end() || !it->second)
      continue;
    IControl* control = it->second;
    if (mInTextEntry)
    {
      // Only the in-window text entry takes drags while a text entry is open;
      // a platform text entry takes none.
      if (!mTextEntryControl || control != mTextEntryControl.get())
        continue;
    }
    if (point.dX != 0.f || point.dY != 0.f)
    {
      const std::weak_ptr<const bool> alive = mAlive;
      control->OnMouseDrag(point.x, point.y, point.dX, point.dY, point.ms);
      if (alive.expired())
        return;
    }
  }
}

void IGui::OnTouchCancelled(const std::vector<IMouseInfo>& points)
{
  if (mCapturedMap.empty())
    return;
  for (const IMouseInfo& point : points)
  {
    const auto it = mCapturedMap.find(point.ms.touchID);
    if (it == mCapturedMap.end() || !it->second)
      continue;
    IControl* control = it->second;
    mCapturedMap.erase(it);
    control->OnTouchCancel(point.x, point.y, point.ms);
  }
}

bool IGui::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  IControl* control = GetMouseControl(x, y, true, false, mod.touchID);
  if (!control)
    return false;
  if (!control->GetDblAsSingleClick())
  {
    const std::weak_ptr<const bool> alive = mAlive;
    control->OnMouseDblClick(x, y, mod);
    if (!alive.expired())
      ReleaseMouseCapture();
  }
  else
  {
    OnMouseDown({IMouseInfo(x, y, mod)});
  }
  return true;
}

bool IGui::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  IControl* control = GetMouseControl(x, y, false, true, mod.touchID);
  if (control != mMouseOver)
  {
    if (mMouseOver)
      mMouseOver->OnMouseOut();
    mMouseOver = control;
  }
  if (control)
    control->OnMouseOver(x, y, mod);
  return control != nullptr;
}

void IGui::OnMouseOut()
{
  mCursorType = SetMouseCursor(kCursorArrow);
  ForAllControls([](IControl* control) { control->OnMouseOut(); });
  mMouseOver = nullptr;
  mMouseOverIdx = -1;
}

void IGui::OnMouseWheel(float x, float y, const IMouseMod& mod, float delta)
{
  if (IControl* control = GetMouseControl(x, y, false))
    control->OnMouseWheel(x, y, mod, delta);
}

bool IGui::OnKeyDown(float x, float y, const IKeyPress& key)
{
  Trace("IGui::OnKeyDown", __LINE__, "x:%0.2f, y:%0.2f, key:%s", x, y, key.utf8);
  IControl* control = GetMouseControl(x, y, false);
  // Keys over the background go to the key handler.
  if (control && control != mControls.Get(0) && control->OnKeyDown(x, y, key))
    return true;
  return mKeyHandlerFunc ? mKeyHandlerFunc(key, false) : false;
}

bool IGui::OnKeyUp(float x, float y, const IKeyPress& key)
{
  Trace("IGui::OnKeyUp", __LINE__, "x:%0.2f, y:%0.2f, key:%s", x, y, key.utf8);
  IControl* control = GetMouseControl(x, y, false);
  if (control && control != mControls.Get(0) && control->OnKeyUp(x, y, key))
    return true;
  return mKeyHandlerFunc ? mKeyHandlerFunc(key, true) : false;
}

void IGui::OnDrop(const char* path, float x, float y)
{
  if (IControl* control = GetMouseControl(x, y, false))
    control->OnDrop(path);
}

void IGui::OnGestureRecognized(const IGestureInfo& info)
{
  IControl* control = GetMouseControl(info.x, info.y, false);
  if (control && control->HasGestureHandlers() && !control->IsAnimating())
  {
    control->OnGesture(info);
    return;
  }
  const int idx = mGestureRegions.Find(info.x, info.y);
  if (idx < 0)
    return;
  const auto it = mGestureRegionFuncs.find(idx);
  if (it != mGestureRegionFuncs.end() && it->second)
    it->second(nullptr, info);
}

bool IGui::RespondsToGesture(float x, float y)
{
  IControl* control = GetMouseControl(x, y, false);
  if (control && control->HasGestureHandlers() && !control->IsAnimating())
    return true;
  return mGestureRegions.Find(x, y) >= 0;
}

void IGui::AddGestureRegion(const IRECT& bounds, int type, IGestureFunc func)
{
  mGestureRegions.Add(bounds);
  RegisterGestureType(type);
  mGestureRegionFuncs[mGestureRegions.Size() - 1] = std::move(func);
}

void IGui::ClearGestureRegions()
{
  mGestureRegions.Clear();
  mGestureRegionFuncs.clear();
}

void IGui::SetQwertyMidiKeyHandlerFunc(IMidiKeyFunc func)
{
  IGuiEditorDelegate& delegate = mDelegate;
  mKeyHandlerFunc = [&delegate, func](const IKeyPress& key, bool isUp) {
    QwertyKeyboard& kb = Qwerty();
    auto send = [&](const IMidiMsg& msg) {
      delegate.SendMidiMsgFromUI(msg);
      if (func)
        func(msg);
    };
    if (key.VK == 'Z' || key.VK == 'X')
    {
      if (isUp)
        return true;
      kb.baseNote += key.VK == 'Z' ? -12 : 12;
      kb.baseNote = std::clamp(kb.baseNote, 24, 96);
      for (int note = 0; note < 128; ++note)
        if (kb.held[note])
          send(IMidiMsg(0, 0x80, static_cast<uint8_t>(note), 0));
      return true;
    }
    const int offset = QwertyOffset(key.VK);
    if (offset < 0)
      return true;
    const int note = kb.baseNote + offset; // at most 96 + 14
    if (!isUp)
    {
      if (kb.held[note])
        return true;
      send(IMidiMsg(0, 0x90, static_cast<uint8_t>(note), 127));
      kb.held[note] = true;
    }
    else
    {
      if (!kb.held[note])
        return true;
      send(IMidiMsg(0, 0x80, static_cast<uint8_t>(note), 0));
      kb.held[note] = false;
    }
    return true;
  };
}

} // namespace gui
} // namespace plugkit
