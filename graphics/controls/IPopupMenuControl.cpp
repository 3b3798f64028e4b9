// The in-window popup menu: panel layout, placement beside, below or above the
// anchor, submenu panels, scrolling, the fade states and drawing.

#include "graphics/controls/IPopupMenuControl.h"

#include <algorithm>
#include <cmath>

#include "graphics/IGui.h"
#include "graphics/records/StyleConstants.h"

namespace plugkit {
namespace gui {

namespace {
// Unions skip all-zero rectangles.
IRECT UnionOf(const IRECT& a, const IRECT& b)
{
  // A default rectangle used as a running union would otherwise drag the result out to the origin.
  // Here the first non-empty rectangle becomes the union as it is.
  if (a.Empty())
    return b;
  if (b.Empty())
    return a;
  return a.Union(b);
}

// Raised to at least lo, then lowered to at most hi: hi wins when they cross.
float LimitLowThenHigh(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
// Here lo wins when the limits cross. With v 50, lo 100 and hi 80, this gives 100, while
// LimitLowThenHigh gives 80.
float LimitHighThenLow(float v, float lo, float hi) { return std::max(std::min(v, hi), lo); }
// A panel taller than the area starts at its top instead of above the editor,
// where its first items could not be reached: its layout then scrolls.
float LimitPanelTop(float y, float top, float bottom) { return bottom < top ? top : LimitLowThenHigh(y, top, bottom); }
} // namespace

// --- PopupPanel ---------------------------------------------------------------------------

IPopupMenu::Item* IPopupMenuControl::PopupPanel::ItemForCell(int cellIdx) const
{
  // Cells map to items through the scroll offset: with offset 3, cell 0 shows item 3.
  return mMenu->GetItem(cellIdx + mScrollItemOffset);
}

// Cells are matched by address, so a pointer into another panel's cells gives -1.
int IPopupMenuControl::PopupPanel::CellIndex(const IRECT* cell) const
{
  for (int i = 0; i < NCells(); ++i)
    if (&mCellBounds[static_cast<size_t>(i)] == cell)
      return i;
  return -1;
}

// Cells are laid out top-down from (x, y) plus padding, all sized to the widest and tallest item
// except separators. A new column starts when a cell would pass the bottom of mMaxBounds or the
// column limit is reached.
IPopupMenuControl::PopupPanel::PopupPanel(IPopupMenuControl& c, IPopupMenu& menu, float x, float y, int parentIdx)
    : mMenu(&menu), mParentIdx(parentIdx)
{
  IGui& g = *c.GetUI();
  mCellSize = c.LargestCellRect(g, menu, x, y);
  const float cellW = mCellSize.W();
  const float cellH = mCellSize.H();
  const IRECT& M = c.mMaxBounds;
  const int nItems = menu.NItems();
  float cx = x + c.mPadding;
  float cy = y + c.mPadding;

  for (int i = 0; i < nItems; ++i)
  {
    const IPopupMenu::Item* item = menu.GetItem(i);
    const float h = item->GetIsSeparator() ? c.mSeparatorSize : cellH;
    // With i >= 2, item 0 never breaks. When mMaxColumnItems is 1, items 0 and 1 share the first
    // column and each later item starts a new one. When it is 4, columns start at items 4, 8 and
    // so on.
    const bool newColumn = c.mMaxColumnItems > 0 && i >= 2 && i % c.mMaxColumnItems == 0;
    if (cy + h > M.B - c.mPadding || newColumn)
    {
      if (c.mScrollIfTooBig)
      {
        // Once the menu overflows, every cell made so far is discarded and the layout is redone.
        // The room is the height inside mMaxBounds; room 300 with cells of 20 and a gap of 5 gives
        // a step of 25 and 12 visible cells.
        const float room = (M.B - c.mPadding) - (M.T + c.mPadding + c.mDropShadowSize);
        const float step = cellH + c.mCellGap;
        // An editor too small for one cell shows none: no cell is made, and
        // every later use of the cells checks that one exists.
        mVisibleCells = step > 0.f ? std::max(0, static_cast<int>(room / step)) : 0;
        mCellBounds.clear();
        // When all items fit the visible count, every item gets a cell; the column starts nItems -
        // 1 cell heights above the panel's usual first row.
        if (nItems < mVisibleCells)
        {
          float top = y + c.mPadding + cellH - static_cast<float>(nItems) * cellH;
          for (int j = 0; j < nItems; ++j)
          {
            const float hj = menu.GetItem(j)->GetIsSeparator() ? c.mSeparatorSize : cellH;
            mCellBounds.emplace_back(cx, top, cx + cellW, top + hj);
            top += hj + c.mCellGap;
          }
        }
        else
        {
          // Otherwise the panel becomes a scroller with mVisibleCells equal cells from the top of
          // mMaxBounds. Items reach them through mScrollItemOffset.
          mScroller = true;
          float top = M.T + c.mPadding + c.mDropShadowSize;
          for (int j = 0; j < mVisibleCells; ++j)
          {
            mCellBounds.emplace_back(cx, top, cx + cellW, top + cellH);
            top += cellH + c.mCellGap;
          }
        }
        // The break ends the layout, so the cells made above are the panel's only cells.
        break;
      }
      cx += cellW + c.mCellGap;
      cy = y + c.mPadding;
    }
    mCellBounds.emplace_back(cx, cy, cx + cellW, cy + h);
    cy += h + c.mCellGap;
  }

  // A zero-width expanded rectangle means the panel wraps its own cells. The shadow bounds reach
  // mDropShadowSize further out on every side.
  if (c.mSpecifiedExpandedBounds.W() == 0.f)
  {
    IRECT cells;
    for (const IRECT& r : mCellBounds)
      cells = UnionOf(cells, r);
    // A panel without cells keeps its place at (x, y).
    if (cells.Empty())
      cells = IRECT(x + c.mPadding, y + c.mPadding, x + c.mPadding, y + c.mPadding);
    mPanelBounds = cells.GetPadded(c.mPadding);
    mShadowBounds = cells.GetPadded(c.mPadding + c.mDropShadowSize);
  }
  else
  {
    // A given expanded rectangle fixes the panel's size and place, whatever the cells need.
    mPanelBounds = c.mSpecifiedExpandedBounds.GetPadded(c.mPadding);
    mShadowBounds = c.mSpecifiedExpandedBounds.GetPadded(c.mPadding + c.mDropShadowSize);
  }
}

// --- Construction --------------------------------------------------------------------------

IPopupMenuControl::IPopupMenuControl(int paramIdx, const IText& text, const IRECT& collapsedBounds,
                                     const IRECT& expandedBounds)
    : IControl(collapsedBounds, paramIdx),
      mSpecifiedCollapsedBounds(collapsedBounds),
      mSpecifiedExpandedBounds(expandedBounds)
{
  mText = text;
  mHide = true;
  // Starting the action runs PopupAnimation, for 200 while a submenu appears and 100 for every
  // other stage.
  mActionFunc = [](IControl* control) {
    auto* popup = static_cast<IPopupMenuControl*>(control);
    popup->SetAnimation(PopupAnimation, popup->mState == kSubMenuAppearing ? 200 : 100);
  };
}

IPopupMenuControl::~IPopupMenuControl() = default;

// The raw pointers into the panels are cleared before the panels are destroyed, so none is left
// pointing into freed memory.
void IPopupMenuControl::DeletePanels()
{
  mMouseCell = nullptr;
  mActiveMenuPanel = nullptr;
  mAppearingMenuPanel = nullptr;
  mMenuPanels.clear();
}

void IPopupMenuControl::SetAllPanelsWeight(float weight)
{
  for (auto& panel : mMenuPanels)
    panel->mBlend.mWeight = weight;
}

// --- Geometry ----------------------------------------------------------------------------------

IRECT IPopupMenuControl::LargestCellRect(IGui& g, const IPopupMenu& menu, float x, float y) const
{
  // The union of every item's measured text gives the tallest and widest text. Text 80 wide with
  // offset 5, check area 10 and arrow area 10 gives a cell 110 wide.
  IRECT span;
  for (int i = 0; i < menu.NItems(); ++i)
  {
    const char* str = menu.GetItem(i)->GetText();
    IRECT measured;
    g.MeasureText(mText, str ? str : "", measured);
    if (!measured.Empty())
      span = UnionOf(span, measured);
  }
  const float w = span.W() + 2.f * mTextOffset + mCheckAreaWidth + mSubMenuArrowAreaWidth;
  return IRECT(x, y, x + w, y + span.H());
}

IRECT IPopupMenuControl::PanelDimensions(IGui& g, const IPopupMenu& menu) const
{
  const IRECT cell = LargestCellRect(g, menu, 0.f, 0.f);
  const int n = menu.NItems();
  int separators = 0;
  for (int i = 0; i < n; ++i)
    if (menu.GetItem(i)->GetIsSeparator())
      ++separators;
  // Example: 5 items including 1 separator, cells 20 high, separator 6 and gap 2 give 4*20 + 6 +
  // 4*2 = 94. Padding is not included, and an empty menu gives 0.
  const float h = static_cast<float>(n - separators) * cell.H() + static_cast<float>(separators) * mSeparatorSize +
      static_cast<float>(std::max(n - 1, 0)) * mCellGap;
  return IRECT(0.f, 0.f, cell.W(), h);
}

// --- Opening ---------------------------------------------------------------------------------------

bool IPopupMenuControl::CreatePopupMenu(IPopupMenu& menu, const IRECT& anchorArea)
{
  IGui* g = GetUI();
  if (!g)
    return false;
  mMenu = &menu;
  // An empty menu keeps the flag from the menu before it.
  if (menu.NItems() > 0)
    mMenuHasSubmenus = menu.HasSubmenus();
  // Unset maximum bounds default to the whole editor.
  if (mMaxBounds.W() == 0.f)
    mMaxBounds = IRECT(0.f, 0.f, static_cast<float>(g->Width()), static_cast<float>(g->Height()));
  // The call refuses while a previous menu is still open or fading out.
  if (mState != kCollapsed)
    return false;
  ExpandMenu(anchorArea);
  return true;
}

void IPopupMenuControl::ExpandMenu(const IRECT& A)
{
  IGui& g = *GetUI();
  Hide(false);
  mState = kExpanding;
  g.UpdateTooltips();
  // Panels from an earlier opening are dropped before the root panel is rebuilt.
  DeletePanels();
  mAnchorArea = A;

  const IRECT& M = mMaxBounds;
  const IRECT dims = PanelDimensions(g, *mMenu);
  const float W = dims.W();
  const float H = dims.H();
  const float S = mDropShadowSize;
  const float arrow = mCallOut ? mArrowSize : 0.f;
  const float ax = A.MW();
  const float ay = A.MH();
  const float mx = M.MW();
  const float my = M.MH();
  // These are the range for the panel's top-left corner that keeps the panel and its shadow inside
  // mMaxBounds. With M 0..400 wide, W 100 and S 5, x may run from 5 to 290.
  const float left = M.L + S;
  const float right = M.R - W - 2.f * S;
  const float top = M.T + S;
  const float bottom = M.B - H - 2.f * S;
  const float textSize = mText.mSize;

  float x = 0.f;
  float y = 0.f;
  auto beside = [&](float yy) {
    y = yy;
    if (ax > mx)
    {
      x = A.L - arrow - W - S;
      mCalloutDirection = kCalloutLeft;
      mCalloutArrowBounds = IRECT(A.L - arrow, ay - arrow / 2.f, A.L, ay + arrow / 2.f);
    }
    else
    {
      x = A.R + arrow;
      mCalloutDirection = kCalloutRight;
      mCalloutArrowBounds = IRECT(A.R, ay - arrow / 2.f, A.R + arrow, ay + arrow / 2.f);
    }
  };
  auto below = [&] {
    x = ax - W / 2.f;
    y = A.B + arrow;
    mCalloutDirection = kCalloutBelow;
    mCalloutArrowBounds = IRECT(ax - arrow / 2.f, A.B, ax + arrow / 2.f, A.B + arrow);
  };
  auto above = [&] {
    x = ax - W / 2.f;
    y = A.T - arrow - H - S;
    mCalloutDirection = kCalloutAbove;
    mCalloutArrowBounds = IRECT(ax - arrow / 2.f, A.T - arrow, ax + arrow / 2.f, A.T);
  };

  // The first try puts the panel beside the anchor, on the side facing the editor's centre. For an
  // anchor in the lower half, the panel's bottom ends near the anchor's middle; otherwise its top
  // starts just above it.
  beside(ay > my ? ay - H + arrow + textSize : ay - (arrow + textSize));
  // The position is accepted only if the corner lies strictly past top and left and at most bottom
  // and right.
  const bool accepted = top < y && y <= bottom && left < x && x <= right;
  if (!accepted)
  {
    // An anchor in the upper half tries below next; if that passes the bottom, it goes beside the
    // anchor pinned to the bottom.
    if (ay <= my)
    {
      below();
      if (y > bottom)
        beside(bottom);
    }
    // If the panel is still out of range, lower-half anchors try above, falling back to beside
    // pinned at the top. Whatever is left is then clamped.
    if (y > bottom || !(left < x && x <= right))
    {
      if (ay > my)
      {
        above();
        if (y <= top)
          beside(top);
      }
    }
    x = LimitLowThenHigh(x, left, right);
    y = LimitPanelTop(y, top, bottom);
  }

  // mPreferBelow overrides any earlier choice, even an accepted one, whenever the panel's top fits
  // below the anchor.
  if (mPreferBelow && A.B + arrow <= bottom)
  {
    below();
    x = LimitLowThenHigh(x, left, right);
  }

  // A menu with submenus always sits above or below the anchor, shifted by mSubMenuOpenShift
  // toward the anchor's side of the editor. Submenus then open toward the editor's other half. The
  // side with more room, above or below, is chosen.
  if (mMenuHasSubmenus)
  {
    mSubmenuOnRight = ax <= mx;
    x = LimitLowThenHigh(ax - W / 2.f + (ax > mx ? 1.f : -1.f) * mSubMenuOpenShift, left, right);
    if (M.B - A.B < A.T - M.T)
    {
      above();
      x = LimitLowThenHigh(ax - W / 2.f + (ax > mx ? 1.f : -1.f) * mSubMenuOpenShift, left, right);
      y = LimitPanelTop(y, top, bottom);
    }
    else
    {
      below();
      x = LimitLowThenHigh(ax - W / 2.f + (ax > mx ? 1.f : -1.f) * mSubMenuOpenShift, left, right);
      y = LimitHighThenLow(y, top, bottom);
    }
  }

  // The root panel has no parent (-1), and submenu panels name their parent by index in
  // mMenuPanels.
  mMenuPanels.push_back(std::make_unique<PopupPanel>(*this, *mMenu, x, y, -1));
  PopupPanel* root = mMenuPanels.back().get();
  mActiveMenuPanel = root;
  mAppearingMenuPanel = root;
  // The panel's bounds become the target area, and the larger shadow bounds become the control's
  // drawn area.
  mTargetRECT = root->mPanelBounds;
  ClearMouseOver();
  mRECT = root->mShadowBounds;
  OnBoundsChanged();
  SetDirty(true);
}

// --- Mouse ---------------------------------------------------------------------------------------

const IRECT* IPopupMenuControl::CellForPoint(PopupPanel& panel, float x, float y) const
{
  for (int i = 0; i < panel.NCells(); ++i)
  {
    const IRECT& cell = panel.mCellBounds[static_cast<size_t>(i)];
    const IPopupMenu::Item* item = panel.ItemForCell(i);
    // Only enabled items can be hit. A cell with no item behind it gives nothing.
    if (cell.Contains(x, y) && item && item->GetEnabled())
      return &cell;
  }
  return nullptr;
}

void IPopupMenuControl::OnMouseOver(float x, float y, const IMouseMod&)
{
  if (!mActiveMenuPanel)
    return;
  mMouseCell = CellForPoint(*mActiveMenuPanel, x, y);
  if (!mMouseCell)
  {
    // Panels are searched newest first, so a submenu lying over its parent wins. The first visible
    // panel holding the point becomes the active one.
    for (int i = NPanels() - 1; i >= 0; --i)
    {
      PopupPanel& panel = *mMenuPanels[static_cast<size_t>(i)];
      if (panel.mVisible && panel.mPanelBounds.Contains(x, y))
      {
        mActiveMenuPanel = &panel;
        mMouseCell = CellForPoint(panel, x, y);
        break;
      }
    }
  }
  UpdateSubmenus(x, y);
  UpdateScrolling();
  SetDirty(false);
}

void IPopupMenuControl::UpdateSubmenus(float, float)
{
  PopupPanel* active = mActiveMenuPanel;
  if (!active || !mMouseCell)
    return;
  // Only a cell of the active panel with an item behind it can open or close submenus.
  const int cellIdx = active->CellIndex(mMouseCell);
  IPopupMenu::Item* item = cellIdx >= 0 ? active->ItemForCell(cellIdx) : nullptr;
  if (!item)
    return;
  IGui& g = *GetUI();
  int activeIdx = -1;
  for (int i = 0; i < NPanels(); ++i)
    if (mMenuPanels[static_cast<size_t>(i)].get() == active)
      activeIdx = i;

  IPopupMenu* submenu = item->GetSubmenu();
  if (!submenu)
  {
    // A plain item hides the active panel's direct child panels and drops its parent highlight.
    for (auto& panel : mMenuPanels)
      if (panel->mParentIdx == activeIdx && activeIdx >= 0)
        panel->mVisible = false;
    active->mHighlightedCell = nullptr;
    mSubMenuOpened = false;
    return;
  }

  PopupPanel* subPanel = nullptr;
  for (auto& panel : mMenuPanels)
  {
    // Every panel is hidden except one already built for this submenu; its ancestors are shown
    // again below.
    panel->mVisible = panel->mMenu == submenu;
    if (panel->mVisible)
      subPanel = panel.get();
  }
  // The opening cell stays highlighted while the pointer moves into the submenu.
  active->mHighlightedCell = item->GetEnabled() ? mMouseCell : nullptr;

  const IRECT& cell = *mMouseCell;
  const float arrow = mCallOut ? mArrowSize : 0.f;
  if (!subPanel)
  {
    const IRECT dims = PanelDimensions(g, *submenu);
    const float W = dims.W();
    const float H = dims.H();
    const float S = mDropShadowSize;
    const IRECT& M = mMaxBounds;
    const float left = M.L + S;
    const float right = M.R - W - 2.f * S;
    const float top = M.T + S;
    const float bottom = M.B - H - 2.f * S;
    float y = 0.f;
    // Under a below-callout root, the submenu's top lines up with the cell. Otherwise the submenu
    // ends near the cell and grows upward, pinned at the top when too tall.
    if (mCalloutDirection == kCalloutBelow)
      y = LimitHighThenLow(cell.T - mPadding, top, bottom);
    else
      y = LimitPanelTop(cell.T - mPadding / 2.f - H + 2.f * mCellGap + S, top, bottom);
    // The submenu goes beside the cell on the side chosen for submenus when the root was placed.
    float x = mSubmenuOnRight ? cell.R + mPadding + arrow : cell.L - mPadding - arrow - W - S;
    x = LimitLowThenHigh(x, left, right);
    mMenuPanels.push_back(std::make_unique<PopupPanel>(*this, *submenu, x, y, activeIdx));
    subPanel = mMenuPanels.back().get();
  }

  // The submenu's panel and its ancestors are shown; the control's areas grow to hold them.
  IRECT target = mTargetRECT;
  IRECT draw = mRECT;
  target = UnionOf(target, subPanel->mPanelBounds);
  draw = UnionOf(draw, subPanel->mShadowBounds);
  const float cy = cell.MH();
  // The walk follows parent indices up to the root (-1) or any index out of range, showing each
  // ancestor along the way.
  for (int parent = subPanel->mParentIdx; parent >= 0 && parent < NPanels();)
  {
    PopupPanel& p = *mMenuPanels[static_cast<size_t>(parent)];
    p.mVisible = true;
    mSubMenuOpened = true;
    mSubMenuCalloutArrowBounds = mSubmenuOnRight
        ? IRECT(cell.R + mPadding, cy - arrow / 2.f, cell.R + mPadding + arrow, cy + arrow / 2.f)
        : IRECT(cell.L - mPadding - arrow, cy - arrow / 2.f, cell.L - mPadding, cy + arrow / 2.f);
    target = UnionOf(target, p.mShadowBounds);
    draw = UnionOf(draw, p.mPanelBounds);
    if (p.mParentIdx == parent)
      break; // a panel is never its own parent; guards a loop
    parent = p.mParentIdx;
  }
  mTargetRECT = target;
  mRECT = draw;
  ClearMouseOver();
  OnBoundsChanged();
  // Hovering the same submenu item again does not restart its appearing stage.
  if (mAppearingMenuPanel != subPanel)
  {
    mState = kSubMenuAppearing;
    mAppearingMenuPanel = subPanel;
  }
  SetDirty(true);
}

void IPopupMenuControl::UpdateScrolling()
{
  PopupPanel* panel = mActiveMenuPanel;
  if (!panel || !panel->mScroller || !mMouseCell || panel->NCells() == 0)
    return;
  const int cells = panel->NCells();
  const int items = panel->mMenu->NItems();
  // Hovering the first cell steps up and hovering the last steps down, one item per mouse-over
  // event. With 30 items in 10 cells the offset stays within 0..20.
  const int idx = panel->CellIndex(mMouseCell);
  // Scrolling up steps back one item; capping it at the cell count instead of
  // at (items - cells) would jump from deep in a long menu to its first page.
  if (idx == 0)
    panel->mScrollItemOffset = std::min(std::max(items - cells, 0), std::max(panel->mScrollItemOffset - 1, 0));
  else if (idx == cells - 1)
    panel->mScrollItemOffset = std::min(items - cells, std::max(panel->mScrollItemOffset + 1, 0));
}

void IPopupMenuControl::OnMouseDrag(float x, float y, float, float, const IMouseMod&)
{
  if (!mActiveMenuPanel)
    return;
  mMouseCell = CellForPoint(*mActiveMenuPanel, x, y);
  SetDirty(false);
}

void IPopupMenuControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // Clicks during an animation go to the base control. Once expanded, any click closes the menu,
  // choosing the item under the pointer if there is one.
  if (mState != kExpanded)
  {
    IControl::OnMouseDown(x, y, mod);
    return;
  }
  mMouseCell = mActiveMenuPanel ? CellForPoint(*mActiveMenuPanel, x, y) : nullptr;
  CloseMenu();
}

// --- Closing -------------------------------------------------------------------------------------------

void IPopupMenuControl::CloseMenu()
{
  // The choice is recorded on the active panel's menu, which is a submenu when one is active; with
  // no active panel it goes to the root.
  IPopupMenu* menu = mActiveMenuPanel ? mActiveMenuPanel->mMenu : mMenu;
  if (menu)
  {
    // The index is reset first, so closing anywhere else reports no choice.
    menu->SetChosenItemIdx(-1);
    if (mActiveMenuPanel && mMouseCell)
    {
      const int cellIdx = mActiveMenuPanel->CellIndex(mMouseCell);
      const IPopupMenu::Item* item = cellIdx >= 0 ? mActiveMenuPanel->ItemForCell(cellIdx) : nullptr;
      // Titles, separators, submenu openers and disabled items close the menu without a choice.
      if (item && !item->GetIsTitle() && !item->GetIsSeparator() && !item->GetSubmenu() && item->GetEnabled())
      {
        // The index counts the scroll offset: cell 2 at offset 4 chooses item 6.
        menu->SetChosenItemIdx(cellIdx + mActiveMenuPanel->mScrollItemOffset);
        mActiveMenuPanel->mClickedCell = mMouseCell;
      }
    }
    // The menu's function (a dialog under it) or the control the choice goes to may close the
    // editor, and this control with it: nothing of either is touched then.
    IGui* g = GetUI();
    // The token is taken before either call so that its expiry can be tested afterwards.
    const std::weak_ptr<const bool> alive = g ? g->AliveToken() : std::weak_ptr<const bool>();
    if (menu->GetFunction())
      menu->ExecFunction();
    if (g)
    {
      if (alive.expired())
        return;
      g->SetControlValueAfterPopupMenu(menu);
      if (alive.expired())
        return;
    }
  }
  mSubMenuOpened = false;
  mActiveMenuPanel = nullptr;
  // Closing runs as stages through EndAnimation: kFlickering, then kCollapsing, then kIdling, then
  // kCollapsed.
  mState = kFlickering;
  Hide(true);
  SetDirty(true);
}

void IPopupMenuControl::PopupAnimation(IControl* control)
{
  auto* c = static_cast<IPopupMenuControl*>(control);
  const double p = c->AnimationProgress();
  // Progress past 1 ends the current stage, and EndAnimation moves on to the next.
  if (p > 1.0)
  {
    c->EndAnimation();
    return;
  }
  const float pf = static_cast<float>(p);
  switch (c->mState)
  {
    case kExpanding:
      if (c->mAppearingMenuPanel)
        c->mAppearingMenuPanel->mBlend.mWeight = pf * c->mOpacity;
      break;
    case kSubMenuAppearing:
      if (c->mAppearingMenuPanel)
        c->mAppearingMenuPanel->mBlend.mWeight = p > 0.9 ? c->mOpacity : 0.f;
      break;
    case kCollapsing: c->SetAllPanelsWeight((1.f - pf) * c->mOpacity); break;
    case kIdling: c->SetAllPanelsWeight(0.f); break;
    default: break;
  }
}

void IPopupMenuControl::EndAnimation()
{
  // The opening stages settle every panel at mOpacity and call the base EndAnimation. The closing
  // stages advance one step per call; only kIdling deletes the panels, restores the collapsed
  // bounds and calls the base.
  switch (mState)
  {
    case kExpanding:
    case kSubMenuAppearing:
      SetAllPanelsWeight(mOpacity);
      mState = kExpanded;
      IControl::EndAnimation();
      break;
    case kFlickering:
      mState = kCollapsing;
      SetDirty(true);
      break;
    case kCollapsing:
      mTargetRECT = mSpecifiedCollapsedBounds;
      SetAllPanelsWeight(0.f);
      mMouseCell = nullptr;
      mState = kIdling;
      mAnchorArea = IRECT();
      SetDirty(true);
      break;
    case kIdling:
      if (IGui* g = GetUI())
        g->UpdateTooltips();
      DeletePanels();
      mState = kCollapsed;
      mRECT = mSpecifiedCollapsedBounds;
      IControl::EndAnimation();
      break;
    default: IControl::EndAnimation(); break;
  }
}

// --- Drawing -------------------------------------------------------------------------------------------------

void IPopupMenuControl::Draw(IGui& g)
{
  for (auto& panelPtr : mMenuPanels)
  {
    PopupPanel& panel = *panelPtr;
    if (!panel.mVisible)
      continue;
    DrawPanelDropShadow(g, panel);
    DrawPanel(g, panel);
    const int n = panel.NCells();
    const int items = panel.mMenu->NItems();
    const IBlend* blend = &panel.mBlend;
    // A panel scrolls when its menu has more items than cells.
    const bool scrolling = items > n;
    for (int j = 0; j < n; ++j)
    {
      const IRECT& cell = panel.mCellBounds[static_cast<size_t>(j)];
      const bool selected = &cell == mMouseCell || &cell == panel.mHighlightedCell;
      // The first cell becomes an up arrow only when items are hidden above it. The last becomes a
      // down arrow only when items remain below.
      if (scrolling && j == 0 && panel.mScrollItemOffset > 0)
      {
        DrawSelectedCell(g, cell, nullptr, selected, blend);
        DrawScrollUpArrow(g, cell, selected, blend);
        continue;
      }
      if (scrolling && j == n - 1 && panel.mScrollItemOffset < items - n)
      {
        DrawSelectedCell(g, cell, nullptr, selected, blend);
        DrawScrollDownArrow(g, cell, selected, blend);
        continue;
      }
      IPopupMenu::Item* item = panel.ItemForCell(j);
      if (!item)
        return;
      if (item->GetIsSeparator())
      {
        DrawSeparatorLine(g, cell, blend);
        continue;
      }
      // While flickering, no cell of the panel that took the click draws a selection background.
      if (!(panel.mClickedCell && mState == kFlickering))
        DrawSelectedCell(g, cell, item, selected, blend);
      DrawItemText(g, cell, *item, selected, blend);
      if (item->GetChecked())
        DrawCheckMark(g, cell, *item, selected, blend);
      if (item->GetSubmenu())
        DrawSubmenuMarker(g, cell, *item, selected, blend);
    }
  }
  // The anchor arrows use the root panel's blend, so they fade with it.
  if (mCallOut && !mMenuPanels.empty())
  {
    const IBlend* blend = &mMenuPanels[0]->mBlend;
    DrawAnchorArrow(g, mCalloutArrowBounds, blend);
    if (mMenuHasSubmenus && mSubMenuOpened)
      DrawSubmenuAnchorArrow(g, mSubMenuCalloutArrowBounds, blend);
  }
}

void IPopupMenuControl::DrawPanel(IGui& g, PopupPanel& panel)
{
  g.FillRoundRect(mPanelBackgroundColor, panel.mPanelBounds, mRoundness, &panel.mBlend);
}

void IPopupMenuControl::DrawPanelDropShadow(IGui& g, PopupPanel& panel)
{
  // The inner rectangle is the shadow bounds shrunk back by the shadow size; for panels sized from
  // their cells, this is the panel bounds.
  g.DrawBoxShadow(panel.mShadowBounds.GetPadded(-mDropShadowSize), panel.mShadowBounds, 2.f, mRoundness, 10.f,
                  &panel.mBlend);
}

void IPopupMenuControl::DrawSelectedCell(IGui& g, const IRECT& cell, const IPopupMenu::Item*, bool selected,
                                         const IBlend* pBlend)
{
  // The highlight reaches mPadding beyond both sides of the cell, out to the panel's edge.
  if (selected)
    g.FillRect(mCellBackGroundColor, IRECT(cell.L - mPadding, cell.T, cell.R + mPadding, cell.B), pBlend);
}

void IPopupMenuControl::DrawItemText(IGui& g, const IRECT& cell, const IPopupMenu::Item& item, bool selected,
                                     const IBlend* pBlend)
{
  const IRECT textRect(cell.L + mCheckAreaWidth + mTextOffset, cell.T, cell.R - mTextOffset, cell.B);
  IText text = mText;
  text.mFGColor = selected ? mItemMouseoverColor : (!item.GetEnabled() ? mDisabledItemColor : mItemColor);
  text.mAlign = kAlignNear;
  const char* str = item.GetText();
  g.DrawText(text, str ? str : "", textRect, pBlend);
}

void IPopupMenuControl::DrawCheckMark(IGui& g, const IRECT& cell, const IPopupMenu::Item&, bool selected,
                                      const IBlend* pBlend)
{
  // The check area is a square mCheckAreaWidth wide at the cell's left, at least 1. The mark is
  // half that size, centred in it.
  const float area = std::max(mCheckAreaWidth, 1.f);
  const IRECT box(cell.L, cell.MH() - area / 2.f, cell.L + area, cell.MH() + area / 2.f);
  const float side = std::max(mCheckAreaWidth / 2.f, 1.f);
  g.FillRoundRect(selected ? mItemMouseoverColor : mItemColor, box.GetCentredInside(side, side), 2.f, pBlend);
}

void IPopupMenuControl::DrawSubmenuMarker(IGui& g, const IRECT& cell, const IPopupMenu::Item&, bool selected,
                                          const IBlend* pBlend)
{
  const IColor& colour = selected ? mItemMouseoverColor : mItemColor;
  const float h = cell.H() / 2.f;
  const float cy = cell.MH();
  if (mSubmenuOnRight)
  {
    // The triangle's tip sits half the padding beyond the cell's edge and points toward where the
    // submenu opens. The triangle is half the cell's height tall and as wide.
    const float tip = cell.R + mPadding / 2.f;
    g.FillTriangle(colour, tip - h, cy - h / 2.f, tip, cy, tip - h, cy + h / 2.f, pBlend);
  }
  else
  {
    const float tip = cell.L - mPadding / 2.f;
    g.FillTriangle(colour, tip + h, cy - h / 2.f, tip, cy, tip + h, cy + h / 2.f, pBlend);
  }
}

void IPopupMenuControl::DrawScrollUpArrow(IGui& g, const IRECT& cell, bool selected, const IBlend* pBlend)
{
  // The arrow fills a square 60% of the cell's height, centred in the cell.
  const float s = 0.6f * cell.H();
  const IRECT r = cell.GetCentredInside(s, s);
  g.FillTriangle(selected ? mItemMouseoverColor : mItemColor, r.L, r.B, r.MW(), r.T, r.R, r.B, pBlend);
}

void IPopupMenuControl::DrawScrollDownArrow(IGui& g, const IRECT& cell, bool selected, const IBlend* pBlend)
{
  const float s = 0.6f * cell.H();
  const IRECT r = cell.GetCentredInside(s, s);
  g.FillTriangle(selected ? mItemMouseoverColor : mItemColor, r.L, r.T, r.MW(), r.B, r.R, r.T, pBlend);
}

void IPopupMenuControl::DrawSeparatorLine(IGui& g, const IRECT& cell, const IBlend* pBlend)
{
  // A separator appears only once its panel's weight passes 0.9, and it is drawn with a fixed 25%
  // blend rather than fading with the panel.
  if (pBlend && pBlend->mWeight > 0.9f)
    g.FillRect(mSeparatorColor, cell, &BLEND_25);
}

void IPopupMenuControl::DrawAnchorArrow(IGui& g, const IRECT& r, const IBlend* pBlend)
{
  const float cx = r.MW();
  const float cy = r.MH();
  const float h = r.H();
  // The arrow's tip points back at the anchor. For example, with kCalloutAbove the panel sits
  // above the anchor and the tip is at r.B.
  switch (mCalloutDirection)
  {
    case kCalloutAbove:
      g.FillTriangle(mPanelBackgroundColor, cx - h / 2.f, r.T, cx + h / 2.f, r.T, cx, r.B, pBlend);
      break;
    case kCalloutBelow:
      g.FillTriangle(mPanelBackgroundColor, cx - h / 2.f, r.B, cx + h / 2.f, r.B, cx, r.T, pBlend);
      break;
    case kCalloutRight:
      g.FillTriangle(mPanelBackgroundColor, cx + h / 2.f, cy - h / 2.f, cx + h / 2.f, cy + h / 2.f, cx - h / 2.f, cy,
                     pBlend);
      break;
    default:
      g.FillTriangle(mPanelBackgroundColor, cx - h / 2.f, cy - h / 2.f, cx - h / 2.f, cy + h / 2.f, cx + h / 2.f, cy,
                     pBlend);
      break;
  }
}

// The arrow points back at the opening cell, away from the side where submenus open.
void IPopupMenuControl::DrawSubmenuAnchorArrow(IGui& g, const IRECT& r, const IBlend* pBlend)
{
  const float cx = r.MW();
  const float cy = r.MH();
  const float h = r.H();
  if (mSubmenuOnRight)
    g.FillTriangle(mPanelBackgroundColor, cx + h / 2.f, cy - h / 2.f, cx + h / 2.f, cy + h / 2.f, cx - h / 2.f, cy,
                   pBlend);
  else
    g.FillTriangle(mPanelBackgroundColor, cx - h / 2.f, cy - h / 2.f, cx - h / 2.f, cy + h / 2.f, cx + h / 2.f, cy,
                   pBlend);
}

} // namespace gui
} // namespace plugkit
