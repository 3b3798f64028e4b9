// Tab switch, radio buttons and colour swatch: layout of tabs and cells,
// clicks, mouse-over and drawing.

#include "graphics/controls/IVTabSwitchControls.h"

#include <algorithm>

#include "graphics/IGui.h"
#include "plugkit/IParam.h"

namespace plugkit {
namespace gui {

// --- IVTabSwitchControl ---------------------------------------------------------------------------

IVTabSwitchControl::IVTabSwitchControl(const IRECT& bounds, int paramIdx, std::initializer_list<const char*> labels,
                                       const char* label, const IVStyle& style, EWidgetShape shape,
                                       EDirection direction)
    : ISwitchControlBase(bounds, paramIdx, ClickSplashAction, static_cast<int>(labels.size())),
      IVectorBase(style),
      mDirection(direction)
{
  mWidgetShape = shape;
  // The base receives the label count as its state count, so an empty list leaves the labels to
  // OnInit.
  Init(labels, label);
}

// Binds no parameter (index -1) and uses the given action in place of the click splash.
IVTabSwitchControl::IVTabSwitchControl(const IRECT& bounds, ControlActionFunc action,
                                       std::initializer_list<const char*> labels, const char* label,
                                       const IVStyle& style, EWidgetShape shape, EDirection direction)
    : ISwitchControlBase(bounds, -1, std::move(action), static_cast<int>(labels.size())),
      IVectorBase(style),
      mDirection(direction)
{
  mWidgetShape = shape;
  Init(labels, label);
}

void IVTabSwitchControl::Init(std::initializer_list<const char*> labels, const char* label)
{
  mOwnerControl = this;
  mLabelString.Set(label);
  // Tab text is centred both ways; the change goes into the style before mText copies it.
  mVectorStyle.valueText.mAlign = kAlignCenter;
  mVectorStyle.valueText.mVAlign = kVAlignMiddle;
  mText = mVectorStyle.valueText;
  for (const char* l : labels)
    mTabLabels.emplace_back(l ? l : "");
}

void IVTabSwitchControl::OnInit()
{
  ISwitchControlBase::OnInit();
  const IParam* param = GetParam(0);
  // Labels come from the parameter only when none were given; the loop asks for one display text
  // per state index 0, 1 and so on.
  if (!param || !mTabLabels.empty())
    return;
  for (int i = 0; i < mNumStates; ++i)
    mTabLabels.emplace_back(param->GetDisplayText(static_cast<double>(i)));
  // An empty control label is replaced by the parameter's name.
  if (!mLabelString.Get()[0])
    mLabelString.Set(param->GetName());
}

void IVTabSwitchControl::OnBoundsChanged()
{
  mTargetRECT = LayoutRects(mRECT, false);
  ClearMouseOver();
  // Rebuilt on every resize, one equal slice per state. A 300-wide horizontal widget with 3 states
  // gives 100-wide tabs, the second spanning L + 100 to L + 200. Zero states leave no tabs, so
  // nothing hits.
  mTabRects.clear();
  const IRECT& w = mWidgetRect;
  const float n = static_cast<float>(mNumStates);
  for (int i = 0; i < mNumStates; ++i)
  {
    const float fi = static_cast<float>(i);
    if (mDirection == kHorizontal)
    {
      const float tw = (w.R - w.L) / n;
      mTabRects.emplace_back(w.L + fi * tw, w.T, w.L + fi * tw + tw, w.B);
    }
    else
    {
      const float th = (w.B - w.T) / n;
      mTabRects.emplace_back(w.L, w.T + fi * th, w.R, w.T + fi * th + th);
    }
  }
  SetDirty(false);
}

int IVTabSwitchControl::TabIndexAt(float x, float y) const
{
  // The first match wins. Contains is half-open, so a point on a shared edge belongs only to the
  // later tab.
  for (int i = 0; i < NTabs(); ++i)
    if (Contains(mTabRects[static_cast<size_t>(i)], x, y))
      return i;
  return -1;
}

void IVTabSwitchControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  const int i = TabIndexAt(x, y);
  if (i >= 0)
  {
    // A single tab is the whole range: clicking it gives 0 rather than 0 x 1/0.
    const double v = mNumStates > 1 ? static_cast<double>(i) * (1.0 / static_cast<double>(mNumStates - 1)) : 0.0;
    // States map evenly onto 0..1: with 4 tabs, the third (index 2) sets 2 × 1/3 ≈ 0.667.
    SetValue(v, 0);
  }
  // Marked dirty with the action flag even when the point hit no tab.
  SetDirty(true);
}

void IVTabSwitchControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  // -1 when no tab is under the pointer; DrawWidget compares this against each index.
  mMouseOverIndex = TabIndexAt(x, y);
  IControl::OnMouseOver(x, y, mod);
  SetDirty(false);
}

void IVTabSwitchControl::OnMouseOut()
{
  mMouseOverIndex = -1;
  IControl::OnMouseOut();
  SetDirty(false);
}

void IVTabSwitchControl::Draw(IGui& g)
{
  DrawBackground(g, mRECT);
  DrawLabel(g);
  DrawWidget(g);
}

int IVTabSwitchControl::SelectedIndex() const
{
  // Before the first layout there are no tab rects, so the state count is used instead.
  const int n = NTabs() > 0 ? NTabs() : mNumStates;
  const double v = GetValue(0);
  // v == v is false only for NaN, which maps to the first tab, as does a control with one state or
  // none.
  if (!(v == v) || n <= 1)
    return 0;
  // Rounds to the nearest index: v = 0.667 with 4 tabs gives 0.667 × 3 + 0.5 ≈ 2.5, which
  // truncates to 2.
  return static_cast<int>(v * (n - 1) + 0.5);
}

const char* IVTabSwitchControl::SelectedTabLabel() const
{
  const int i = SelectedIndex();
  // A parameter with more states than labels has none for the higher states.
  if (i < 0 || i >= NTabLabels())
    return "";
  return mTabLabels[static_cast<size_t>(i)].c_str();
}

void IVTabSwitchControl::DrawTabButton(IGui& g, const IRECT& r, bool pressed, bool mouseOver, ETabSegment segment,
                                       bool disabled)
{
  const bool horizontal = mDirection == kHorizontal;
  // Only the two rounded shapes use the segment. For kTopRounded, the start and end tabs set
  // different trailing flags depending on direction, and kAllRounded sets fixed flags per
  // direction. Any other shape goes to DrawShape and ignores the segment.
  if (mWidgetShape == kTopRounded)
  {
    if (horizontal)
      DrawPressableRectangle(g, r, pressed, mouseOver, disabled, segment == kTabStart, segment == kTabEnd, false,
                             false);
    else
      DrawPressableRectangle(g, r, pressed, mouseOver, disabled, false, segment == kTabStart, false,
                             segment == kTabEnd);
  }
  else if (mWidgetShape == kAllRounded)
  {
    if (horizontal)
      DrawPressableRectangle(g, r, pressed, mouseOver, disabled, true, true, false, false);
    else
      DrawPressableRectangle(g, r, pressed, mouseOver, disabled, false, true, false, true);
  }
  else
    DrawShape(g, mWidgetShape, r, pressed, mouseOver, disabled);
}

void IVTabSwitchControl::DrawWidget(IGui& g)
{
  const int selected = SelectedIndex();
  const int n = NTabs();
  for (int i = 0; i < n; ++i)
  {
    // The last index is tested first, so a single tab counts as the end; the first of several is
    // the start.
    const ETabSegment segment = i == n - 1 ? kTabEnd : (i > 0 ? kTabMiddle : kTabStart);
    const bool disabled = IsDisabled() || IsStateDisabled(i);
    const IRECT& r = mTabRects[static_cast<size_t>(i)];
    DrawTabButton(g, r, i == selected, i == mMouseOverIndex, segment, disabled);
    // Tabs beyond the label list are drawn without text.
    if (i < NTabLabels())
      g.DrawText(mVectorStyle.valueText, mTabLabels[static_cast<size_t>(i)].c_str(), r, &mBlend);
  }
}

// --- IVRadioButtonControl ------------------------------------------------------------------------

IVRadioButtonControl::IVRadioButtonControl(const IRECT& bounds, int paramIdx, std::initializer_list<const char*> labels,
                                           const char* label, const IVStyle& style, EWidgetShape shape,
                                           EDirection direction, float buttonSize)
    : IVTabSwitchControl(bounds, paramIdx, labels, label, style, shape, direction)
{
  InitRadio(buttonSize);
}

IVRadioButtonControl::IVRadioButtonControl(const IRECT& bounds, ControlActionFunc action,
                                           std::initializer_list<const char*> labels, const char* label,
                                           const IVStyle& style, EWidgetShape shape, EDirection direction,
                                           float buttonSize)
    : IVTabSwitchControl(bounds, std::move(action), labels, label, style, shape, direction)
{
  InitRadio(buttonSize);
}

void IVRadioButtonControl::InitRadio(float buttonSize)
{
  mButtonSize = buttonSize;
  // The button column is three button sizes wide, so 10 gives 30, and the label text sits to its
  // right.
  mButtonAreaWidth = 3.f * buttonSize;
  mOnlyButtonsRespondToMouse = false;
  // Labels align to the near side, against the button column.
  mVectorStyle.valueText.mAlign = kAlignNear;
  mVectorStyle.valueText.mVAlign = kVAlignMiddle;
  mText = mVectorStyle.valueText;
}

int IVRadioButtonControl::TabIndexAt(float x, float y) const
{
  for (int i = 0; i < NTabs(); ++i)
  {
    IRECT r = mTabRects[static_cast<size_t>(i)];
    // When only buttons respond, each tab's hit area shrinks to its button column at the left;
    // with the default width, a tab starting at L 0 answers only for x in 0..30.
    if (mOnlyButtonsRespondToMouse)
      r = IRECT(r.L, r.T, r.L + mButtonAreaWidth, r.B);
    if (Contains(r, x, y))
      return i;
  }
  return -1;
}

void IVRadioButtonControl::DrawWidget(IGui& g)
{
  const int selected = SelectedIndex();
  for (int i = 0; i < NTabs(); ++i)
  {
    const IRECT& tab = mTabRects[static_cast<size_t>(i)];
    // Each button is a square with side at least 1, centred in the column and across the tab's
    // height. A tab with L 0, T 0, B 20 and size 10 gives (10,5)–(20,15).
    const float s = std::max(mButtonSize, 1.f);
    const float cx = tab.L + mButtonAreaWidth / 2.f;
    const IRECT button(cx - s / 2.f, tab.MH() - s / 2.f, cx + s / 2.f, tab.MH() + s / 2.f);
    const bool disabled = IsDisabled() || IsStateDisabled(i);
    // Always kTabMiddle, so the rounded shapes use their middle-segment flags for every button.
    DrawTabButton(g, button, i == selected, i == mMouseOverIndex, kTabMiddle, disabled);
    if (i < NTabLabels())
    {
      IText text = mVectorStyle.valueText;
      // The selected label uses the pressed colour and the others kExtra1; each is drawn to the
      // right of the button column.
      text.mFGColor = i == selected ? GetColor(kPressed) : GetColor(kExtra1);
      g.DrawText(text, mTabLabels[static_cast<size_t>(i)].c_str(), tab.GetReducedFromLeft(mButtonAreaWidth), &mBlend);
    }
  }
}

// --- IVColorSwatchControl ---------------------------------------------------------------------------

IVColorSwatchControl::IVColorSwatchControl(const IRECT& bounds, const char* label, ColorChosenFunc func,
                                           const IVStyle& style, int layout, std::initializer_list<int> colorSlots,
                                           std::initializer_list<const char*> labels)
    : IControl(bounds), IVectorBase(style), mColorChosenFunc(std::move(func)), mLayout(layout), mColorSlots(colorSlots)
{
  mOwnerControl = this;
  mLabelString.Set(label);
  // One rect per colour slot, so NCells equals the slot count; OnBoundsChanged fills them in.
  mCellRects.assign(mColorSlots.size(), IRECT());
  // One label per cell; a list shorter than the colours leaves the rest empty.
  auto it = labels.begin();
  for (size_t i = 0; i < mColorSlots.size(); ++i)
  {
    const char* l = it != labels.end() ? *it++ : "";
    mLabels.emplace_back(l ? l : "");
  }
  // Cell labels and the control's own text are both aligned to the far side.
  mVectorStyle.valueText.mAlign = kAlignFar;
  mText.mAlign = kAlignFar;
}

void IVColorSwatchControl::OnBoundsChanged()
{
  mTargetRECT = LayoutRects(mRECT, true);
  ClearMouseOver();
  const int n = NCells();
  int columns = 3;
  int rows = 3;
  // The grid is fixed at 3 × 3. Row and column layouts give one cell per slot, with at least one
  // column or row so the divisions below never divide by zero.
  if (mLayout == kSwatchRow)
  {
    columns = std::max(n, 1);
    rows = 1;
  }
  else if (mLayout == kSwatchColumn)
  {
    columns = 1;
    rows = std::max(n, 1);
  }
  const IRECT& w = mWidgetRect;
  const float cw = (w.R - w.L) / static_cast<float>(columns);
  const float ch = (w.B - w.T) / static_cast<float>(rows);
  for (int i = 0; i < n; ++i)
  {
    IRECT cell = w;
    // Cells beyond the grid's nine places take the whole widget rect rather than a place within
    // it.
    if (i < columns * rows)
    {
      // Row-major placement: cell 4 of the 3 × 3 grid is column 1, row 1.
      const float col = static_cast<float>(i % columns);
      const float row = static_cast<float>(i / columns);
      cell = IRECT(w.L + col * cw, w.T + row * ch, w.L + col * cw + cw, w.T + row * ch + ch);
    }
    mCellRects[static_cast<size_t>(i)] = cell.GetPadded(-2.f);
  }
  SetDirty(false);
}

int IVColorSwatchControl::CellAt(float x, float y) const
{
  for (int i = 0; i < NCells(); ++i)
  {
    const IRECT& r = mCellRects[static_cast<size_t>(i)];
    // The same half-open, non-empty test as the tab switch's Contains; where cells overlap, the
    // first one wins.
    if (!r.Empty() && r.L <= x && x < r.R && r.T <= y && y < r.B)
      return i;
  }
  return -1;
}

namespace {
bool ValidSlot(int slot) { return slot >= 0 && slot < kNumVColors; }
} // namespace

void IVColorSwatchControl::DrawWidget(IGui& g)
{
  for (int i = 0; i < NCells(); ++i)
  {
    const int slot = mColorSlots[static_cast<size_t>(i)];
    // A slot outside the style's nine colours has nothing to show or edit.
    if (!ValidSlot(slot))
      continue;
    const IRECT& cell = mCellRects[static_cast<size_t>(i)];
    // A labelled cell shows its colour in the right quarter and its text in the left 70%. A
    // 100-wide cell gets colour from 75 to 100 and text from 0 to 70; unlabelled cells are all
    // colour.
    const bool labelled = !mLabels[static_cast<size_t>(i)].empty();
    const float f = labelled ? 0.25f : 1.f;
    const IRECT colourRect(cell.R - (cell.R - cell.L) * f, cell.T, cell.R, cell.B);
    g.FillRect(GetColor(slot), colourRect, &mBlend);
    // The hovered cell's border is mid grey, and every other border is dark grey.
    g.DrawRect(i == mCellOver ? COLOR_MID_GRAY : COLOR_DARK_GRAY, colourRect.GetPadded(0.5f), &mBlend, 1.f);
    if (labelled)
      g.DrawText(mVectorStyle.valueText, mLabels[static_cast<size_t>(i)].c_str(),
                 IRECT(cell.L, cell.T, cell.L + (cell.R - cell.L) * 0.7f, cell.B), &mBlend);
  }
}

void IVColorSwatchControl::Draw(IGui& g)
{
  // The widget is drawn before the label, the reverse of the tab switch's order.
  DrawWidget(g);
  DrawLabel(g);
}

void IVColorSwatchControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  const int cell = CellAt(x, y);
  // Nothing happens off the cells, without a UI, or for an invalid slot.
  if (cell < 0 || !GetUI())
    return;
  const int slot = mColorSlots[static_cast<size_t>(cell)];
  if (!ValidSlot(slot))
    return;
  IColor start = GetColor(slot);
  // The callback writes the chosen colour into this control's own style at that slot and redraws.
  // It then reports the cell index, not the slot, to mColorChosenFunc if one was given.
  GetUI()->PromptForColor(start, "Choose a color", [this, cell, slot](const IColor& chosen) {
    mVectorStyle.colorSpec.SetColor(static_cast<EVColorSlot>(slot), chosen);
    SetDirty(false);
    if (mColorChosenFunc)
      mColorChosenFunc(cell, chosen);
  });
}

void IVColorSwatchControl::OnMouseOver(float x, float y, const IMouseMod&)
{
  mCellOver = CellAt(x, y);
  SetDirty(true);
}

void IVColorSwatchControl::OnMouseOut()
{
  mCellOver = -1;
  SetDirty(true);
}

} // namespace gui
} // namespace plugkit
