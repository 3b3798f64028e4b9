#pragma once
// Long delay line with feedback, a fractional delay time read through a first-order all-pass
// interpolator, an optional saturating, band-limited analog mode and an optional noise floor.
#include <cstdint>

#include "dsp/Random.h"
#include "dsp/PreparedArray.h"
#include "dsp/filters/Rbj.h"

namespace plugkit {

class FractionalDelayLine
{
public:
  static constexpr int kDefaultLength = 441000; // 10 s at 44.1 kHz
  // The ring is a power of two, at most this long, whose memory is taken and touched when the
  // rate is set (as much as mReachMs needs there); only the part that the longest delay used
  // so far needs (a power of two) is walked.
  static constexpr int kRingCapacity = 524288;
  // A reach that takes the whole ring, whatever the rate.
  static constexpr double kWholeRing = 1e300;

  // A line whose memory covers delays up to reachMs (the whole ring by default), taken and
  // touched here and at every rate change; the noise source is seeded from the clock.
  explicit FractionalDelayLine(double reachMs = kWholeRing);

  // Stores the rate and designs the analog-mode low-passes for it; the delay in samples is
  // not changed. Rates below 1 are ignored. The ring's memory is made to cover mReachMs at the
  // rate, and its walked part mCoverMs as far as the memory goes (configuration only: it may
  // allocate and copy the ring).
  void SetSampleRate(int rate);

  // Stores base and modulation (ms) and sets the delay in samples, numerically
  // (base + modulation) x rate / 1000.
  void SetDelay(double baseMs, double modulationMs = 0.0);

  // The longest delay the ring supports, in samples. Longer (or non-finite) delays are
  // clamped to it when read, shorter than one sample to one sample.
  double GetMaxDelaySamples() const { return static_cast<double>(kDefaultLength - 1); }

  // Samples of the ring in use: the power of two that covers the longest delay read so far.
  int GetRingInUse() const { return mMask + 1; }

  void Seed(uint32_t seed) { mRandom.Seed(seed); }

  // In place.
  void ProcessBlock(double* buffer, int n);

  // In place, with a delay in samples for every step (clamped as for SetDelay's delay;
  // clamped receives the values used). The same steps as setting the delay before each sample.
  void ProcessBlockWithDelays(double* buffer, const double* delays, double* clamped, int n);

  // One sample through the line (the analog low-passes run per sample here).
  double ProcessSample(double x);

  // Block processing of a line inside a feedback loop, in two halves: the outputs of the next
  // n steps for the delays d[k] (samples, one per step) first, then the inputs of those steps.
  // Exact when each step reads only samples written before the first of them (every d[k] of
  // at least n + 1 samples: CanReadAhead) and the line is plain (no analog mode, no noise).
  bool CanReadAhead(double minDelay, int n) const { return !mAnalog && !mNoise && minDelay >= n + 1.0; }
  void ReadAhead(const double* d, double* out, int n);
  void WriteAhead(const double* in, const double* out, int n);
  // Two lines read ahead in one pass, so that their interpolators' recursions overlap: the
  // same outputs as a.ReadAhead(da, outA, n) and b.ReadAhead(db, outB, n).
  static void ReadAheadPair(FractionalDelayLine& a, const double* da, double* outA, FractionalDelayLine& b,
                            const double* db, double* outB, int n);
  // Two lines in series over a block, in place, in one pass: the same steps as
  // first.ProcessBlockWithDelays(buf, d1, ...) followed by second.ProcessBlockWithDelays(buf, d2, ...)
  // (clamped: room for n values, left undefined).
  static void ProcessSeriesWithDelays(FractionalDelayLine& first, const double* d1, FractionalDelayLine& second,
                                      const double* d2, double* buf, double* clamped, int n);
  // The delay in samples SetDelay would give for base + modulation ms.
  double DelayFor(double baseMs, double modulationMs) const
  {
    const double L = static_cast<double>(mLength);
    return (baseMs + modulationMs) * L / ((L / static_cast<double>(mSampleRate)) * 1000.0);
  }

  // Silences the ring, the feedback state and the analog filters.
  void Clear();

  bool mAnalog = true;
  bool mNoise = true;
  int32_t mSampleRate = 44100;
  int32_t mLength = kDefaultLength; // the ring's length (fixed; processing restores it)
  int32_t mWritePos = 0;
  double mDelay = 0.0;      // samples
  double mModulation = 0.0; // ms
  double mLastOut = 0.0;
  double mBaseDelay = 3.2813306; // ms
  double mModulationDepth = 1.5;
  double mFeedback = 0.0; // 0..1 (held to -1..1 while processing)
  // Longest delay (ms) the walked part of the ring covers from the start: the longest the
  // effect's millisecond controls set. Longer delays widen it when first read, and hear
  // silence for what is older than any delay used before.
  double mCoverMs = 2000.0;
  // Longest delay (ms) the ring's memory covers at each rate (see the constructor); delays
  // beyond it and the cover read the ring wrapped, never outside it.
  double mReachMs = kWholeRing;
  filters::RbjLowPass<1> mAnalogLowPass1;
  filters::RbjLowPass<1> mAnalogLowPass2;

  // The all-pass interpolated read of ring index i, h being 1 - the delay's fraction, through
  // the line's last output. An integral delay (h == 1) would put the interpolator's pole on the
  // unit circle, keeping any disturbance (the noise floor, a change of delay) ringing at half
  // the rate forever; its settled output is the sample itself, which is read directly.
  static double ReadInterpolated(const double* ring, int i, int mask, double h, double last)
  {
    return h == 1.0 ? ring[i] : h * ring[i] + ring[(i - 1) & mask] - h * last;
  }

private:
  void KeepInsideRing();
  double ClampedDelay() const;
  // Widens the walked part of the ring to cover a delay of g whole samples (as far as the
  // ring's memory goes), keeping the age of every stored sample. Allocation-free: the memory
  // was taken and touched when the rate was set.
  void CoverDelay(int g);
  // The longest walk the ring's memory allows (a power of two, at least 16).
  int RingCapacity() const;
  double Step(double x, double d, double feedback);
  template <bool kAnalog, bool kNoise, class DelayAt>
  void RunSteps(double* buf, int n, double feedback, DelayAt delayAt);
  static constexpr int kSplitChunk = 256;
  // Samples of the next block's ring places fetched ahead at the end of a block.
  static constexpr int kPrefetchSamples = 1024;
  template <bool kAnalog, bool kNoise>
  void RunSplit(double* buf, int n, double feedback, double d);
  template <class DelayAt>
  void FilterAndRun(double* buf, int n, double feedback, DelayAt delayAt);
  // Sizes the ring's memory for mReachMs and the walked part for mCoverMs at the rate, keeping
  // the newest samples in place.
  void ApplyCover();

  // Clamps a step's delay as every read does (also NaN to one sample).
  double ClampDelay(double d) const
  {
    const double maxD = static_cast<double>(mLength - 1);
    if (!(d >= 1.0))
      d = 1.0;
    return d > maxD ? maxD : d;
  }
  // Readies a plain line for a block whose steps use delays[0..n): the ring covers the longest.
  void CoverDelays(const double* delays, int n);

  PreparedArray mRing;
  int32_t mMask = 15;
  int32_t mWalked = 0; // samples of the ring ever walked; the rest still hold zeros
  Random mRandom;
};

} // namespace plugkit
