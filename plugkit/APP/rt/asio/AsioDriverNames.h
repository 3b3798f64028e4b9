#pragma once
// The names the installed ASIO drivers are listed under. A name travels in a 32-byte field and
// is what a program keeps in its settings and opens a driver by, so every listed name fits in 31
// bytes and stands for one driver only. Header-only and free of Windows calls, so that it is
// tested on every platform.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "plugkit/Utf8Text.h"

namespace plugkit::asio {

/** The text cut to at most maxBytes bytes, never inside a UTF-8 sequence. */
inline std::string CutUtf8(const std::string& text, size_t maxBytes)
{
  return text.substr(0, Utf8CutLength(text.data(), text.size(), maxBytes));
}

/** One listed name for each driver name, in the same order: the name cut to maxBytes. Where
 * cut names collide, the first keeps it and each later one gets " (2)", " (3)"... behind its cut
 * shortened to leave room, the lowest number that gives a name no other driver has (cut or
 * numbered). A name that fits and is not taken is listed exactly as it is, so that a name saved
 * before still finds its driver. */
inline std::vector<std::string> UniqueDriverNames(const std::vector<std::string>& names, size_t maxBytes)
{
  std::vector<std::string> cut;
  cut.reserve(names.size());
  for (const std::string& name : names)
    cut.push_back(CutUtf8(name, maxBytes));
  auto has = [](const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  };

  std::vector<std::string> listed;
  listed.reserve(cut.size());
  for (size_t i = 0; i < cut.size(); ++i)
  {
    const auto earlier = cut.begin() + static_cast<std::ptrdiff_t>(i);
    if (std::find(cut.begin(), earlier, cut[i]) == earlier)
    {
      listed.push_back(cut[i]);
      continue;
    }
    std::string numbered = cut[i]; // kept where there is no room for a number (no real field)
    for (size_t number = 2;; ++number)
    {
      const std::string suffix = " (" + std::to_string(number) + ")";
      if (suffix.size() > maxBytes)
        break;
      const std::string candidate = CutUtf8(cut[i], maxBytes - suffix.size()) + suffix;
      if (!has(cut, candidate) && !has(listed, candidate))
      {
        numbered = candidate;
        break;
      }
    }
    listed.push_back(numbered);
  }
  return listed;
}

} // namespace plugkit::asio
