#pragma once

// The vector style record (IVStyle with its nine colours) and the mixin that
// every vector-drawn control (IV...) shares: a copy of the style, the label and
// value strings, the widget/label/value layout and the pressable-widget drawing
// helpers. A vector control derives from its behaviour base first and from
// IVectorBase second.

#include <initializer_list>

#include "graphics/controls/ControlActions.h"
#include "graphics/controls/IControl.h"
#include "graphics/records/IColor.h"
#include "graphics/records/IRECT.h"
#include "graphics/records/IText.h"
#include "graphics/records/Palette.h"
#include "graphics/records/Patterns.h"
#include "graphics/records/StyleConstants.h"
#include "plugkit/StringBuf.h"

namespace plugkit {
namespace gui {

class IGui;

enum EVColorSlot : int
{
  kBackground = 0,
  kForeground,
  kPressed,
  kFrame,
  kHighlight,
  kShadow,
  kExtra1,
  kExtra2,
  kExtra3,
  kNumVColors
};

struct IVColorSpec
{
  IColor mColors[kNumVColors];

  // The defaults of every slot.
  IVColorSpec();
  // The listed colours in slots 0, 1, 2 ... and the defaults after them. Only
  // nine slots exist: colours past the ninth are ignored.
  IVColorSpec(std::initializer_list<IColor> colors);

  const IColor& GetColor(EVColorSlot slot) const { return mColors[slot]; }
  const IColor& GetColor(int slot) const { return mColors[slot]; }
  void SetColor(EVColorSlot slot, const IColor& c) { mColors[slot] = c; }
  bool operator==(const IVColorSpec& o) const;

  // The default colour of a slot.
  static IColor DefaultColor(int slot);
};

struct IVStyle
{
  bool hideCursor = true;
  bool showLabel = true;
  bool showValue = true;
  bool drawFrame = true;
  bool drawShadows = true;
  bool emboss = false;
  float roundness = 0.f;
  float frameThickness = 1.f;
  float pointerThickness = 1.f;
  float shadowOffset = 3.f;
  float shadowOffsetX = 3.f;
  float shadowOffsetY = 3.f;
  float shadowBlur = 0.f;
  float shadowOpacity = 1.f;
  float widgetFrac = 1.f;
  float pointerStart = 0.2f;
  float pointerEnd = 0.8f;
  float angle = 0.f;
  float valueArcThickness = 2.f;
  float trackThickness = 2.f;
  float anchorFrac = 0.f;
  float startAngle = -135.f;
  float endAngle = 135.f;
  IStrokeOptions arcStrokeOptions;
  IStrokeOptions pointerStrokeOptions;
  IStrokeOptions spareStrokeOptions;
  IVColorSpec colorSpec;
  IText labelText = DEFAULT_LABEL_TEXT;
  IText valueText = DEFAULT_VALUE_TEXT;

  // A copy with the roundness limited to 0..1 (a NaN becomes 0).
  IVStyle WithRoundness(float v) const;
  IVStyle WithColor(EVColorSlot slot, const IColor& c) const
  {
    IVStyle s = *this;
    s.colorSpec.SetColor(slot, c);
    return s;
  }
  IVStyle WithShowLabel(bool show) const
  {
    IVStyle s = *this;
    s.showLabel = show;
    return s;
  }
  IVStyle WithShowValue(bool show) const
  {
    IVStyle s = *this;
    s.showValue = show;
    return s;
  }
  IVStyle WithDrawShadows(bool draw) const
  {
    IVStyle s = *this;
    s.drawShadows = draw;
    return s;
  }
  IVStyle WithDrawFrame(bool draw) const
  {
    IVStyle s = *this;
    s.drawFrame = draw;
    return s;
  }
  const IColor& GetColor(EVColorSlot slot) const { return colorSpec.GetColor(slot); }
};

extern const IVColorSpec DEFAULT_COLOR_SPEC;
extern const IVStyle DEFAULT_STYLE;

enum EWidgetShape : int
{
  kRectangle = 0,
  kEllipse = 1,
  kTriangle = 2,
  kTopRounded = 3,
  kAllRounded = 4
};

class IVectorBase
{
public:
  IVectorBase(const IVStyle& style, bool labelInWidget = false, bool valueInWidget = false);

  virtual ~IVectorBase() = default;
  IVectorBase(const IVectorBase&) = delete;
  IVectorBase& operator=(const IVectorBase&) = delete;

  // --- Its own table ----------------------------------------------------------
  virtual void SetStyle(const IVStyle& style) { mVectorStyle = style; }
  virtual void DrawBackground(IGui& g, const IRECT& r);
  virtual void DrawWidget(IGui& g) { (void)g; }
  virtual void DrawLabel(IGui& g);
  virtual void DrawValue(IGui& g, bool mouseOver);
  virtual void DrawShape(IGui& g, EWidgetShape shape, const IRECT& bounds, bool pressed, bool mouseOver, bool disabled);

  // Lays out the label, value and widget rectangles inside parent and returns
  // the rectangle the control reacts to (parent without the label strip).
  IRECT LayoutRects(const IRECT& parent, bool hasHandle = false);

  IRECT DrawPressableRectangle(IGui& g, const IRECT& bounds, bool pressed, bool mouseOver, bool disabled,
                               bool roundTopLeft = true, bool roundTopRight = true, bool roundBottomLeft = true,
                               bool roundBottomRight = true);
  void DrawPressableEllipse(IGui& g, const IRECT& bounds, bool pressed, bool mouseOver, bool disabled);
  IRECT DrawPressableTriangle(IGui& g, const IRECT& bounds, bool pressed, bool mouseOver, float angle, bool disabled);
  void DrawClickSplash(IGui& g, const IRECT& clip);

  // bounds inset for the frame and pulled in for the shadow.
  IRECT GetHandleRect(const IRECT& bounds) const;
  // c shaded by contrast (see IColor::WithContrast).
  static IColor Shaded(const IColor& c, float contrast) { return c.WithContrast(contrast); }

  const IVStyle& GetStyle() const { return mVectorStyle; }
  const IColor& GetColor(int slot) const { return mVectorStyle.colorSpec.GetColor(slot); }
  void SetColor(EVColorSlot slot, const IColor& c) { mVectorStyle.colorSpec.SetColor(slot, c); }
  const IRECT& GetWidgetRect() const { return mWidgetRect; }
  const IRECT& GetLabelRect() const { return mLabelRect; }
  const IRECT& GetValueRect() const { return mValueRect; }
  const char* GetLabelStr() const { return mLabelString.Get(); }
  const char* GetValueStr() const { return mValueString.Get(); }
  void SetLabelStr(const char* s) { mLabelString.Set(s); }
  void SetValueStr(const char* s) { mValueString.Set(s); }
  EWidgetShape GetShape() const { return mWidgetShape; }
  void SetShape(EWidgetShape shape) { mWidgetShape = shape; }
  IControl* GetOwner() const { return mOwnerControl; }

  // The value string of a control's first parameter, with display texts, plus
  // " " and the unit label when it has one; false (string unchanged) when unbound.
  static bool ParamDisplayAndLabel(const IControl& control, StringBuf& out);
  // The same without the unit label.
  static bool ParamDisplay(const IControl& control, StringBuf& out);

  IControl* mOwnerControl = nullptr;
  IVStyle mVectorStyle;
  bool mLabelInWidget = false;
  bool mValueInWidget = false;
  float mClickSplashRadius = 0.f;
  float mClickSplashX = 0.f;
  float mClickSplashY = 0.f;
  float mClickSplashMaxRadius = 50.f;
  float mTrackBreadth = 2.f;
  float mValueBoxScale = 0.66f;
  IRECT mWidgetRect;
  IRECT mLabelRect;
  IRECT mValueRect;
  StringBuf mLabelString{nullptr, 0, 128};
  StringBuf mValueString{nullptr, 0, 128};
  EWidgetShape mWidgetShape = kRectangle;

protected:
  // The drawing sequence of knobs and switches: background, label, widget
  // (through a shadowed layer when the style asks for shadows and the backend
  // can give one), value.
  void DrawWithShadow(IGui& g, bool mouseIsDown, bool valueMouseOver);
  // Where the drawing sequence asks whether the owner is pressed etc.
  const IBlend* OwnerBlend() const { return mOwnerControl ? mOwnerControl->GetBlend() : nullptr; }
  bool OwnerAnimating() const { return mOwnerControl && mOwnerControl->IsAnimating(); }
};

} // namespace gui
} // namespace plugkit
