#include "dsp/FractionalDelayLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/DelayFeedbackClip.h"
#include "dsp/Denormals.h"
#include "dsp/FiniteGuard.h"
#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/SoftClip.h"
#include "dsp/filters/StaggeredSections.h"
#include "dsp/simd/Dispatch.h"
#include "dsp/simd/Target.h"

namespace plugkit {

namespace {
const double kNoiseLevel = std::exp(-10.1313744091736); // about -88 dB
constexpr double kLowPass1Hz = 9688.04323504;
constexpr double kLowPass1Q = 0.549063373606;
constexpr double kLowPass2Hz = 6354.69849804;
constexpr double kLowPass2Q = 0.790569415042;

// One value of the line's noise floor.
inline double NoiseValue(Random& rng)
{
  const float r = static_cast<float>(static_cast<double>(rng.Next()) / 16383.5 - 1.0);
  return kNoiseLevel * static_cast<double>(r);
}

// The state the read pass of a split block walks, in locals.
struct SplitRead
{
  const double* ring;
  int mask;
  int i;    // the read position of the next step
  double h; // 1 - the delay's fraction
  double last;
  Random rng;
};

// The reads of a split block: the outputs go to buf (after the plain mode's guarded inputs
// to x). One loop for an integral delay (h == 1, a plain read) and one for a fractional one.
template <bool kAnalog, bool kNoise, bool Fused, bool kIntegral>
DSP_INLINE void ReadLoop(SplitRead& r, double* buf, double* x, int n)
{
  const double* ring = r.ring;
  const int mask = r.mask;
  const double h = r.h;
  Random rng = r.rng;
  double last = r.last;
  int i = r.i;
  for (int k = 0; k < n; ++k)
  {
    if (!kAnalog)
      x[k] = FiniteOr0(buf[k]);
    // ReadInterpolated, the interpolator's recursion (through last) taken last.
    double y = kIntegral ? ring[i] : MulAdd<Fused>(-h, last, MulAdd<Fused>(h, ring[i], ring[(i - 1) & mask]));
    if (kNoise)
      y += NoiseValue(rng);
    i = (i + 1) & mask;
    last = y;
    buf[k] = y;
  }
  r.rng = rng;
  r.last = last;
  r.i = i;
}

template <bool kAnalog, bool kNoise, bool Fused>
DSP_INLINE void ReadPass(SplitRead& r, double* buf, double* x, int n)
{
  if (r.h == 1.0 && !kNoise && n > 0)
  {
    // An integral delay without noise reads the ring as it stands: copies up to its end and
    // from its start.
    if (!kAnalog)
      for (int k = 0; k < n; ++k)
        x[k] = FiniteOr0(buf[k]);
    for (int k = 0; k < n;)
    {
      const int run = std::min(n - k, r.mask + 1 - r.i);
      std::memcpy(buf + k, r.ring + r.i, sizeof(double) * static_cast<size_t>(run));
      k += run;
      r.i = (r.i + run) & r.mask;
    }
    r.last = buf[n - 1];
    return;
  }
  if (r.h == 1.0)
    ReadLoop<kAnalog, kNoise, Fused, true>(r, buf, x, n);
  else
    ReadLoop<kAnalog, kNoise, Fused, false>(r, buf, x, n);
}

// The fractional read with its recursion fused in the wide twin (no widest one).
template <bool kAnalog, bool kNoise>
struct ReadBody
{
  template <bool Fused>
  static DSP_INLINE void Run(SplitRead& r, double* buf, double* x, int n)
  {
    ReadPass<kAnalog, kNoise, Fused>(r, buf, x, n);
  }
};

template <bool kAnalog, bool kNoise>
simd::TwinKernel<ReadBody<kAnalog, kNoise>, void(SplitRead&, double*, double*, int), false> gReadPass;

template <bool kAnalog, bool kNoise>
void RunReadPass(SplitRead& r, double* buf, double* x, int n)
{
  gReadPass<kAnalog, kNoise>(r, buf, x, n);
}

} // namespace

namespace {

// The ring (a power of two from 16 up to the capacity) whose walk covers ms at the rate.
int RingFor(double ms, int rate)
{
  double samples = ms * static_cast<double>(rate) / 1000.0;
  if (!(samples >= 1.0))
    samples = 1.0;
  if (samples > FractionalDelayLine::kDefaultLength - 1)
    samples = FractionalDelayLine::kDefaultLength - 1;
  const int g = static_cast<int>(samples);
  int size = 16;
  while (size <= g + 1 && size < FractionalDelayLine::kRingCapacity)
    size *= 2;
  return size;
}

} // namespace

FractionalDelayLine::FractionalDelayLine(double reachMs) : mReachMs(reachMs)
{
  mRing.Resize(kRingCapacity);
  SetSampleRate(44100);
  SetDelay(mBaseDelay, 0.0);
}

void FractionalDelayLine::SetSampleRate(int rate)
{
  if (rate < 1)
    return;
  mSampleRate = rate;
  mAnalogLowPass1.Setup(kLowPass1Hz / rate, kLowPass1Q);
  mAnalogLowPass2.Setup(kLowPass2Hz / rate, kLowPass2Q);
  ApplyCover();
}

int FractionalDelayLine::RingCapacity() const
{
  int size = 16;
  while (size < kRingCapacity && static_cast<size_t>(size) * 2 <= mRing.Usable())
    size *= 2;
  return size;
}

void FractionalDelayLine::ApplyCover()
{
  // The memory first: growing it keeps every sample at its index (the whole ring counts as
  // written, so that a later growth keeps it too).
  const int reach = RingFor(mReachMs, mSampleRate);
  if (mRing.MakeUsable(static_cast<size_t>(reach)))
    mRing.Claim(static_cast<size_t>(reach));
  if (!mRing.Data())
    return;
  const int size = std::min(RingFor(mCoverMs, mSampleRate), RingCapacity());
  if (size == mMask + 1)
    return;
  if (mWalked == 0)
  {
    // Nothing written yet: the ring is all zeros, any part of it will do.
    mMask = size - 1;
    mWritePos = 0;
    return;
  }
  if (size > mMask + 1)
  {
    CoverDelay(size - 2);
    return;
  }
  // Narrower: the newest samples stay, each at its age, the write position starting at 0.
  std::vector<double> keep(static_cast<size_t>(size));
  const double* r = mRing.Data();
  if (mWritePos < 0 || mWritePos > mMask)
    mWritePos = 0;
  for (int j = 0; j < size; ++j)
    keep[static_cast<size_t>(size - 1 - j)] = r[(mWritePos - 1 - j) & mMask];
  std::fill(mRing.Data(), mRing.Data() + mWalked, 0.0);
  std::copy(keep.begin(), keep.end(), mRing.Data());
  mWritePos = 0;
  mMask = size - 1;
}

void FractionalDelayLine::SetDelay(double baseMs, double modulationMs)
{
  mBaseDelay = baseMs;
  mModulation = modulationMs;
  const double L = static_cast<double>(mLength);
  mDelay = (baseMs + modulationMs) * L / ((L / static_cast<double>(mSampleRate)) * 1000.0);
}

void FractionalDelayLine::Clear()
{
  // Only the walked part was ever written.
  if (mRing.Data())
    std::fill(mRing.Data(), mRing.Data() + mWalked, 0.0);
  mLastOut = 0.0;
  mAnalogLowPass1.Reset();
  mAnalogLowPass2.Reset();
}

void FractionalDelayLine::KeepInsideRing()
{
  // The length is fixed; fields written from outside must still describe the ring.
  if (mLength != kDefaultLength)
    mLength = kDefaultLength;
  if (mWritePos < 0 || mWritePos > mMask)
    mWritePos = 0;
}

void FractionalDelayLine::CoverDelay(int g)
{
  // Reading g back touches the sample written g steps before the current one.
  if (g <= mMask - 1)
    return;
  const int oldSize = mMask + 1;
  const int capacity = RingCapacity();
  int size = oldSize;
  while (size <= g + 1 && size < capacity)
    size *= 2;
  if (size == oldSize)
    return; // the memory ends here: such delays read the ring wrapped
  // The samples from the write position to the old end are the oldest; they move to the new
  // end so that every sample keeps its age, and what lies between reads as silence (it is
  // older than any delay used so far). A one-time copy when a line first needs more room.
  if (mWalked > 0)
  {
    double* r = mRing.Data();
    const int tail = oldSize - mWritePos;
    std::memmove(r + size - tail, r + mWritePos, sizeof(double) * static_cast<size_t>(tail));
    std::fill(r + mWritePos, r + oldSize, 0.0);
    mWalked = size;
  }
  mMask = size - 1;
}

double FractionalDelayLine::ClampedDelay() const
{
  // The ring is read g whole samples back; g must stay inside 1..length - 1.
  const double maxD = static_cast<double>(mLength - 1);
  double d = mDelay;
  if (!(d >= 1.0)) // also NaN
    d = 1.0;
  if (d > maxD)
    d = maxD;
  return d;
}

inline double FractionalDelayLine::Step(double x, double d, double feedback)
{
  double v = mLastOut * feedback + x + 1e-8;
  if (mAnalog)
    v = SoftClip(v * 0.251189) * 3.98107;

  double* ring = mRing.Data();
  ring[mWritePos] = v;
  mWritePos = (mWritePos + 1) & mMask;

  const int g = static_cast<int>(d); // d >= 1, so truncation is floor
  const double h = 1.0 - (d - g);
  const int i = (mWritePos - g) & mMask;
  double y = ReadInterpolated(ring, i, mMask, h, mLastOut);
  if (mNoise)
    y += NoiseValue(mRandom);
  mLastOut = y;
  return y;
}

// The steps of a block with the line's state in locals (stores into the buffer could alias
// the members, which would make the compiler reload them every sample). delayAt(k) gives the
// clamped delay of step k; the ring already covers every one of them. One copy per switch
// setting keeps the loop free of the steps that do not run.
template <bool kAnalog, bool kNoise, class DelayAt>
void FractionalDelayLine::RunSteps(double* buf, int n, double feedback, DelayAt delayAt)
{
  double* ring = mRing.Data();
  const int mask = mMask;
  int w = mWritePos;
  double last = mLastOut;
  Random rng = mRandom;
  for (int k = 0; k < n; ++k)
  {
    double v = last * feedback + buf[k] + 1e-8;
    if (kAnalog)
      v = SoftClip(v * 0.251189) * 3.98107;
    ring[w] = v;
    w = (w + 1) & mask;
    const double d = delayAt(k);
    const int g = static_cast<int>(d);
    const double h = 1.0 - (d - g);
    const int i = (w - g) & mask;
    double y = ReadInterpolated(ring, i, mask, h, last);
    if (kNoise)
      y += NoiseValue(rng);
    last = y;
    buf[k] = y;
  }
  mWritePos = w;
  mLastOut = last;
  mRandom = rng;
}

// Guards and filters the input (the analog low-passes only in analog mode) and runs the steps.
template <class DelayAt>
void FractionalDelayLine::FilterAndRun(double* buf, int n, double feedback, DelayAt delayAt)
{
  ZeroNonFinite(buf, n);
  if (mAnalog)
  {
    mAnalogLowPass1.Process(n, buf);
    mAnalogLowPass2.Process(n, buf);
  }
  if (mAnalog)
  {
    if (mNoise)
      RunSteps<true, true>(buf, n, feedback, delayAt);
    else
      RunSteps<true, false>(buf, n, feedback, delayAt);
  }
  else if (mNoise)
    RunSteps<false, true>(buf, n, feedback, delayAt);
  else
    RunSteps<false, false>(buf, n, feedback, delayAt);
}

// The steps of up to kSplitChunk samples for a fixed delay d of at least n + 1 samples. No
// step then reads a sample that this block writes (nor one it overwrites), so the steps split
// into two loops that compute the same samples: the reads first, each output needing only the
// one before it (the input guard and the analog low-passes run alongside), then the writes,
// which depend on nothing written in the loop and so overlap freely.
template <bool kAnalog, bool kNoise>
void FractionalDelayLine::RunSplit(double* buf, int n, double feedback, double d)
{
  double* ring = mRing.Data();
  const int mask = mMask;
  const int w0 = mWritePos;
  const double first = mLastOut;
  const int g = static_cast<int>(d);
  double x[kSplitChunk];

  if (kAnalog)
  {
    // The guard and the two low-passes over the whole piece, as one staggered chain (its sums
    // reordered: rounding-level differences only); no step reads what this piece writes.
    std::memcpy(x, buf, sizeof(double) * static_cast<size_t>(n));
    const filters::BiquadCoeffs k[2] = {mAnalogLowPass1.GetStage(0), mAnalogLowPass2.GetStage(0)};
    filters::BiquadState st[2] = {mAnalogLowPass1.GetState(0, 0), mAnalogLowPass2.GetState(0, 0)};
    filters::ProcessSectionsStaggered(k, st, 2, x, n);
    mAnalogLowPass1.GetState(0, 0) = st[0];
    mAnalogLowPass2.GetState(0, 0) = st[1];
  }
  SplitRead r{ring, mask, (w0 + 1 - g) & mask, 1.0 - (d - g), first, mRandom};
  RunReadPass<kAnalog, kNoise>(r, buf, x, n);
  const double last = r.last;
  mRandom = r.rng;

  // Each step writes the feedback of the output before it.
  if (kAnalog)
    FeedbackSoftClip(x, buf, first, feedback, x, n);
  else
  {
    double prev = first;
    for (int k = 0; k < n; ++k)
    {
      x[k] = prev * feedback + x[k] + 1e-8;
      prev = buf[k];
    }
  }
  const int toEnd = mask + 1 - w0;
  const int head = n < toEnd ? n : toEnd;
  std::memcpy(ring + w0, x, sizeof(double) * static_cast<size_t>(head));
  if (head < n)
    std::memcpy(ring, x + head, sizeof(double) * static_cast<size_t>(n - head));
  mWritePos = (w0 + n) & mask;
  mLastOut = last;
}

void FractionalDelayLine::ProcessBlockWithDelays(double* buf, const double* delays, double* clamped, int n)
{
  if (n <= 0)
    return;
  if (!mRing.Data())
  {
    for (int i = 0; i < n; ++i)
      buf[i] = 0.0;
    return;
  }
  KeepInsideRing();
  const double maxD = static_cast<double>(mLength - 1);
  double longest = 1.0;
  for (int k = 0; k < n; ++k)
  {
    double d = delays[k];
    if (!(d >= 1.0))
      d = 1.0;
    if (d > maxD)
      d = maxD;
    clamped[k] = d;
    longest = d > longest ? d : longest;
  }
  CoverDelay(static_cast<int>(longest));
  if (mWalked < mMask + 1)
    mWalked = mMask + 1;
  double fb = mFeedback;
  fb = (fb >= -1.0 && fb <= 1.0) ? fb : (fb > 1.0 ? 1.0 : (fb < -1.0 ? -1.0 : 0.0));
  FilterAndRun(buf, n, fb, [clamped](int k) { return clamped[k]; });
  if (!std::isfinite(mLastOut))
  {
    Clear();
    ZeroNonFinite(buf, n);
  }
}

double FractionalDelayLine::ProcessSample(double x)
{
  if (!mRing.Data())
    return 0.0; // no memory for the ring: silent
  KeepInsideRing();
  x = FiniteOrZero(x);
  if (mAnalog)
  {
    x = mAnalogLowPass1.ProcessSample(0, x);
    x = mAnalogLowPass2.ProcessSample(0, x);
  }
  double fb = mFeedback;
  fb = (fb >= -1.0 && fb <= 1.0) ? fb : (fb > 1.0 ? 1.0 : (fb < -1.0 ? -1.0 : 0.0));
  const double d = ClampedDelay();
  CoverDelay(static_cast<int>(d));
  if (mWalked < mMask + 1)
    mWalked = mMask + 1;
  const double y = Step(x, d, fb);
  if (!std::isfinite(y))
    Clear();
  return mLastOut;
}

void FractionalDelayLine::ProcessBlock(double* buf, int n)
{
  if (n <= 0)
    return;
  if (!mRing.Data())
  {
    for (int i = 0; i < n; ++i)
      buf[i] = 0.0; // no memory for the ring: silent
    return;
  }
  ScopedFlushDenormals ftz;
  KeepInsideRing();
  const double d = ClampedDelay();
  CoverDelay(static_cast<int>(d));
  if (mWalked < mMask + 1)
    mWalked = mMask + 1;
  double fb = mFeedback;
  fb = (fb >= -1.0 && fb <= 1.0) ? fb : (fb > 1.0 ? 1.0 : (fb < -1.0 ? -1.0 : 0.0));
  const bool plainFilters = mAnalogLowPass1.GetNumStages() == 1 && mAnalogLowPass2.GetNumStages() == 1;
  if (d >= kSplitChunk + 1.0 && (plainFilters || !mAnalog))
  {
    for (int done = 0; done < n; done += kSplitChunk)
    {
      const int len = n - done < kSplitChunk ? n - done : kSplitChunk;
      if (mAnalog)
      {
        if (mNoise)
          RunSplit<true, true>(buf + done, len, fb, d);
        else
          RunSplit<true, false>(buf + done, len, fb, d);
      }
      else if (mNoise)
        RunSplit<false, true>(buf + done, len, fb, d);
      else
        RunSplit<false, false>(buf + done, len, fb, d);
    }
  }
  else
    FilterAndRun(buf, n, fb, [d](int) { return d; });
  if (!std::isfinite(mLastOut))
  {
    // Only reachable through overflow; start again from silence rather than stay stuck.
    Clear();
    ZeroNonFinite(buf, n);
  }
  else
  {
    // A long line's next block reads and writes ring places last touched a whole delay ago,
    // long gone from the caches: ask for them now, so they arrive while the rest of the
    // effect runs instead of while the next block waits on them.
    const int reach = std::min(n, kPrefetchSamples);
    const int g = static_cast<int>(d);
    const double* ring = mRing.Data();
    for (int k = 0; k < reach; k += 8)
    {
      __builtin_prefetch(ring + ((mWritePos + k) & mMask), 1);
      __builtin_prefetch(ring + ((mWritePos + k - g) & mMask), 0);
    }
  }
}

} // namespace plugkit

namespace plugkit {

void FractionalDelayLine::ReadAhead(const double* delays, double* out, int n)
{
  KeepInsideRing();
  const double* ring = mRing.Data();
  if (!ring)
  {
    for (int k = 0; k < n; ++k)
      out[k] = 0.0;
    return;
  }
  const double maxD = static_cast<double>(mLength - 1);
  double last = mLastOut;
  int pos = mWritePos;
  for (int k = 0; k < n; ++k)
  {
    double d = delays[k];
    if (!(d >= 1.0))
      d = 1.0;
    if (d > maxD)
      d = maxD;
    CoverDelay(static_cast<int>(d));
    pos = (pos + 1) & mMask; // the step's write comes first
    const int g = static_cast<int>(d);
    const double h = 1.0 - (d - g);
    const int i = (pos - g) & mMask;
    double y;
    if (h == 1.0)
      y = ring[i];
    else
      y = h * ring[i] + ring[(i - 1) & mMask] - h * last;
    out[k] = y;
    last = y;
  }
}

void FractionalDelayLine::WriteAhead(const double* in, const double* out, int n)
{
  double* ring = mRing.Data();
  if (!ring || n <= 0)
    return;
  if (mWalked < mMask + 1)
    mWalked = mMask + 1;
  double fb = mFeedback;
  fb = (fb >= -1.0 && fb <= 1.0) ? fb : (fb > 1.0 ? 1.0 : (fb < -1.0 ? -1.0 : 0.0));
  // Each step writes the feedback of the output before it; the steps depend on nothing
  // written here, so each run up to the ring's end is one loop that vectorises.
  int pos = mWritePos;
  const int mask = mMask;
  for (int k = 0; k < n;)
  {
    const int run = std::min(n - k, mask + 1 - pos);
    double* dst = ring + pos;
    const double* src = in + k;
    const double* before = out + k - 1; // before[j] is the output before step k + j
    int j = 0;
    if (k == 0)
    {
      dst[0] = mLastOut * fb + FiniteOrZero(src[0]) + 1e-8;
      j = 1;
    }
    for (; j < run; ++j)
    {
      const double x = src[j];
      dst[j] = before[j] * fb + (x - x == 0.0 ? x : 0.0) + 1e-8; // x - x is 0 for finite x only
    }
    k += run;
    pos = (pos + run) & mask;
  }
  mWritePos = pos;
  mLastOut = out[n - 1];
  if (!std::isfinite(mLastOut))
    Clear();
}

} // namespace plugkit
