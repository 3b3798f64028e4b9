/*
 * A value record for text style: a fixed-size font name, size, three colours, rotation and
 * alignment. Every member function is constexpr, so styles can be compile-time constants. Every
 * constructor ends in SetFont, which sets the font name to the given one or the default. The With*
 * methods return a changed copy and leave the receiver untouched. Equality compares the font names
 * only up to their terminator and then compares each other field exactly.
 */
#pragma once

// IText: the style of one piece of text. A default IText is the default text
// style: "Roboto-Regular", size 14, black on a white text-entry background,
// centred both ways, not rotated.

#include "graphics/records/GuiEnums.h"
#include "graphics/records/IColor.h"
#include "graphics/records/Palette.h"

namespace plugkit {
namespace gui {

inline constexpr const char* DEFAULT_FONT = "Roboto-Regular";
inline constexpr float DEFAULT_TEXT_SIZE = 14.f;

struct IText
{
  // The buffer size includes the terminator, so names keep at most 63 characters.
  static constexpr int kMaxFontLength = 64;

  // Zero-initialised so the buffer is fully defined before SetFont fills it, as constexpr
  // evaluation requires.
  char mFont[kMaxFontLength] = {}; // NUL-terminated font identifier
  float mSize = DEFAULT_TEXT_SIZE;
  IColor mFGColor = DEFAULT_TEXT_COLOR;
  IColor mTextEntryBGColor = DEFAULT_TEXT_ENTRY_BG_COLOR;
  IColor mTextEntryFGColor = DEFAULT_TEXT_ENTRY_FG_COLOR;
  float mAngle = 0.f; // degrees; non-zero draws rotated
  EAlign mAlign = kAlignCenter;
  EVAlign mVAlign = kVAlignMiddle;

  constexpr IText() { SetFont(DEFAULT_FONT); }

  // A null or empty font name gives the default font.
  constexpr explicit IText(float size, const IColor& color = DEFAULT_TEXT_COLOR, const char* font = nullptr,
                           EAlign align = kAlignCenter, EVAlign valign = kVAlignMiddle, float angle = 0.f,
                           const IColor& textEntryBGColor = DEFAULT_TEXT_ENTRY_BG_COLOR,
                           const IColor& textEntryFGColor = DEFAULT_TEXT_ENTRY_FG_COLOR)
      : mSize(size),
        mFGColor(color),
        mTextEntryBGColor(textEntryBGColor),
        mTextEntryFGColor(textEntryFGColor),
        mAngle(angle),
        mAlign(align),
        mVAlign(valign)
  {
    // The name is set in the body and not in the initialiser list, because copying it needs the
    // loop in SetFont.
    SetFont(font);
  }

  // This overload leaves horizontal alignment centred and uses the default font.
  constexpr IText(float size, EVAlign valign, const IColor& color = DEFAULT_TEXT_COLOR)
      : IText(size, color, nullptr, kAlignCenter, valign)
  {}

  // This overload leaves vertical alignment in the middle and uses the default font.
  constexpr IText(float size, EAlign align, const IColor& color = DEFAULT_TEXT_COLOR)
      : IText(size, color, nullptr, align)
  {}

  // Copies at most 63 bytes of the name; null or "" gives the default font.
  constexpr void SetFont(const char* font)
  {
    // A null pointer is tested before it is read, so font[0] is never read through null.
    if (!font || !font[0])
      font = DEFAULT_FONT;
    int i = 0;
    // Longer names are truncated. With a 70-character name, bytes 0 to 62 are copied and mFont[63]
    // becomes the terminator.
    for (; i < kMaxFontLength - 1 && font[i]; ++i)
      mFont[i] = font[i];
    // The rest of the buffer is filled with NULs, so mFont[63] is always a terminator and a
    // shorter name leaves no old bytes behind.
    for (; i < kMaxFontLength; ++i)
      mFont[i] = '\0';
  }

  constexpr IText WithFGColor(const IColor& c) const
  {
    // Copying by value leaves the receiver unchanged.
    IText t = *this;
    t.mFGColor = c;
    return t;
  }
  constexpr IText WithTEColors(const IColor& bg, const IColor& fg) const
  {
    IText t = *this;
    t.mTextEntryBGColor = bg;
    t.mTextEntryFGColor = fg;
    return t;
  }
  constexpr IText WithSize(float size) const
  {
    IText t = *this;
    t.mSize = size;
    return t;
  }
  constexpr IText WithAngle(float angle) const
  {
    IText t = *this;
    t.mAngle = angle;
    return t;
  }
  constexpr IText WithAlign(EAlign a) const
  {
    IText t = *this;
    t.mAlign = a;
    return t;
  }
  constexpr IText WithVAlign(EVAlign v) const
  {
    IText t = *this;
    t.mVAlign = v;
    return t;
  }
  constexpr IText WithFont(const char* font) const
  {
    IText t = *this;
    t.SetFont(font);
    return t;
  }

  // Bytes up to and including the first NUL are compared. Bytes after the terminator are never
  // read, so the same name with different padding still compares equal.
  constexpr bool operator==(const IText& o) const
  {
    for (int i = 0; i < kMaxFontLength; ++i)
    {
      if (mFont[i] != o.mFont[i])
        return false;
      if (!mFont[i])
        break;
    }
    // Floats are compared with ==, so an IText whose size or angle is NaN is not equal even to
    // itself.
    return mSize == o.mSize && mFGColor == o.mFGColor && mTextEntryBGColor == o.mTextEntryBGColor &&
        mTextEntryFGColor == o.mTextEntryFGColor && mAngle == o.mAngle && mAlign == o.mAlign && mVAlign == o.mVAlign;
  }
  constexpr bool operator!=(const IText& o) const { return !(*this == o); }
};

} // namespace gui
} // namespace plugkit
