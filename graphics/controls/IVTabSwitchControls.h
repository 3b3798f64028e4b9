/*
 * Declares controls that map one of several states onto a single value, plus a colour swatch grid.
 * IVTabSwitchControl splits its widget into equal tab rects on each bounds change. It turns a
 * clicked tab index i into i/(n−1) and rounds the value back to an index for drawing. Its labels
 * come from the constructor or from the bound parameter. IVRadioButtonControl keeps that state
 * logic and overrides only hit testing and drawing. IVColorSwatchControl stands alone: it places
 * one cell per style colour slot in a grid, row or column, and a click opens a colour prompt whose
 * result is written back into its own style.
 */
#pragma once

// Vector controls that pick one entry out of several: a row or column of tabs
// (IVTabSwitchControl), the same switch drawn as small buttons with a text
// beside each (IVRadioButtonControl), and a grid of colour cells that opens
// the platform's colour chooser (IVColorSwatchControl).

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/controls/IBehaviourBases.h"
#include "graphics/controls/IVectorBase.h"

namespace plugkit {
namespace gui {

// Where a tab stands in its row; a single tab is the end.
enum ETabSegment : int
{
  kTabStart = 0,
  kTabMiddle = 1,
  kTabEnd = 2
};

class IVTabSwitchControl : public ISwitchControlBase, public IVectorBase
{
public:
  IVTabSwitchControl(const IRECT& bounds, int paramIdx = -1, std::initializer_list<const char*> labels = {},
                     const char* label = "", const IVStyle& style = DEFAULT_STYLE, EWidgetShape shape = kRectangle,
                     EDirection direction = kHorizontal);
  IVTabSwitchControl(const IRECT& bounds, ControlActionFunc action, std::initializer_list<const char*> labels,
                     const char* label = "", const IVStyle& style = DEFAULT_STYLE, EWidgetShape shape = kRectangle,
                     EDirection direction = kHorizontal);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnBoundsChanged() override;
  void OnInit() override;
  void Draw(IGui& g) override;
  // Only tab rects count, so the label area takes no clicks; the radio subclass narrows this
  // through its TabIndexAt override.
  bool HitTest(float x, float y) const override { return TabIndexAt(x, y) >= 0; }
  virtual void DrawTabButton(IGui& g, const IRECT& r, bool pressed, bool mouseOver, ETabSegment segment, bool disabled);
  // The first tab containing the point, -1 for none.
  virtual int TabIndexAt(float x, float y) const;
  void DrawWidget(IGui& g) override;

  // The selected tab's label; "" when it has none.
  const char* SelectedTabLabel() const;
  int SelectedIndex() const;
  int NTabs() const { return static_cast<int>(mTabRects.size()); }
  // No range check: i must be below NTabs() here and below NTabLabels() for GetTabLabel, and the
  // two counts can differ.
  const IRECT& GetTabRect(int i) const { return mTabRects[static_cast<size_t>(i)]; }
  int NTabLabels() const { return static_cast<int>(mTabLabels.size()); }
  const char* GetTabLabel(int i) const { return mTabLabels[static_cast<size_t>(i)].c_str(); }
  int GetMouseOverTab() const { return mMouseOverIndex; }

protected:
  void Init(std::initializer_list<const char*> labels, const char* label);
  // Half-open on the right and bottom edges, and an empty rect never contains a point.
  static bool Contains(const IRECT& r, float x, float y)
  {
    return !r.Empty() && r.L <= x && x < r.R && r.T <= y && y < r.B;
  }

  // -1 while the pointer is over no tab.
  int mMouseOverIndex = -1;
  // Rebuilt by OnBoundsChanged, and empty until the first layout.
  std::vector<IRECT> mTabRects;
  // The labels given to the constructor, or, when none were given, the parameter's display texts
  // filled in by OnInit.
  std::vector<std::string> mTabLabels;
  EDirection mDirection;
};

class IVRadioButtonControl : public IVTabSwitchControl
{
public:
  IVRadioButtonControl(const IRECT& bounds, int paramIdx = -1, std::initializer_list<const char*> labels = {},
                       const char* label = "", const IVStyle& style = DEFAULT_STYLE, EWidgetShape shape = kEllipse,
                       EDirection direction = kVertical, float buttonSize = 10.f);
  IVRadioButtonControl(const IRECT& bounds, ControlActionFunc action, std::initializer_list<const char*> labels,
                       const char* label = "", const IVStyle& style = DEFAULT_STYLE, EWidgetShape shape = kEllipse,
                       EDirection direction = kVertical, float buttonSize = 10.f);

  int TabIndexAt(float x, float y) const override;
  void DrawWidget(IGui& g) override;
  // false by default, so the whole row, text included, selects its state.
  void SetOnlyButtonsRespondToMouse(bool only) { mOnlyButtonsRespondToMouse = only; }

protected:
  void InitRadio(float buttonSize);

  // Both are overwritten by InitRadio; after construction the area width is always three button
  // sizes.
  float mButtonSize = 10.f;
  float mButtonAreaWidth = 30.f;
  bool mOnlyButtonsRespondToMouse = false;
};

class IVColorSwatchControl : public IControl, public IVectorBase
{
public:
  using ColorChosenFunc = std::function<void(int cellIdx, IColor chosen)>;

  enum ECellLayout : int
  {
    kSwatchGrid = 0, // 3 columns by 3 rows
    kSwatchRow = 1,
    kSwatchColumn = 2
  };

  // One cell per colour slot (a style colour index 0..8); one label per cell,
  // a missing label being empty.
  IVColorSwatchControl(const IRECT& bounds, const char* label = "", ColorChosenFunc func = nullptr,
                       const IVStyle& style = DEFAULT_STYLE, int layout = kSwatchGrid,
                       std::initializer_list<int> colorSlots = {kBackground, kForeground, kPressed, kFrame, kHighlight,
                                                                kShadow, kExtra1, kExtra2, kExtra3},
                       std::initializer_list<const char*> labels = {});

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnBoundsChanged() override;
  void Draw(IGui& g) override;
  void DrawWidget(IGui& g) override;

  // Equals the number of colour slots given to the constructor, because mCellRects is sized from
  // them.
  int NCells() const { return static_cast<int>(mCellRects.size()); }
  const IRECT& GetCellRect(int i) const { return mCellRects[static_cast<size_t>(i)]; }
  int GetColorSlot(int i) const { return mColorSlots[static_cast<size_t>(i)]; }
  const char* GetCellLabel(int i) const { return mLabels[static_cast<size_t>(i)].c_str(); }
  int GetMouseOverCell() const { return mCellOver; }
  int CellAt(float x, float y) const;

protected:
  // Called with the cell index and the chosen colour after a choice; it may be empty.
  ColorChosenFunc mColorChosenFunc;
  // -1 while the pointer is over no cell.
  int mCellOver = -1;
  int mLayout;
  std::vector<IRECT> mCellRects;
  std::vector<std::string> mLabels;
  // Style colour indices; values outside the valid range are skipped when drawing and when
  // clicking.
  std::vector<int> mColorSlots;
};

} // namespace gui
} // namespace plugkit
