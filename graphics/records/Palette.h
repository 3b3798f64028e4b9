#pragma once

// The named colours of the default look and the default colours built from
// them. All are compile-time constants, so they hold before any editor or
// control is made and any thread may read them.

#include "graphics/records/IColor.h"

namespace plugkit {
namespace gui {

// Palette (alpha, red, green, blue).
inline constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
inline constexpr IColor COLOR_TRANSLUCENT(10, 0, 0, 0);
inline constexpr IColor COLOR_BLACK(255, 0, 0, 0);
inline constexpr IColor COLOR_HALF_BLACK(128, 0, 0, 0);
inline constexpr IColor COLOR_MID_GRAY(255, 127, 127, 127);
inline constexpr IColor COLOR_PALE_GRAY(255, 240, 240, 240);
inline constexpr IColor COLOR_LIGHT_GRAY(255, 200, 200, 200);
inline constexpr IColor COLOR_DARK_GRAY(255, 70, 70, 70);
inline constexpr IColor COLOR_WHITE(255, 255, 255, 255);
inline constexpr IColor COLOR_RED(255, 255, 0, 0);
inline constexpr IColor COLOR_GREEN(255, 0, 255, 0);
inline constexpr IColor COLOR_BLUE(255, 0, 0, 255);
inline constexpr IColor COLOR_YELLOW(255, 255, 255, 0);
inline constexpr IColor COLOR_ORANGE(255, 255, 127, 0);
inline constexpr IColor COLOR_INDIGO(255, 75, 0, 130);
inline constexpr IColor COLOR_VIOLET(255, 148, 0, 211);
inline constexpr IColor COLOR_SHADOW(60, 0, 0, 0);

// Default colours of vector controls (the comments give their colour-set
// slot; slot 5, the shadow, takes COLOR_SHADOW itself) and of text.
inline constexpr IColor DEFAULT_BACKGROUND_COLOR = COLOR_TRANSPARENT; // slot 0
inline constexpr IColor DEFAULT_FOREGROUND_COLOR = COLOR_LIGHT_GRAY;  // slot 1
inline constexpr IColor DEFAULT_PRESSED_COLOR = COLOR_PALE_GRAY;      // slot 2
inline constexpr IColor DEFAULT_FRAME_COLOR = COLOR_DARK_GRAY;        // slot 3
inline constexpr IColor DEFAULT_HIGHLIGHT_COLOR = COLOR_TRANSLUCENT;  // slot 4
inline constexpr IColor DEFAULT_EXTRA1_COLOR = COLOR_BLACK;           // slot 6
inline constexpr IColor DEFAULT_EXTRA2_COLOR = COLOR_GREEN;           // slot 7
inline constexpr IColor DEFAULT_EXTRA3_COLOR = COLOR_BLUE;            // slot 8
inline constexpr IColor DEFAULT_TEXT_COLOR = COLOR_BLACK;
inline constexpr IColor DEFAULT_TEXT_ENTRY_BG_COLOR = COLOR_WHITE;
inline constexpr IColor DEFAULT_TEXT_ENTRY_FG_COLOR = COLOR_BLACK;

} // namespace gui
} // namespace plugkit
