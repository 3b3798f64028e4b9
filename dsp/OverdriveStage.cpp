#include "dsp/OverdriveStage.h"

#include <array>
#include <cmath>
#include <utility>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dsp/Denormals.h"
#include "dsp/FiniteGuard.h"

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

// x > 0.7 ? 0.7 : (x < -0.7 ? -0.7 : x), NaN passing through. Without branches where the
// instruction set allows: a branch here is mispredicted at nearly every crossing of the bounds
// and costs more than the rest of the sample's work (the compiler keeps one for the plain
// expression).
inline double HardClip(double x)
{
#if defined(__SSE2__)
  // MAXSD and MINSD return their second operand when either is NaN.
  const __m128d lo = _mm_max_sd(_mm_set_sd(-0.7), _mm_set_sd(x));
  return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(0.7), lo));
#else
  return x > 0.7 ? 0.7 : (x < -0.7 ? -0.7 : x);
#endif
}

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

// Every step of the pedal with all filter histories in locals, in three loops over up to
// kPiece samples. The first guards the input and forms filter A's feed-forward part
// (b0 x + b1 x1), the last mixes the tone branches and applies the level: neither depends on
// the sample before, so both run several samples at a time. The loop between holds the
// recursions, software-pipelined in four stages: in one pass the clipper path works on sample
// i, the low-pass after it and the clean mix on sample i - 1, filter C on i - 2 and the tone
// branches on i - 3. Each stage then only needs what the previous pass produced, so no pass
// waits on one long chain through every filter. Every filter sees its samples in order with
// the same operations, so the output is that of running the steps one sample after the other.
// One copy of the loops per switch setting keeps them free of the steps that do not run.
template <bool kSoft, bool kNoise, bool kShelf, bool kPlainLowPasses>
void OverdriveStage::RunChunk(double* buf, int n)
{
  FirstOrderFilter fa = mFilterA, fb = mFilterB, fc = mFilterC, fd = mFilterD;
  const filters::BiquadCoeffs k = mToneShelf.GetStage(0);
  filters::BiquadState st = mToneShelf.GetState(0, 0);
  const double drive = mDriveGain * 0.8;
  const double tone = mTone;
  const double dullWeight = 1.0 - tone;
  const double level = mLevel;
  const double taper = mLevelTaper ? (1.0 - 0.7 * mDriveCurve) : 1.0;
  Random rng = mRandom;

  constexpr int kPiece = 256;
  double feed[kPiece];   // filter A's feed-forward part
  double bright[kPiece]; // the bright tone branch (the dull one goes to buf)
  for (int done = 0; done < n; done += kPiece)
  {
    double* b = buf + done;
    const int m = n - done < kPiece ? n - done : kPiece;

    for (int j = 0; j < m; ++j)
      b[j] = std::isfinite(b[j]) ? b[j] : 0.0;
    feed[0] = fa.b0 * (b[0] * drive) + fa.b1 * fa.x1;
    for (int j = 1; j < m; ++j)
      feed[j] = fa.b0 * (b[j] * drive) + fa.b1 * (b[j - 1] * drive);
    fa.x2 = m > 1 ? b[m - 2] * drive : fa.x1;
    fa.x1 = b[m - 1] * drive;

    // What each stage hands to the next.
    double clipped = 0.0;  // after the clipper path
    double mixed = 0.0;    // low-passed and mixed with the clean signal
    double filtered = 0.0; // after filter C
    auto pass = [&](int i, auto checked) {
      constexpr bool kChecked = decltype(checked)::value;
      auto inside = [&](int j) { return !kChecked || (j >= 0 && j < m); };
      // The same step as FirstOrderFilter::Process. The older history (x2, y2) is only kept
      // up in the checked passes, which hold every filter's last sample of the piece: fewer
      // values to carry through the loop.
      auto step = [&](FirstOrderFilter& f, double x) {
        if (kChecked)
          return f.Process(x);
        const double y = f.b0 * x + f.b1 * f.x1 + f.a1 * f.y1;
        f.x1 = x;
        f.y1 = y;
        return y;
      };
      // Filters B and C as designed are low-passes with b1 = 0: the product b1 x1 is then a
      // zero and is left out (the sum can differ only in the sign of a zero result).
      auto stepLow = [&](FirstOrderFilter& f, double x) {
        if (kChecked || !kPlainLowPasses)
          return step(f, x);
        const double y = f.b0 * x + f.a1 * f.y1;
        f.x1 = x;
        f.y1 = y;
        return y;
      };
      if (inside(i - 3))
      {
        const double x = filtered;
        b[i - 3] = x - step(fd, 0.822172 * x);
        bright[i - 3] = kShelf ? st.Step(k, x) : x;
      }
      if (inside(i - 2))
        filtered = stepLow(fc, mixed);
      if (inside(i - 1))
      {
        double x = stepLow(fb, clipped);
        x += b[i - 1]; // the clean input, not yet overwritten
        if (kSoft)
          x = Saturate(x);
        mixed = x;
      }
      if (inside(i))
      {
        // Filter A's recursion on its feed-forward part.
        const double y = feed[i] + fa.a1 * fa.y1;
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
      double out = dullWeight * b[j] + tone * bright[j];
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

  mFilterA = fa;
  mFilterB = fb;
  mFilterC = fc;
  mFilterD = fd;
  if (kShelf)
    mToneShelf.GetState(0, 0) = st;
  mRandom = rng;
}

namespace {

// The loop copy for a switch setting: soft saturation, noise, tone shelf, plain low-passes
// (bits 3, 2, 1, 0).
template <int kBits>
constexpr auto kRunFor = &OverdriveStage::RunChunk<(kBits & 8) != 0, (kBits & 4) != 0, (kBits & 2) != 0, (kBits & 1) != 0>;

template <int... kBits>
constexpr std::array<void (OverdriveStage::*)(double*, int), sizeof...(kBits)> RunTable(std::integer_sequence<int, kBits...>)
{
  return {kRunFor<kBits>...};
}

} // namespace

void OverdriveStage::ProcessChunk(double* buf, int n)
{
  static constexpr auto kRuns = RunTable(std::make_integer_sequence<int, 16>{});
  const bool plainLowPasses = mFilterB.b1 == 0.0 && mFilterC.b1 == 0.0;
  const int which = (mSoftSaturation ? 8 : 0) | (mNoise ? 4 : 0) | (mToneShelf.GetNumStages() > 0 ? 2 : 0) |
                    (plainLowPasses ? 1 : 0);
  (this->*kRuns[static_cast<size_t>(which)])(buf, n);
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
