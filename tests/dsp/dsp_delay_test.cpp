// Delay lines and the processor base: SimpleDelay's period, FractionalDelayLine's integral and
// fractional delays and its bounds, AudioProcessor's dry/wet mix and oversampling path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/AudioProcessor.h"
#include "dsp/FractionalDelayLine.h"
#include "dsp/SimpleDelay.h"

using namespace plugkit;

namespace {

// A line with plain pass-through filters (b0 = 1), so the raw delay is visible.
void MakeTransparent(SimpleDelay& d)
{
  d.mDamping = FirstOrderFilter{0, 0, 0, 0, 1.0, 0.0, 0.0};
  d.mLowCut = FirstOrderFilter{0, 0, 0, 0, 1.0, 0.0, 0.0};
}

void MakePlain(FractionalDelayLine& d)
{
  d.mAnalog = false;
  d.mNoise = false;
  d.mFeedback = 0.0;
}

} // namespace

TEST(DspDelaySimple, PeriodPReturnsInputPPlusOneLater)
{
  for (int period : {0, 1, 5, 779})
  {
    SimpleDelay d;
    d.Configure(44100, 2000.0);
    ASSERT_EQ(d.GetSize(), 88200);
    MakeTransparent(d);
    d.SetPeriod(period);
    std::vector<double> buf(static_cast<size_t>(period) + 10, 0.0);
    buf[0] = 1.0;
    buf[3] = 0.5;
    d.ProcessBlock(buf.data(), static_cast<int>(buf.size()));
    for (size_t i = 0; i < buf.size(); ++i)
    {
      const double want =
          i == static_cast<size_t>(period) + 1 ? 1.0 : (i == static_cast<size_t>(period) + 4 ? 0.5 : 0.0);
      ASSERT_EQ(buf[i], want) << "period " << period << " i " << i;
    }
  }
}

TEST(DspDelaySimple, ShortPeriodLongBlockKeepsDelay)
{
  // A block longer than the cycle: every sample still comes out exactly period + 1 later.
  SimpleDelay d;
  d.Configure(1000, 100.0); // 100 values
  MakeTransparent(d);
  d.SetPeriod(2);
  std::vector<double> in(64), buf(64);
  for (int i = 0; i < 64; ++i)
    in[static_cast<size_t>(i)] = buf[static_cast<size_t>(i)] = i + 1.0;
  d.ProcessBlock(buf.data(), 64);
  for (int i = 3; i < 64; ++i)
    ASSERT_EQ(buf[static_cast<size_t>(i)], in[static_cast<size_t>(i - 3)]);
}

TEST(DspDelaySimple, PeriodAndPositionStayInsideStorage)
{
  SimpleDelay d;
  d.Configure(1000, 10.0); // 10 values
  d.SetDelay(1e9);         // far beyond the storage
  EXPECT_EQ(d.GetPeriod(), 9);
  d.SetDelay(std::nan(""));
  EXPECT_EQ(d.GetPeriod(), 0);
  d.SetDelay(-5.0);
  EXPECT_EQ(d.GetPeriod(), 0);
  d.SetPeriod(9);
  std::vector<double> buf(7, 1.0);
  d.ProcessBlock(buf.data(), 7);
  d.Resize(4); // shrink below the position and the period
  EXPECT_LT(d.GetPosition(), 4);
  EXPECT_LE(d.GetPeriod(), 3);
  std::vector<double> more(100, 1.0);
  d.ProcessBlock(more.data(), 100); // ASan checks every access

  SimpleDelay unsized;
  double x = 1.0;
  unsized.ProcessBlock(&x, 1);
  EXPECT_EQ(x, 0.0);
}

TEST(DspDelayFractional, SetDelayInSamples)
{
  FractionalDelayLine d;
  d.SetSampleRate(44100);
  d.SetDelay(250.0, 0.0);
  EXPECT_NEAR(d.mDelay, 11025.0, 1e-9);
  d.SetSampleRate(192000); // the delay in samples does not move with the rate
  EXPECT_NEAR(d.mDelay, 11025.0, 1e-9);
  d.SetDelay(2000.0, 0.0);
  EXPECT_NEAR(d.mDelay, 384000.0, 1e-6);
  EXPECT_LT(d.mDelay, d.GetMaxDelaySamples());
  d.SetDelay(10.0, 0.5);
  EXPECT_NEAR(d.mDelay, 10.5 * 192.0, 1e-9);
  EXPECT_DOUBLE_EQ(d.mBaseDelay, 10.0);
  EXPECT_DOUBLE_EQ(d.mModulation, 0.5);
}

TEST(DspDelayFractional, IntegralDelayImpulse)
{
  // With an integral delay d the impulse comes out d - 1 samples later, unchanged; the tiny
  // constant 1e-8 added to every sample is what remains elsewhere.
  for (double delay : {1.0, 2.0, 7.0, 100.0, 384000.0})
  {
    FractionalDelayLine d;
    MakePlain(d);
    d.mDelay = delay;
    const int n = static_cast<int>(delay) + 20;
    std::vector<double> buf(static_cast<size_t>(n), 0.0);
    buf[0] = 1.0;
    d.ProcessBlock(buf.data(), n);
    const size_t at = static_cast<size_t>(delay) - 1;
    for (size_t i = 0; i < buf.size(); ++i)
      ASSERT_NEAR(buf[i], i == at ? 1.0 : 0.0, 1e-7) << "delay " << delay << " i " << i;
  }
}

TEST(DspDelayFractional, FractionalDelayApproachesNextSample)
{
  // d - floor(d) near 1 moves the response towards d samples (all-pass interpolation).
  FractionalDelayLine d;
  MakePlain(d);
  d.mDelay = 10.999;
  std::vector<double> buf(64, 0.0);
  buf[0] = 1.0;
  d.ProcessBlock(buf.data(), 64);
  EXPECT_NEAR(buf[10], 1.0, 0.01);
  EXPECT_NEAR(buf[9], 0.0, 0.01);
}

TEST(DspDelayFractional, DelaysBeyondTheRingAreClamped)
{
  // Delays the ring cannot hold (2 bars at a slow tempo and 192 kHz, or a zero tempo's
  // infinity) are read at the longest delay the ring supports; nothing leaves the ring.
  for (double delay : {768000.0, 441000.0, 1e300, HUGE_VAL, std::nan(""), -50.0, 0.0, 0.5})
  {
    FractionalDelayLine d;
    MakePlain(d);
    d.mDelay = delay;
    std::vector<double> buf(4096, 0.25);
    d.ProcessBlock(buf.data(), 4096);
    for (double v : buf)
      ASSERT_TRUE(std::isfinite(v)) << delay;
  }
  // Fields written from outside cannot make the line leave its ring.
  {
    FractionalDelayLine d;
    MakePlain(d);
    d.mLength = 10000000;
    d.mWritePos = -3;
    d.mDelay = 9000000.0;
    std::vector<double> buf(1000, 0.5);
    d.ProcessBlock(buf.data(), 1000);
    EXPECT_EQ(d.mLength, FractionalDelayLine::kDefaultLength);
    for (int i = 0; i < 100; ++i)
      d.ProcessSample(0.1);
  }
  // The clamp to the ring's last sample: an impulse returns length - 2 samples later.
  FractionalDelayLine d;
  MakePlain(d);
  d.mDelay = 1e12;
  const int n = FractionalDelayLine::kDefaultLength;
  std::vector<double> buf(static_cast<size_t>(n), 0.0);
  buf[0] = 1.0;
  d.ProcessBlock(buf.data(), n);
  EXPECT_NEAR(buf[static_cast<size_t>(n - 2)], 1.0, 1e-7);
}

TEST(DspDelayFractional, FeedbackRepeatsAndAnalogModeBounds)
{
  FractionalDelayLine d;
  MakePlain(d);
  d.mDelay = 11.0;
  d.mFeedback = 0.5;
  std::vector<double> buf(40, 0.0);
  buf[0] = 1.0;
  d.ProcessBlock(buf.data(), 40);
  // The loop adds the one sample between writing and reading: repeats every 11 samples.
  EXPECT_NEAR(buf[10], 1.0, 1e-7);
  EXPECT_NEAR(buf[21], 0.5, 1e-7);
  EXPECT_NEAR(buf[32], 0.25, 1e-7);

  // Analog mode at full feedback: the soft clipper keeps the loop within about +-4.
  FractionalDelayLine a;
  a.SetSampleRate(48000);
  a.mNoise = false;
  a.mFeedback = 1.0;
  a.SetDelay(5.0);
  std::vector<double> loud(48000, 3.0);
  a.ProcessBlock(loud.data(), 48000);
  for (double v : loud)
    ASSERT_LE(std::fabs(v), 4.5);
}

TEST(DspDelayFractional, SeededNoiseFloor)
{
  FractionalDelayLine a, b;
  for (FractionalDelayLine* d : {&a, &b})
  {
    d->mAnalog = false;
    d->mNoise = true;
    d->Seed(77);
    d->mDelay = 40.0; // integral
  }
  // A long run: with an integral delay the noise must not accumulate.
  std::vector<double> x(200000, 0.0), y(200000, 0.0);
  a.ProcessBlock(x.data(), 200000);
  b.ProcessBlock(y.data(), 200000);
  EXPECT_EQ(x, y);
  double peak = 0.0;
  for (double v : x)
    peak = std::fmax(peak, std::fabs(v));
  EXPECT_GT(peak, 1e-6);
  EXPECT_LT(peak, 1e-4); // about -88 dB
}

namespace {

// Wet path: multiply by 3 (a recognisable, stateless effect) and count the frames seen.
class TimesThree : public AudioProcessor
{
public:
  void ProcessSamples(double* buf, int nFrames) override
  {
    frames += nFrames;
    const int n = nFrames * static_cast<int>(mChannels);
    for (int i = 0; i < n; ++i)
      buf[i] *= 3.0;
  }
  void Update() override { ++updates; }
  long frames = 0;
  int updates = 0;
};

} // namespace

TEST(DspDelayProcessor, MixBlendsWetAndDry)
{
  struct Case
  {
    double mix, gain;
  };
  for (const Case c : {Case{1.0, 3.0}, Case{0.0, 1.0}, Case{0.25, 0.25 * 3.0 + 0.75}})
  {
    TimesThree p;
    p.SetMix(c.mix);
    std::vector<double> buf(2 * 3000);
    for (size_t i = 0; i < buf.size(); ++i)
      buf[i] = std::sin(0.01 * static_cast<double>(i));
    const std::vector<double> in = buf;
    p.ProcessBlock(buf.data(), 3000); // more than one internal piece
    EXPECT_EQ(p.frames, 3000);        // the wet path runs even at mix 0
    for (size_t i = 0; i < buf.size(); ++i)
      ASSERT_NEAR(buf[i], in[i] * c.gain, 1e-12) << c.mix;
  }
}

TEST(DspDelayProcessor, PlanarOverloadMatchesInterleaved)
{
  TimesThree p;
  p.SetMix(0.5);
  std::vector<double> l(2500), r(2500), outL(2500), outR(2500);
  for (int i = 0; i < 2500; ++i)
  {
    l[static_cast<size_t>(i)] = i * 0.001;
    r[static_cast<size_t>(i)] = -i * 0.002;
  }
  double* ins[2] = {l.data(), r.data()};
  double* outs[2] = {outL.data(), outR.data()};
  p.ProcessBlock(ins, outs, 2500);
  for (size_t i = 0; i < l.size(); ++i)
  {
    ASSERT_NEAR(outL[i], 2.0 * l[i], 1e-12);
    ASSERT_NEAR(outR[i], 2.0 * r[i], 1e-12);
  }
}

TEST(DspDelayProcessor, OversamplingRunsWetPathAtMultipleRate)
{
  TimesThree p;
  p.SetOversampling(4);
  EXPECT_EQ(p.updates, 1);
  EXPECT_EQ(p.GetWorkingRate(), 4 * 44100);
  // A slow sine passes the up/down filters (pass band) and the wet gain of 3.
  const int n = 4000;
  std::vector<double> buf(2 * n);
  for (int i = 0; i < n; ++i)
    buf[2 * i] = buf[2 * i + 1] = std::sin(2.0 * 3.14159265358979 * 100.0 * i / 44100.0);
  p.ProcessBlock(buf.data(), n);
  EXPECT_EQ(p.frames, 4L * n);
  double peak = 0.0;
  for (int i = n / 2; i < n; ++i)
  {
    ASSERT_TRUE(std::isfinite(buf[2 * i]));
    peak = std::fmax(peak, std::fabs(buf[2 * i]));
  }
  EXPECT_NEAR(peak, 3.0, 0.5);

  p.SetOversampling(0);
  EXPECT_EQ(p.mOversampling, 1);
  p.SetOversampling(1000);
  EXPECT_EQ(p.mOversampling, AudioProcessor::kMaxOversampling);
}
