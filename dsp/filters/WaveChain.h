#pragma once
// A long chain of one-section, one-channel all-passes over a block, many sections side by side
// in vector lanes, each one sample behind the one before it (a wavefront): section j runs
// sample i - j while section j - 1 runs sample i - j + 1. Every section computes what its own
// Process would, with its sum taken in another order (rounding-level apart).

#include "dsp/filters/Rbj.h"

namespace plugkit {
namespace filters {

void ProcessAllPassChain(RbjAllPass<1>* sections, int count, double* buf, int n);

// The same for loose sections, coefficients k[j] and one channel's histories s[j], section j
// feeding section j + 1. tap, when given (and count >= 3), receives what section count - 3
// gives, so a chain and two sections after it run as one (the input stays in buf until read).
void ProcessSectionWave(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n, double* tap = nullptr);

// A chain of loose sections laid out as waves once, their histories kept inside between
// blocks: what ProcessSectionWave does, without gathering and scattering the sections on every
// block. For a chain whose coefficients change seldom.
class SectionWave
{
public:
  static constexpr int kMaxSections = 104;

  // Takes count (at most kMaxSections) sections: coefficients k[j], histories s[j].
  void Load(const BiquadCoeffs* k, const BiquadState* s, int count);
  // ProcessSectionWave over the loaded sections.
  void Process(double* buf, int n, double* tap = nullptr);
  // The sections' histories now.
  void Store(BiquadState* s) const;
  int GetCount() const { return mCount; }

  // Storage of one wave (its vectors' coefficients and histories) and the most waves.
  static constexpr int kWaveDoubles = 9 * 5 * 4;
  static constexpr int kMaxWaves = 9;

private:
  alignas(32) double mData[kMaxWaves][kWaveDoubles];
  BiquadCoeffs mCoeffs[kMaxSections];
  int mVectors[kMaxWaves];
  int mSection[kMaxWaves][4 * 5];
  int mForm[kMaxWaves];
  int mCount = 0;
  int mWaves = 0;
  bool mWidest = false;
};

} // namespace filters
} // namespace plugkit
