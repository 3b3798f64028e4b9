/*
 * Gives the backend a new FontData, built from the held font bytes with face 0, each time it asks,
 * and counts the request when a counter was supplied.
 */
#include "graphics/platforms/headless/HeadlessFont.h"

#include "graphics/FontData.h"

namespace plugkit {
namespace gui {

std::unique_ptr<FontData> HeadlessFont::GetFontData() const
{
  if (mDataRequests)
    ++*mDataRequests;
  auto data = std::make_unique<FontData>();
  if (!mBytes.empty() && data->SetBytes(mBytes.data(), static_cast<int>(mBytes.size())))
    SetFontFaceIndex(*data, 0);
  return data;
}

} // namespace gui
} // namespace plugkit
