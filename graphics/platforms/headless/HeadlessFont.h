#pragma once

#include <memory>
#include <vector>

#include "graphics/PlatformFont.h"

namespace plugkit {
namespace gui {

// A font held as its file's bytes; the headless platform has no system fonts to ask.
class HeadlessFont : public PlatformFont
{
public:
  // pDataRequests, when set, counts how often the backend asks for the data.
  HeadlessFont(std::vector<unsigned char> bytes, int* pDataRequests = nullptr)
      : mBytes(std::move(bytes)), mDataRequests(pDataRequests)
  {}
  std::unique_ptr<FontData> GetFontData() const override;

private:
  std::vector<unsigned char> mBytes;
  int* mDataRequests;
};

} // namespace gui
} // namespace plugkit
