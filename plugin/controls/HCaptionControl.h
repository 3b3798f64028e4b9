#pragma once
// The value box beside the editor's small knobs: shows the parameter's display text and unit,
// changes it by a vertical drag, a typed value (double-click), a reset (Alt-click), a menu of
// the values (click, enumerated parameters only), and carries the shared menu (right click).

#include "graphics/controls/ITextControls.h"
#include "graphics/controls/IVectorBase.h"
#include "plugin/controls/HSharedControl.h"

namespace korvel {

class HCaptionControl : public plugkit::gui::ICaptionControl, public plugkit::gui::IVectorBase, public HSharedControl
{
public:
  using IRECT = plugkit::gui::IRECT;
  using IText = plugkit::gui::IText;
  using IVStyle = plugkit::gui::IVStyle;
  using IMouseMod = plugkit::gui::IMouseMod;

  HCaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IVStyle& style, const char* label);
  HCaptionControl(const IRECT& bounds, plugkit::gui::ControlActionFunc action, const IText& text, const IVStyle& style,
                  const char* label);
  ~HCaptionControl() override = default;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnBoundsChanged() override;
  void OnPopupMenuChoice(plugkit::gui::IPopupMenu* menu, int valIdx) override;
  // The graphics object answers a right click on a parameter's control with the control's
  // context menu rather than a mouse-down: the shared menu is offered there too.
  void FillContextMenu(plugkit::gui::IPopupMenu& menu) override;
  void OnContextMenuChoice(int itemIdx) override;
  void OnTextEntryDone(const char* str, int valIdx) override;
  void Draw(plugkit::gui::IGui& g) override;

  /** Opens the menu of the enumerated parameter's values, the current one checked. */
  virtual void ShowValueMenu(int valIdx);

protected:
  // The parameter's display text, a space and its unit label.
  void UpdateStringFromParam();
  bool HasEnumParam() const;
};

} // namespace korvel
