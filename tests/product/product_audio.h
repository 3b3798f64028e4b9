#pragma once
// Test audio for the product: a synthesised guitar phrase, block-wise rendering through the
// test wrapper, and a WAV writer for listening to the results.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "plugin/KorvelGravelstomp.h"
#include "tests/product/support_guitar_phrase.h"

namespace korvel::test {

struct StereoAudio
{
  std::vector<double> l, r;
};

/** Runs the input through in blocks of block frames, both outputs connected. */
inline StereoAudio Render(KorvelGravelstomp& plug, const std::vector<double>& input, int block)
{
  StereoAudio out{std::vector<double>(input.size()), std::vector<double>(input.size())};
  std::vector<double> in(static_cast<size_t>(block));
  for (size_t pos = 0; pos < input.size(); pos += static_cast<size_t>(block))
  {
    const int n = static_cast<int>(std::min(input.size() - pos, static_cast<size_t>(block)));
    std::copy(input.begin() + static_cast<long>(pos), input.begin() + static_cast<long>(pos) + n, in.begin());
    double* ins[1] = {in.data()};
    double* outs[2] = {out.l.data() + pos, out.r.data() + pos};
    plug.HostProcess(ins, 1, outs, 2, n);
  }
  return out;
}

/** 16-bit stereo WAV; false when the file cannot be written. */
inline bool WriteWav(const std::string& path, const StereoAudio& audio, int rate)
{
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  const uint32_t frames = static_cast<uint32_t>(audio.l.size());
  const uint32_t dataBytes = frames * 4;
  const auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  const auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(2);
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 4);
  u16(4);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  for (uint32_t i = 0; i < frames; ++i)
  {
    for (double v : {audio.l[i], audio.r[i]})
    {
      const double c = v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v);
      u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0))));
    }
  }
  const bool ok = std::ferror(f) == 0;
  return std::fclose(f) == 0 && ok;
}

} // namespace korvel::test
