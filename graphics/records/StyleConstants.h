#pragma once

// The default look: palette and default colours (Palette.h), blend constants
// and the default text styles. Everything here is a compile-time constant, so
// it holds before the first control is made and any thread may read it.

#include "graphics/records/IText.h"
#include "graphics/records/Palette.h"
#include "graphics/records/Patterns.h"

namespace plugkit {
namespace gui {

inline constexpr IBlend BLEND_75(kBlendDefault, 0.75f);
inline constexpr IBlend BLEND_50(kBlendDefault, 0.5f);
inline constexpr IBlend BLEND_25(kBlendDefault, 0.25f);
inline constexpr IBlend BLEND_10(kBlendDefault, 0.1f);
inline constexpr IBlend BLEND_05(kBlendDefault, 0.05f);
inline constexpr IBlend BLEND_01(kBlendDefault, 0.01f);
inline constexpr IBlend BLEND_DST_IN(kBlendDestIn, 1.f);
inline constexpr IBlend BLEND_DST_OVER(kBlendDestOver, 1.f);

// The text style of every control given none; equal to a default IText.
inline constexpr IText DEFAULT_TEXT = IText();
// Label and value texts of the default vector style.
inline constexpr IText DEFAULT_LABEL_TEXT(19.f, kVAlignTop);
inline constexpr IText DEFAULT_VALUE_TEXT(14.f, kVAlignBottom);

} // namespace gui
} // namespace plugkit
