// Conversions from the drawing records to NanoVG colours, paints and composite operations.
#pragma once

#include "graphics/records/IColor.h"
#include "graphics/records/IRECT.h"
#include "graphics/records/Patterns.h"
#include "graphics/nanovg/gl/NanoVG.h"

namespace plugkit {
namespace gui {

// The colour with its alpha multiplied by the blend's weight (1 without a blend).
NVGcolor NanoVGColor(const IColor& color, const IBlend* pBlend = nullptr);

// A gradient paint from the pattern's first and last stops; the pattern's transform (which maps
// editor space into pattern space) is inverted to place the gradient in editor space. Only for
// drawable patterns (their transform has an inverse).
NVGpaint NanoVGPaint(NVGcontext* pContext, const IPattern& pattern, const IBlend* pBlend = nullptr);

// Selects the blend's compositing rule; no blend selects source over, and a type outside the
// known rules leaves the current one.
void NanoVGSetBlendMode(NVGcontext* pContext, const IBlend* pBlend);

// Adds the rectangle to NanoVG's path.
void NanoVGRect(NVGcontext* pContext, const IRECT& r);

} // namespace gui
} // namespace plugkit
