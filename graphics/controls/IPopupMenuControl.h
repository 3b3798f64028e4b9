#pragma once

// IPopupMenuControl: shows an IPopupMenu inside the editor, drawn with the
// editor's own graphics: panels of cells with rounded corners and a drop
// shadow, faded in and out, submenus in further panels beside their item,
// scrolling when a menu is taller than the editor, and an optional call-out
// arrow towards the area that opened it. The graphics context owns at most one
// (AttachPopupMenuControl) and sends every menu to it while it exists.

#include <memory>
#include <vector>

#include "graphics/controls/IControl.h"
#include "graphics/IPopupMenu.h"
#include "graphics/records/StyleConstants.h"

namespace plugkit {
namespace gui {

class IPopupMenuControl : public IControl
{
public:
  enum EPopupState : int
  {
    kCollapsed = 0,
    kExpanding = 1,
    kExpanded = 2,
    kCollapsing = 3,
    kFlickering = 4, // the choice is made, the menu has vanished
    kSubMenuAppearing = 5,
    kIdling = 6
  };

  enum ECalloutDirection : int
  {
    kCalloutAbove = 0,
    kCalloutRight = 1,
    kCalloutBelow = 2,
    kCalloutLeft = 3
  };

  // One menu or submenu on screen. Its cells do not move once laid out, so
  // pointers to them stay valid for the panel's life.
  struct PopupPanel
  {
    PopupPanel(IPopupMenuControl& control, IPopupMenu& menu, float x, float y, int parentIdx);

    IPopupMenu* mMenu;
    std::vector<IRECT> mCellBounds;
    IRECT mShadowBounds;
    IRECT mPanelBounds;
    int mVisibleCells = 0;
    bool mVisible = true;
    IBlend mBlend{kBlendDefault, 0.f};
    IRECT mCellSize;
    const IRECT* mHighlightedCell = nullptr;
    const IRECT* mClickedCell = nullptr;
    int mParentIdx;
    bool mScroller = false;
    int mScrollItemOffset = 0;

    int NCells() const { return static_cast<int>(mCellBounds.size()); }
    // The item a cell shows (cell i shows item i + scroll offset); null when none.
    IPopupMenu::Item* ItemForCell(int cellIdx) const;
    int CellIndex(const IRECT* cell) const;
  };

  // collapsedBounds: the control's rectangle while closed; expandedBounds: a
  // zero-width value lets each panel take the size of its cells.
  IPopupMenuControl(int paramIdx = -1, const IText& text = DEFAULT_TEXT, const IRECT& collapsedBounds = IRECT(),
                    const IRECT& expandedBounds = IRECT());
  ~IPopupMenuControl() override;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float, float, const IMouseMod&, float) override {}
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override { mMouseCell = nullptr; }
  void Draw(IGui& g) override;
  void EndAnimation() override;

  virtual void DrawAnchorArrow(IGui& g, const IRECT& r, const IBlend* pBlend);
  virtual void DrawSubmenuAnchorArrow(IGui& g, const IRECT& r, const IBlend* pBlend);
  virtual void DrawPanel(IGui& g, PopupPanel& panel);
  virtual void DrawPanelDropShadow(IGui& g, PopupPanel& panel);
  virtual void DrawSelectedCell(IGui& g, const IRECT& cell, const IPopupMenu::Item* item, bool selected,
                                const IBlend* pBlend);
  virtual void DrawItemText(IGui& g, const IRECT& cell, const IPopupMenu::Item& item, bool selected,
                            const IBlend* pBlend);
  virtual void DrawCheckMark(IGui& g, const IRECT& cell, const IPopupMenu::Item& item, bool selected,
                             const IBlend* pBlend);
  virtual void DrawSubmenuMarker(IGui& g, const IRECT& cell, const IPopupMenu::Item& item, bool selected,
                                 const IBlend* pBlend);
  virtual void DrawScrollUpArrow(IGui& g, const IRECT& cell, bool selected, const IBlend* pBlend);
  virtual void DrawScrollDownArrow(IGui& g, const IRECT& cell, bool selected, const IBlend* pBlend);
  virtual void DrawSeparatorLine(IGui& g, const IRECT& cell, const IBlend* pBlend);
  // Delivers the choice (or -1) and starts closing.
  virtual void CloseMenu();

  // Shows a menu anchored at anchorArea; false (the request ignored) while
  // another menu is open or still closing.
  bool CreatePopupMenu(IPopupMenu& menu, const IRECT& anchorArea);

  int GetState() const { return mState; }
  bool GetExpanded() const { return mState > kCollapsed; }
  int NPanels() const { return static_cast<int>(mMenuPanels.size()); }
  PopupPanel* GetPanel(int i) const { return mMenuPanels[static_cast<size_t>(i)].get(); }
  PopupPanel* GetActivePanel() const { return mActiveMenuPanel; }
  const IRECT* GetMouseCell() const { return mMouseCell; }
  int GetCalloutDirection() const { return mCalloutDirection; }
  const IRECT& GetCalloutArrowBounds() const { return mCalloutArrowBounds; }

  void SetMaxBounds(const IRECT& r) { mMaxBounds = r; }
  void SetCallout(bool callout) { mCallOut = callout; }
  void SetMaxItemsPerColumn(int n) { mMaxColumnItems = n; }
  void SetScrollIfTooBig(bool scroll) { mScrollIfTooBig = scroll; }
  void SetPreferBelow(bool below) { mPreferBelow = below; }

  // The fields, with the values the menu starts with.
  float mCellGap = 2.f;
  float mSeparatorSize = 2.f;
  float mRoundness = 5.f;
  float mDropShadowSize = 10.f;
  float mOpacity = 0.95f;
  float mSubMenuOpenShift = 0.f;
  float mTextOffset = 5.f;
  float mCheckAreaWidth = 10.f;
  float mSubMenuArrowAreaWidth = 8.f;
  float mPadding = 5.f;
  float mArrowSize = 8.f;
  IColor mPanelBackgroundColor = COLOR_WHITE;
  IColor mCellBackGroundColor = COLOR_BLUE;
  IColor mItemMouseoverColor = COLOR_WHITE;
  IColor mItemColor = COLOR_BLACK;
  IColor mDisabledItemColor = COLOR_MID_GRAY;
  IColor mSeparatorColor = COLOR_LIGHT_GRAY;

protected:
  // The largest measured item text plus the check, text and marker room, at (x, y).
  IRECT LargestCellRect(IGui& g, const IPopupMenu& menu, float x, float y) const;
  // Width and height of a panel for the menu, without the panel margin.
  IRECT PanelDimensions(IGui& g, const IPopupMenu& menu) const;
  void ExpandMenu(const IRECT& anchorArea);
  const IRECT* CellForPoint(PopupPanel& panel, float x, float y) const;
  void UpdateSubmenus(float x, float y);
  void UpdateScrolling();
  void DeletePanels();
  void SetAllPanelsWeight(float weight);
  static void PopupAnimation(IControl* control);

  std::vector<std::unique_ptr<PopupPanel>> mMenuPanels;
  PopupPanel* mActiveMenuPanel = nullptr;
  PopupPanel* mAppearingMenuPanel = nullptr;
  int mState = kCollapsed;
  const IRECT* mMouseCell = nullptr;
  IPopupMenu* mMenu = nullptr;
  int mMaxColumnItems = 0;
  bool mScrollIfTooBig = true;
  bool mCallOut = false;
  bool mMenuHasSubmenus = false;
  bool mPreferBelow = true;
  bool mSubmenuOnRight = true;
  bool mSubMenuOpened = false;
  IRECT mAnchorArea;
  int mCalloutDirection = kCalloutRight;
  IRECT mCalloutArrowBounds;
  IRECT mSubMenuCalloutArrowBounds;
  IRECT mMaxBounds;
  IRECT mSpecifiedCollapsedBounds;
  IRECT mSpecifiedExpandedBounds;
};

} // namespace gui
} // namespace plugkit
