#pragma once
// The rest of the product's control set, which the editor does not place: a knob and a toggle
// with the shared menu, a knob that shows a smoothed threshold, an edit box, an edit box that
// renames the entries of a group parameter, and a graph display for curves or spectra.

#include <string>
#include <vector>

#include "graphics/controls/IVButtonControls.h"
#include "graphics/controls/IVKnobControls.h"
#include "plugin/controls/HCaptionControl.h"
#include "plugin/controls/HSharedControl.h"

namespace korvel {

// A library control that also offers the shared value menu (right click, context menu).
template <class Base>
class HSharedMenuControl : public Base, public HSharedControl
{
public:
  using Base::Base;

  void OnMouseDown(float x, float y, const plugkit::gui::IMouseMod& mod) override
  {
    if (mod.R)
      OpenSharedMenu(*this, x, y);
    else
      Base::OnMouseDown(x, y, mod);
  }

  void OnPopupMenuChoice(plugkit::gui::IPopupMenu* menu, int valIdx) override
  {
    if (mMenuOpen)
      OnSharedMenuChoice(menu, valIdx, *this);
    else
    {
      plugkit::gui::IControl::OnPopupMenuChoice(menu, valIdx);
      this->SetDirty(true);
    }
    mMenuOpen = false;
  }

  void FillContextMenu(plugkit::gui::IPopupMenu& menu) override { FillSharedContextMenu(menu); }
  void OnContextMenuChoice(int itemIdx) override { OnSharedContextChoice(itemIdx, *this); }
};

class HKnobControl : public HSharedMenuControl<plugkit::gui::IVKnobControl>
{
public:
  using HSharedMenuControl::HSharedMenuControl;
  void Draw(plugkit::gui::IGui& g) override;
};

class HThresholdKnobControl : public plugkit::gui::IVKnobControl
{
public:
  using IVKnobControl::IVKnobControl;
  ~HThresholdKnobControl() override = default;
  /** The threshold as a plain value of the knob's parameter: -1 at its minimum, 1 at its maximum. */
  void SetThreshold(double value);
  void DrawValueArc(plugkit::gui::IGui& g, float angle, float cx, float cy, float radius) override;
  double GetThreshold() const { return mThreshold; }
  double GetDisplayThreshold() const { return mDisplayThreshold; }

private:
  double mThreshold = 0.0;
  double mDisplayThreshold = 0.0;
};

class HToggleControl : public HSharedMenuControl<plugkit::gui::IVToggleControl>
{
public:
  using HSharedMenuControl::HSharedMenuControl;
  void Draw(plugkit::gui::IGui& g) override;
};

class HVEditBoxControl : public HCaptionControl
{
public:
  HVEditBoxControl(const IRECT& bounds, int paramIdx, const IText& text, const IVStyle& style);
  ~HVEditBoxControl() override = default;
  void OnMouseDown(float, float, const IMouseMod&) override {}
  void OnMouseDrag(float, float, float, float, const IMouseMod&) override {}
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnTextEntryDone(const char* str, int valIdx) override;
  void Draw(plugkit::gui::IGui& g) override;
  void SetText(const char* text);

protected:
  void DrawBox(plugkit::gui::IGui& g);
};

class HVGroupControl : public HVEditBoxControl
{
public:
  static constexpr int kNumGroupNames = 9;

  HVGroupControl(const IRECT& bounds, int paramIdx, const IText& text, const IVStyle& style);
  ~HVGroupControl() override = default;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnPopupMenuChoice(plugkit::gui::IPopupMenu* menu, int valIdx) override;
  void OnTextEntryDone(const char* str, int valIdx) override;
  void Draw(plugkit::gui::IGui& g) override;
  void ShowValueMenu(int valIdx) override;
  void SetGroupName(int index, const char* name);
  const std::string& GetGroupName(int index) const { return mGroupNames[index]; }

private:
  // The index of the current value; -1 past the names (nothing is stored there).
  int NameIndex() const;
  // The name of value i, or its display text when unnamed or past the names.
  std::string NameOrDisplay(int i) const;

  std::string mGroupNames[kNumGroupNames];
};

class HVGraphDisplay : public plugkit::gui::IControl, public plugkit::gui::IVectorBase
{
public:
  using IRECT = plugkit::gui::IRECT;
  using IVStyle = plugkit::gui::IVStyle;

  HVGraphDisplay(const IRECT& bounds, int numPoints, float xMin, float xMax, float yMin, float yMax, bool xGrid,
                 bool yGrid, bool logX, const IVStyle& style, bool fill);
  ~HVGraphDisplay() override = default;

  void Draw(plugkit::gui::IGui& g) override;
  /** One value per point: plain values when linear, else amplitudes shown in dB. */
  void SetValues(const double* values, bool linear);
  void SetNumPoints(int n);
  void SetSampleRate(int rate) { mSampleRate = rate; }
  void SetXMin(float v)
  {
    mXMin = v;
    SetDirty(false);
  }
  void SetXMax(float v)
  {
    mXMax = v;
    SetDirty(false);
  }
  void SetYMin(float v)
  {
    mYMin = v;
    SetDirty(false);
  }
  void SetYMax(float v)
  {
    mYMax = v;
    SetDirty(false);
  }
  void AddXMark(float v) { AddMark(mXMarks, v); }
  void RemoveXMark(float v) { RemoveMark(mXMarks, v); }
  void ClearXMarks() { mXMarks.clear(); }
  void AddYMark(float v) { AddMark(mYMarks, v); }
  void RemoveYMark(float v) { RemoveMark(mYMarks, v); }
  void ClearYMarks() { mYMarks.clear(); }

  int NumPoints() const { return mNumPoints; }
  const std::vector<float>& YValues() const { return mYValues; }
  const std::vector<float>& XPositions() const { return mXPositions; }

private:
  static void AddMark(std::vector<double>& marks, float v);
  static void RemoveMark(std::vector<double>& marks, float v);
  // False for shapes that cannot be placed: fewer than 2 points, ranges below 1, a log axis
  // before its sample rate. Only the background is drawn then.
  bool Drawable() const;

  int mNumPoints;
  int mSampleRate = 0;
  std::vector<float> mYValues;
  std::vector<float> mXPositions;
  float mXMin, mXMax, mYMin, mYMax;
  bool mXGrid, mYGrid, mLogX, mFill;
  IRECT mPlotBounds;
  std::vector<double> mXMarks, mYMarks;
};

} // namespace korvel
