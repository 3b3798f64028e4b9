#pragma once
// A plain WAV writer (32-bit float, interleaved) for the renders the app tests leave behind.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace apptest {

/** channels are non-interleaved blocks of frames each. */
inline bool WriteWavFloat(const std::string& path, const std::vector<std::vector<double>>& channels, int sampleRate)
{
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  const uint32_t nCh = static_cast<uint32_t>(channels.size());
  const uint32_t frames = nCh ? static_cast<uint32_t>(channels[0].size()) : 0;
  const uint32_t dataBytes = frames * nCh * 4;
  auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(3); // IEEE float
  u16(static_cast<uint16_t>(nCh));
  u32(static_cast<uint32_t>(sampleRate));
  u32(static_cast<uint32_t>(sampleRate) * nCh * 4);
  u16(static_cast<uint16_t>(nCh * 4));
  u16(32);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  for (uint32_t k = 0; k < frames; ++k)
    for (uint32_t c = 0; c < nCh; ++c)
    {
      const float v = static_cast<float>(channels[c][k]);
      std::fwrite(&v, 4, 1, f);
    }
  return std::fclose(f) == 0;
}

} // namespace apptest
