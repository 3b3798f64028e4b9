/*
 * Base font behaviour: no native handle and an empty font-data record unless a platform subclass
 * overrides them.
 */
#include "graphics/PlatformFont.h"

#include "graphics/FontData.h"

namespace plugkit {
namespace gui {

PlatformFont::~PlatformFont() = default;

std::unique_ptr<FontData> PlatformFont::GetFontData() const { return std::make_unique<FontData>(); }

} // namespace gui
} // namespace plugkit
