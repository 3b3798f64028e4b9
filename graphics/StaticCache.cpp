#include "graphics/StaticCache.h"

#include <cstring>

namespace plugkit {
namespace gui {

namespace {

// "-%.1fx" of the scale into buf; returns its length. The largest double
// prints 309 integer digits, so 400 bytes always hold it.
constexpr size_t kSuffixCapacity = 400;

size_t FormatScaleSuffix(double scale, char (&buf)[kSuffixCapacity])
{
  const int n = FormatText(buf, kSuffixCapacity, "-%.1fx", scale);
  if (n < 0)
    return 0;
  const size_t len = static_cast<size_t>(n);
  return len < kSuffixCapacity ? len : kSuffixCapacity - 1;
}

} // namespace

uint64_t FNV1aHash(const char* text)
{
  if (!text)
    text = "";
  return FNV1aHash(text, std::strlen(text));
}

void StaticCacheKeyText(const char* name, double scale, StringBuf& key)
{
  char suffix[kSuffixCapacity];
  FormatScaleSuffix(scale, suffix);
  key.Set(name ? name : "");
  key.Append(suffix);
}

uint64_t StaticCacheKeyHash(const char* name, double scale)
{
  char suffix[kSuffixCapacity];
  const size_t suffixLen = FormatScaleSuffix(scale, suffix);
  if (!name)
    name = "";
  const uint64_t h = FNV1aHash(name, std::strlen(name));
  return FNV1aHash(suffix, suffixLen, h);
}

} // namespace gui
} // namespace plugkit
