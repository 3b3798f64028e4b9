/*
 * Declares a vector knob and a vector slider, each pairing a drag behaviour base with IVectorBase
 * styling. Both lay out their rects when their bounds change, refresh their value string on every
 * SetDirty, and draw background, label, widget and value text. A click in a shown value box opens
 * a text prompt instead of starting a drag, and so does a double click anywhere. Hovering an
 * editable value box sets mValueMouseOver, which drives its highlight. The knob turns its value
 * into an angle between fixed start and end angles, with a value arc drawn from an anchor angle.
 * The slider fills a track from its bottom or left and places a handle at the filled edge.
 */
#pragma once

// The vector knob (track arc, value arc, needle, editable value text) and the
// vector slider (filled track and a pressable handle).

#include "graphics/controls/IBehaviourBases.h"
#include "graphics/controls/IVectorBase.h"

namespace plugkit {
namespace gui {

// Drag handling comes from IKnobControlBase; colours, layout and value text come from IVectorBase.
class IVKnobControl : public IKnobControlBase, public IVectorBase
{
public:
  IVKnobControl(const IRECT& bounds, int paramIdx, const char* label = "", const IVStyle& style = DEFAULT_STYLE,
                bool valueIsEditable = false, bool valueInWidget = false, EDirection direction = kVertical,
                double gearing = 4.0);
  IVKnobControl(const IRECT& bounds, ControlActionFunc action, const char* label = "",
                const IVStyle& style = DEFAULT_STYLE, bool valueIsEditable = false, bool valueInWidget = false,
                EDirection direction = kVertical, double gearing = 4.0);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnBoundsChanged() override;
  void OnInit() override;
  void Draw(IGui& g) override;
  bool HitTest(float x, float y) const override;
  void SetDirty(bool triggerAction = true, int valIdx = -1) override;
  IRECT GetKnobDragBounds() override;

  // Virtual so a subclass can restyle the arcs or the needle while DrawWidget still works out the
  // angle and sizes.
  virtual void DrawValueArc(IGui& g, float angle, float cx, float cy, float radius);
  virtual void DrawNeedle(IGui& g, float angle, float cx, float cy, float radius);
  void DrawWidget(IGui& g) override;

  // Set at construction from the style and not changed afterwards; the anchor lies between start
  // and end at the style's anchor fraction.
  float GetStartAngle() const { return mStartAngle; }
  float GetEndAngle() const { return mEndAngle; }
  float GetAnchorAngle() const { return mAnchorAngle; }

protected:
  void Init(const char* label, bool valueIsEditable);

  // Gap between the arc radius and the edge of the knob's disc.
  float mHandleInset = 4.f;
  float mInnerPointerFrac = 0.1f;
  float mOuterPointerFrac = 1.f;
  float mPointerThickness = 2.5f;
  float mStartAngle;
  float mEndAngle;
  float mAnchorAngle;
  // True while the pointer is over an editable shown value; it drives that box's highlight.
  bool mValueMouseOver = false;
};

class IVSliderControl : public ISliderControlBase, public IVectorBase
{
public:
  // handleSize is half the handle's side, and trackSize is half the track's breadth.
  IVSliderControl(const IRECT& bounds, int paramIdx = -1, const char* label = "", const IVStyle& style = DEFAULT_STYLE,
                  bool valueIsEditable = false, EDirection direction = kVertical, double gearing = 4.0,
                  float handleSize = 8.f, float trackSize = 2.f, bool handleInsideTrack = false,
                  float handleXOffset = 0.f, float handleYOffset = 0.f);
  IVSliderControl(const IRECT& bounds, ControlActionFunc action, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, bool valueIsEditable = false, EDirection direction = kVertical,
                  double gearing = 4.0, float handleSize = 8.f, float trackSize = 2.f, bool handleInsideTrack = false,
                  float handleXOffset = 0.f, float handleYOffset = 0.f);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnBoundsChanged() override;
  void OnInit() override;
  void Draw(IGui& g) override;
  bool HitTest(float x, float y) const override;
  void SetDirty(bool triggerAction = true, int valIdx = -1) override;

  virtual void DrawTrack(IGui& g, const IRECT& filledArea);
  virtual void DrawHandle(IGui& g, const IRECT& bounds);
  void DrawWidget(IGui& g) override;

protected:
  void Init(const char* label, bool valueIsEditable, float trackSize);

  // When true, the drawn track and fill are lengthened by the handle size at both ends.
  bool mHandleInsideTrack;
  bool mValueMouseOver = false;
  // Added to the handle centre after it is placed at the filled edge.
  float mHandleOffsetX;
  float mHandleOffsetY;
};

} // namespace gui
} // namespace plugkit
