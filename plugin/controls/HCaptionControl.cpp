/*
 * Draws a parameter's value as text in a vector-styled box and lets the user change it with menus,
 * drags and typed entry. Draw refreshes the text from the parameter on every repaint, so the
 * caption follows host and preset changes without extra calls. A mouse press either opens the
 * shared context menu, resets to the default or opens a menu of the enum's display texts. A drag
 * nudges the normalized value, and a double click opens text entry. mMenuOpen routes popup choices
 * between the shared menu handler and the base control.
 */
#include "plugin/controls/HCaptionControl.h"

#include <algorithm>
#include <cstring>

#include "graphics/IGui.h"
#include "plugkit/IParam.h"

namespace korvel {

using namespace plugkit::gui;
using plugkit::IParam;
using plugkit::StringBuf;

HCaptionControl::HCaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IVStyle& style,
                                 const char* label)
    : ICaptionControl(bounds, paramIdx, text, DEFAULT_BACKGROUND_COLOR, true), IVectorBase(style)
{
  mOwnerControl = this;
  mDblAsSingleClick = false;
  SetLabelStr(label ? label : "");
}

HCaptionControl::HCaptionControl(const IRECT& bounds, ControlActionFunc action, const IText& text, const IVStyle& style,
                                 const char* label)
    : HCaptionControl(bounds, -1, text, style, label)
{
  SetActionFunction(std::move(action));
}

bool HCaptionControl::HasEnumParam() const
{
  const IParam* p = GetParam(0);
  return p && p->Type() == plugkit::kTypeEnum;
}

// With mShowParamLabel set, the parameter's label follows the display text after one space.
void HCaptionControl::UpdateStringFromParam()
{
  const IParam* p = GetParam(0);
  if (!p)
    return;
  StringBuf s;
  p->GetDisplay(s, true);
  if (mShowParamLabel)
  {
    s.Append(" ");
    s.Append(p->GetLabel());
  }
  mStr.Set(s.Get());
}

void HCaptionControl::Draw(IGui& g)
{
  const IRECT& r = GetRECT();
  const IVStyle& style = GetStyle();
  DrawBackground(g, r);
  DrawLabel(g);
  // Only the shape is drawn inside the layer, so the drop shadow falls under the shape and not
  // under the label or the value text.
  if (style.drawShadows)
    g.StartLayer(this, r, false);
  DrawShape(g, GetShape(), GetWidgetRect(), false, GetMouseIsOver(), IsDisabled());
  if (style.drawShadows)
    if (ILayerPtr layer = g.EndLayer())
    {
      const IShadow shadow(IPattern(GetColor(kShadow)), style.shadowBlur, style.shadowOffsetX, style.shadowOffsetY,
                           style.shadowOpacity, true);
      g.ApplyLayerDropShadow(layer, shadow);
      g.DrawLayer(layer);
    }
  UpdateStringFromParam();
  // The value text is inset 6 px on each side of the widget rect.
  IRECT textRect = GetWidgetRect();
  textRect.L += 6.f;
  textRect.R -= 6.f;
  g.DrawText(GetStyle().valueText, mStr.Get(), textRect);
  DrawIndicator(g, static_cast<int>(r.R - 7.f), static_cast<int>(r.B - 7.f));
}

void HCaptionControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (mod.R)
  {
    OpenSharedMenu(*this, x, y);
    return;
  }
  if (mod.L && mod.A)
  {
    ResetToDefault(ValueIndexAt(x, y));
    return;
  }
  if (mod.L && HasEnumParam())
    ShowValueMenu(0);
}

// The item whose text equals the current display string is checked, and a missing display text
// counts as empty.
void HCaptionControl::ShowValueMenu(int valIdx)
{
  const IParam* p = GetParam(valIdx);
  if (!p)
    return;
  StringBuf current;
  p->GetDisplay(current, true);
  mMenu.Clear();
  const int n = p->NDisplayTexts();
  for (int i = 0; i < n; ++i)
  {
    const char* text = p->GetDisplayText(static_cast<double>(i));
    if (!text)
      text = "";
    const bool checked = std::strcmp(text, current.Get()) == 0;
    mMenu.AddItem(text, checked ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  }
  if (IGui* ui = GetUI())
    ui->CreatePopupMenu(*this, mMenu, GetRECT(), valIdx);
}

void HCaptionControl::OnPopupMenuChoice(IPopupMenu* menu, int valIdx)
{
  // mMenuOpen is cleared after every choice, so later choices go to the base handler unless it is
  // set again.
  if (mMenuOpen && menu)
    OnSharedMenuChoice(menu, valIdx, *this);
  else
  {
    IControl::OnPopupMenuChoice(menu, valIdx);
    SetDirty(true);
  }
  mMenuOpen = false;
}

void HCaptionControl::FillContextMenu(IPopupMenu& menu) { FillSharedContextMenu(menu); }

void HCaptionControl::OnContextMenuChoice(int itemIdx) { OnSharedContextChoice(itemIdx, *this); }

void HCaptionControl::OnMouseDrag(float, float, float, float dY, const IMouseMod& mod)
{
  const IParam* p = GetParam(0);
  if (!p)
    return;
  // The drag starts from the parameter's clamped normalized value, not from the control's last
  // value.
  SetValue(std::clamp(p->GetNormalized(), 0.0, 1.0), 0);
  const double gearing = (mod.S || mod.C) ? 40.0 : 4.0;
  const IRECT& r = GetRECT();
  // With T at 0 and B at 20 the height is -20, so a dY of 4 at gearing 4 changes the value by
  // -0.05.
  const double height = r.T - r.B;
  // A zero height returns before dividing by it.
  if (height == 0.0)
    return;
  SetValue(GetValue(0) + dY / height / gearing, 0);
  SetDirty(true);
}

void HCaptionControl::OnMouseDblClick(float, float, const IMouseMod&)
{
  if (GetParam(0))
    PromptUserInput(GetRECT(), 0);
  else if (IGui* ui = GetUI())
    ui->CreateTextEntry(*this, GetText(), GetRECT(), mStr.Get() ? mStr.Get() : "", 0);
}

// The control's action runs after the string is set, so it reads the new text.
void HCaptionControl::OnTextEntryDone(const char* str, int)
{
  SetString(str ? str : "");
  SetDirty(true);
  if (GetActionFunction())
    GetActionFunction()(this);
}

void HCaptionControl::OnMouseOver(float, float, const IMouseMod&)
{
  IGui* ui = GetUI();
  // Enum parameters are changed through the menu, so they get no resize cursor.
  if (!ui || !GetParam(0) || HasEnumParam())
    return;
  mMouseIsOver = true;
  ui->SetMouseCursor(kCursorSizeNS);
  SetDirty(false);
}

void HCaptionControl::OnMouseOut()
{
  if (!mMouseIsOver)
    return;
  mMouseIsOver = false;
  if (IGui* ui = GetUI())
    ui->SetMouseCursor(kCursorArrow);
  SetDirty(false);
}

void HCaptionControl::OnBoundsChanged()
{
  // The hover state is cleared so a cursor set for the old bounds is not restored later.
  SetTargetRECT(LayoutRects(GetRECT(), false));
  mMouseIsOver = false;
}

} // namespace korvel
