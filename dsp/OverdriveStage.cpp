#include "dsp/OverdriveStage.h"

#include <array>
#include <cmath>
#include <utility>
#include <type_traits>

#include "dsp/Denormals.h"
#include "dsp/FiniteGuard.h"
#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/OverdriveLanes.h"
#include "dsp/simd/Dispatch.h"
#include "dsp/simd/Lanes.h"
#include "dsp/simd/Target.h"

namespace plugkit {

namespace {

// Rational saturator of the soft-saturation mode.
inline double Saturate(double v)
{
  const double w = 3.0 * v;
  double s = w / (0.37011709966 * w * w + 1.1605589854) + 0.1071000671 * w;
  s = s > 1.0 ? 1.0 : (s < -1.0 ? -1.0 : s);
  return s * 0.33;
}

// x held within +-0.7, NaN passing through, without a branch.
inline double HardClip(double x) { return simd::HoldWithin(x, 0.7); }

const double kDriveGainScale = std::exp(4.7202994406377); // about 112.2018 (41 dB)
const double kDriveGainFloor = std::exp(2.4177143476437); // about 11.2202 (21 dB)
const double kOutputPreGain = std::exp(2.40620142217873); // about 11.09

} // namespace

OverdriveStage::OverdriveStage()
{
  mFilterB.SetLowPass(20000.0, 44100.0);
  SetSampleRate(44100);
}

void OverdriveStage::SetSampleRate(int rate)
{
  if (rate < 1)
    return;
  const double fs = rate;
  mFilterA.SetHighPass(720.0, fs);
  mFilterB.SetLowPass(mCutoff, fs);
  mFilterC.SetLowPass(723.4, fs);
  mFilterD.SetHighPass(3170.0, fs);
  mToneShelf.Setup(1600.0 / fs, 15.0, 0.707);
  mSampleRate = rate;
}

void OverdriveStage::SetDrive(double n)
{
  if (!std::isfinite(n))
    return;
  n = n < 0.0 ? 0.0 : (n > 1.0 ? 1.0 : n);
  const double g = n * n * n * n;
  mDriveCurve = g;
  mDriveGain = kDriveGainScale * g + kDriveGainFloor;
  mCutoff = 20000.0 - 12000.0 * g;
  mFilterB.SetLowPass(mCutoff, mSampleRate);
}

void OverdriveStage::ProcessBlock(double* buffer, int n)
{
  if (mBypass || n <= 0)
    return;
  ScopedFlushDenormals ftz;
  for (int done = 0; done < n; done += kMaxBlock)
  {
    const int len = (n - done) < kMaxBlock ? (n - done) : kMaxBlock;
    ProcessChunk(buffer + done, len);
  }
}

namespace {

// One first-order step (the same as FirstOrderFilter::Process), with the last output as the
// product that a fused multiply-add takes, so that the step waits on the one before through a
// single instruction. Unfused the sum is the same sum in another order of its two terms: the
// same bits. kZeroB1 leaves out the product b1 x1 of a low-pass designed with b1 = 0 (the sum
// can then differ only in the sign of a zero result). kKeepOlder also keeps the older history
// (x2, y2), which only the last step of a piece needs: fewer values to carry through a loop.
template <bool kFused, bool kKeepOlder, bool kZeroB1>
DSP_INLINE double StepFirstOrder(FirstOrderFilter& f, double x)
{
  const double feed = kZeroB1 ? f.b0 * x : MulAdd<kFused>(f.b1, f.x1, f.b0 * x);
  const double y = MulAdd<kFused>(f.a1, f.y1, feed);
  if (kKeepOlder)
  {
    f.x2 = f.x1;
    f.y2 = f.y1;
  }
  f.x1 = x;
  f.y1 = y;
  return y;
}

// The tone shelf's step. Fused, the last output enters last as the fused product (the sum
// reordered, a rounding-level difference): the step then waits on the one before through one
// instruction instead of a product and two sums. `neg` holds -a1 and -a2 for that.
template <bool kFused>
DSP_INLINE double StepShelf(filters::BiquadState& s, const filters::BiquadCoeffs& k, const filters::BiquadCoeffs& neg,
                            double x)
{
  if (!kFused)
    return s.Step(k, x);
  const double rest = MulAdd<kFused>(neg.a2, s.y2, MulAdd<kFused>(k.b2, s.x2, MulAdd<kFused>(k.b1, s.x1, k.b0 * x)));
  const double y = MulAdd<kFused>(neg.a1, s.y1, rest);
  s.x2 = s.x1;
  s.x1 = x;
  s.y2 = s.y1;
  s.y1 = y;
  return y;
}

} // namespace

// Every step of the pedal with all filter histories in locals, in three loops over up to
// kPiece samples. The first guards the input and forms filter A's feed-forward part
// (b0 x + b1 x1), the last mixes the tone branches and applies the level: neither depends on
// the sample before, so both run several samples at a time. The loop between holds the
// recursions, software-pipelined in four stages: in one pass the clipper path works on sample
// i, the low-pass after it and the clean mix on sample i - 1, filter C on i - 2 and the tone
// branches on i - 3. Each stage then only needs what the previous pass produced, so no pass
// waits on one long chain through every filter. Every filter sees its samples in order with
// the same operations wherever a block or piece starts, so the output is that of running the
// steps one sample after the other; kFused (the wide copies) fuses multiply-adds, which
// changes results at rounding level only.
struct OverdriveChunk
{
  template <bool kSoft, bool kNoise, bool kShelf, bool kPlainLowPasses, bool kFused>
  static DSP_INLINE void Run(OverdriveStage& od, double* buf, int n)
  {
    FirstOrderFilter fa = od.mFilterA, fb = od.mFilterB, fc = od.mFilterC, fd = od.mFilterD;
    const filters::BiquadCoeffs k = od.mToneShelf.GetStage(0);
    const filters::BiquadCoeffs neg{0.0, 0.0, 0.0, -k.a1, -k.a2};
    filters::BiquadState st = od.mToneShelf.GetState(0, 0);
    const double drive = od.mDriveGain * 0.8;
    const double tone = od.mTone;
    const double dullWeight = 1.0 - tone;
    const double level = od.mLevel;
    const double taper = od.mLevelTaper ? (1.0 - 0.7 * od.mDriveCurve) : 1.0;
    Random rng = od.mRandom;

    constexpr int kPiece = 256;
    double feed[kPiece];   // filter A's feed-forward part
    double bright[kPiece]; // the bright tone branch (the dull one goes to buf)
    for (int done = 0; done < n; done += kPiece)
    {
      double* b = buf + done;
      const int m = n - done < kPiece ? n - done : kPiece;

      for (int j = 0; j < m; ++j)
        b[j] = std::isfinite(b[j]) ? b[j] : 0.0;
      feed[0] = MulAdd<kFused>(fa.b1, fa.x1, fa.b0 * (b[0] * drive));
      for (int j = 1; j < m; ++j)
        feed[j] = MulAdd<kFused>(fa.b1, b[j - 1] * drive, fa.b0 * (b[j] * drive));
      fa.x2 = m > 1 ? b[m - 2] * drive : fa.x1;
      fa.x1 = b[m - 1] * drive;

      // What each stage hands to the next.
      double clipped = 0.0;  // after the clipper path
      double mixed = 0.0;    // low-passed and mixed with the clean signal
      double filtered = 0.0; // after filter C
      auto pass = [&](int i, auto checked) __attribute__((always_inline))
      {
        constexpr bool kChecked = decltype(checked)::value;
        auto inside = [&](int j) { return !kChecked || (j >= 0 && j < m); };
        if (inside(i - 3))
        {
          const double x = filtered;
          b[i - 3] = x - StepFirstOrder<kFused, kChecked, false>(fd, 0.822172 * x);
          bright[i - 3] = kShelf ? StepShelf<kFused>(st, k, neg, x) : x;
        }
        if (inside(i - 2))
          filtered = StepFirstOrder<kFused, kChecked, kPlainLowPasses>(fc, mixed);
        if (inside(i - 1))
        {
          double x = StepFirstOrder<kFused, kChecked, kPlainLowPasses>(fb, clipped);
          x += b[i - 1]; // the clean input, not yet overwritten
          if (kSoft)
            x = Saturate(x);
          mixed = x;
        }
        if (inside(i))
        {
          // Filter A's recursion on its feed-forward part.
          const double y = MulAdd<kFused>(fa.a1, fa.y1, feed[i]);
          if (kChecked)
            fa.y2 = fa.y1;
          fa.y1 = y;
          double x = y;
          if (kSoft)
            x = x > 0.0 ? 1.0 - std::exp(-x) : -(1.0 - std::exp(-std::fabs(x)));
          else
            x = HardClip(x);
          clipped = x;
        }
      };
      constexpr int kDepth = 4;
      int i = 0;
      if (m >= kDepth)
      {
        for (; i < kDepth - 1; ++i)
          pass(i, std::true_type{});
        for (; i < m - 1; ++i)
          pass(i, std::false_type{});
      }
      for (; i < m + kDepth - 1; ++i)
        pass(i, std::true_type{});

      for (int j = 0; j < m; ++j)
      {
        double out = MulAdd<kFused>(tone, bright[j], dullWeight * b[j]);
        out = out * level * taper;
        if (kSoft)
          out = Saturate(kOutputPreGain * out);
        if (kNoise)
        {
          const float q = static_cast<float>(rng.Next()) / 16383.5f;
          const float d = q - 1.0f;
          out += static_cast<double>(d) * 0.00001;
        }
        b[j] = out;
      }
    }

    od.mFilterA = fa;
    od.mFilterB = fb;
    od.mFilterC = fc;
    od.mFilterD = fd;
    if (kShelf)
      od.mToneShelf.GetState(0, 0) = st;
    od.mRandom = rng;
  }
};

namespace {

// The loop copy for a switch setting: soft saturation, noise, tone shelf, plain low-passes
// (bits 3, 2, 1, 0).
template <int kBits>
void RunBase(OverdriveStage& od, double* buf, int n)
{
  OverdriveChunk::Run<(kBits & 8) != 0, (kBits & 4) != 0, (kBits & 2) != 0, (kBits & 1) != 0, false>(od, buf, n);
}

using Runner = void (*)(OverdriveStage&, double*, int);

template <int... kBits>
constexpr std::array<Runner, sizeof...(kBits)> BaseTable(std::integer_sequence<int, kBits...>)
{
  return {&RunBase<kBits>...};
}

template <int kBits>
DSP_WIDE void RunWide(OverdriveStage& od, double* buf, int n)
{
  OverdriveChunk::Run<(kBits & 8) != 0, (kBits & 4) != 0, (kBits & 2) != 0, (kBits & 1) != 0, true>(od, buf, n);
}

template <int... kBits>
constexpr std::array<Runner, sizeof...(kBits)> WideTable(std::integer_sequence<int, kBits...>)
{
  return {&RunWide<kBits>...};
}

constexpr auto kBase = BaseTable(std::make_integer_sequence<int, 16>{});
constexpr auto kWide = WideTable(std::make_integer_sequence<int, 16>{});

// A chunk in the loop copy for the pedal's switches, or in the lanes where they fit and pay.
using ChunkFn = void(OverdriveStage&, double*, int, size_t);

void ChunkBase(OverdriveStage& od, double* buf, int n, size_t which) { kBase[which](od, buf, n); }

template <bool kWidest>
void ChunkWide(OverdriveStage& od, double* buf, int n, size_t which)
{
  if (!od.mSoftSaturation && n >= OverdriveLanes::kMinSamples)
    kWidest ? OverdriveLanes::RunWidest(od, buf, n) : OverdriveLanes::Run(od, buf, n);
  else
    kWide[which](od, buf, n);
}

simd::Kernel<ChunkFn> gChunk{ChunkBase, ChunkWide<false>, ChunkWide<true>};

} // namespace

void OverdriveStage::ProcessChunk(double* buf, int n)
{
  const bool plainLowPasses = mFilterB.b1 == 0.0 && mFilterC.b1 == 0.0;
  const auto which = static_cast<size_t>((mSoftSaturation ? 8 : 0) | (mNoise ? 4 : 0) |
                                         (mToneShelf.GetNumStages() > 0 ? 2 : 0) | (plainLowPasses ? 1 : 0));
  gChunk(*this, buf, n, which);
  ResetStateIfNotFinite(buf[n - 1]);
}

void OverdriveStage::ResetStateIfNotFinite(double lastOut)
{
  mFilterA.ClearIfNotFinite();
  mFilterB.ClearIfNotFinite();
  mFilterC.ClearIfNotFinite();
  mFilterD.ClearIfNotFinite();
  if (!std::isfinite(lastOut))
    mToneShelf.Reset();
}

} // namespace plugkit
