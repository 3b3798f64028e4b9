#pragma once
// A synthesised guitar phrase, the test input of every program that plays the product (the test
// wrapper's and the AAX wrapper's): it needs nothing of either.

#include <cmath>
#include <cstdint>
#include <vector>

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

} // namespace korvel::test
