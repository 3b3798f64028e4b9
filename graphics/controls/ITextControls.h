/*
 * Defines controls that draw a string over a filled background, all sharing the base's mStr buffer
 * and DrawBackgroundAndString. The base can resize itself around its measured string, first in
 * OnInit and then on each change. The caption rebuilds mStr from its bound parameter on every draw
 * and opens a value prompt on click. The toggle flips its value on click and lets its SetDirty
 * override choose the off or on text. The link control underlines its text and recolours it for
 * hover and click, and the place-holder shows its own position and size and takes typed text on
 * double click.
 */
#pragma once

// Controls that show text: a plain string, a parameter's display text with a
// value prompt (caption), an off/on text toggle, a link, and a layout
// place-holder that shows its own position and size.

#include "graphics/controls/IControl.h"
#include "graphics/records/Palette.h"
#include "graphics/records/StyleConstants.h"
#include "plugkit/StringBuf.h"

namespace plugkit {
namespace gui {

class ITextControl : public IControl
{
public:
  // setBoundsBasedOnStr makes the bounds follow the measured string; a null str starts empty.
  ITextControl(const IRECT& bounds, const char* str = nullptr, const IText& text = DEFAULT_TEXT,
               const IColor& bgColor = DEFAULT_BACKGROUND_COLOR, bool setBoundsBasedOnStr = false);

  void OnInit() override;
  void Draw(IGui& g) override;

  virtual void SetString(const char* str);
  virtual void SetStringFormatted(int maxLength, const char* format, ...) PLUGKIT_PRINTF_LIKE(3, 4);
  virtual void ClearString() { SetString(""); }

  // Both rectangles become the measured string's box around the old centre.
  void FitBoundsToString();
  const char* GetString() const { return mStr.Get(); }
  const IColor& GetBGColor() const { return mBGColor; }
  void SetBGColor(const IColor& c) { mBGColor = c; }

protected:
  // Background, then the string unless the graphics is text-editing this control.
  void DrawBackgroundAndString(IGui& g);

  StringBuf mStr{nullptr, 0, 128};
  IColor mBGColor;
  bool mSetBoundsBasedOnStr = false;
};

class ICaptionControl : public ITextControl
{
public:
  ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text = DEFAULT_TEXT,
                  const IColor& bgColor = DEFAULT_BACKGROUND_COLOR, bool showParamLabel = true);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnBoundsChanged() override;
  void Draw(IGui& g) override;

  const IRECT& GetTriangleRect() const { return mTri; }

protected:
  // When set, Draw appends the parameter's label after a space to its display text.
  bool mShowParamLabel;
  IColor mTriangleColor = COLOR_BLACK;
  IColor mTriangleMouseOverColor = COLOR_WHITE;
  // Stays empty unless the bound parameter is an enum, and Draw skips the triangle while its width
  // is zero.
  IRECT mTri;
};

class ITextToggleControl : public ITextControl
{
public:
  ITextToggleControl(const IRECT& bounds, int paramIdx = -1, const char* offText = "OFF", const char* onText = "ON",
                     const IText& text = DEFAULT_TEXT, const IColor& bgColor = DEFAULT_BACKGROUND_COLOR);
  ITextToggleControl(const IRECT& bounds, ControlActionFunc action, const char* offText = "OFF",
                     const char* onText = "ON", const IText& text = DEFAULT_TEXT,
                     const IColor& bgColor = DEFAULT_BACKGROUND_COLOR);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  // Ignores valIdx and always passes -1 to the base after choosing the text.
  void SetDirty(bool triggerAction = true, int valIdx = -1) override;

protected:
  StringBuf mOffText{nullptr, 0, 128};
  StringBuf mOnText{nullptr, 0, 128};
};

class IURLControl : public ITextControl
{
public:
  IURLControl(const IRECT& bounds, const char* str, const char* url, const IText& text = DEFAULT_TEXT,
              const IColor& bgColor = DEFAULT_BACKGROUND_COLOR, const IColor& mouseOverColor = COLOR_WHITE,
              const IColor& clickedColor = COLOR_BLUE);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(IGui& g) override;
  void SetTextStyle(const IText& text) override;

  bool GetClicked() const { return mClicked; }

protected:
  StringBuf mURLStr{nullptr, 0, 128};
  // Kept apart because Draw overwrites the text colour each frame.
  IColor mOriginalColor;
  IColor mMouseOverColor;
  IColor mClickedColor;
  // Set by a click; nothing in these controls clears it.
  bool mClicked = false;
};

class PlaceHolder : public ITextControl
{
public:
  PlaceHolder(const IRECT& bounds, const char* str = "Place Holder");

  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnBoundsChanged() override;
  void OnTextEntryDone(const char* str, int valIdx) override;
  void Draw(IGui& g) override;

  const char* GetPositionText() const { return mTLHCStr.Get(); }
  const char* GetWidthText() const { return mWidthStr.Get(); }
  const char* GetHeightText() const { return mHeightStr.Get(); }

protected:
  // Filled by OnBoundsChanged with the top-left position, width and height.
  StringBuf mTLHCStr{nullptr, 0, 128};
  StringBuf mWidthStr{nullptr, 0, 128};
  StringBuf mHeightStr{nullptr, 0, 128};
  // Styles for those three labels; the height's is turned 270 degrees.
  IText mTLGCText;
  IText mWidthText;
  IText mHeightText;
};

} // namespace gui
} // namespace plugkit
