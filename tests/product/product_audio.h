#pragma once
// Test audio for the product: a synthesised guitar phrase, block-wise rendering through the
// test wrapper, and a WAV writer for listening to the results.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "plugin/KorvelGravelstomp.h"

namespace korvel::test {

/** Plucked strings (a damped delay-line string per note, excited by fixed-seed noise): four
 * single notes, then an E major chord strummed down, let ring, then silence. Peaks near 0.4,
 * about the level of a guitar's direct output. */
inline std::vector<double> GuitarPhrase(double rate, double seconds)
{
  std::vector<double> out(static_cast<size_t>(rate * seconds), 0.0);
  struct Note
  {
    double start, freq, level;
  };
  const double e2 = 82.4069;
  const auto semi = [e2](int n) { return e2 * std::pow(2.0, n / 12.0); };
  std::vector<Note> notes = {{0.00, semi(0), 0.9}, {0.15, semi(7), 0.8}, {0.30, semi(12), 0.8}, {0.45, semi(16), 0.7}};
  const int chord[] = {0, 7, 12, 16, 19, 24};
  for (int s = 0; s < 6; ++s)
    notes.push_back({0.65 + 0.015 * s, semi(chord[s]), 0.55});
  const double ringEnd = 1.25; // strings muted here

  uint32_t seed = 2024;
  for (const Note& n : notes)
  {
    const int period = static_cast<int>(rate / n.freq + 0.5);
    std::vector<double> line(static_cast<size_t>(period));
    for (double& v : line)
    {
      seed = seed * 1664525u + 1013904223u;
      v = n.level * ((seed >> 8) / 8388608.0 - 1.0);
    }
    const size_t begin = static_cast<size_t>(n.start * rate);
    const size_t end = static_cast<size_t>(ringEnd * rate);
    size_t k = 0;
    double prev = 0.0;
    for (size_t i = begin; i < end && i < out.size(); ++i, ++k)
    {
      const size_t j = k % static_cast<size_t>(period);
      const double y = line[j];
      // Averaging loss filter with a little extra damping: a decaying, darkening pluck.
      line[j] = 0.996 * 0.5 * (y + prev);
      prev = y;
      // Muting: a 20 ms fade before the end.
      const double toEnd = (static_cast<double>(end - i)) / rate;
      const double mute = toEnd < 0.02 ? toEnd / 0.02 : 1.0;
      out[i] += 0.12 * y * mute;
    }
  }
  return out;
}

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
