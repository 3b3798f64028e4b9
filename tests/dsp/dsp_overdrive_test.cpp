// Overdrive pedal: drive law, bypass, hard-clip bound, tone cross-fade and seeded noise.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/OverdriveStage.h"

using namespace plugkit;

namespace {

std::vector<double> Sine(int n, double freq, double rate, double amp)
{
  std::vector<double> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    v[static_cast<size_t>(i)] = amp * std::sin(2.0 * 3.14159265358979323846 * freq * i / rate);
  return v;
}

// The pedal as the effect configures it after a reset: no noise, hard clipping, level taper on.
void ConfigureLikeEffect(OverdriveStage& od, int rate)
{
  od.SetSampleRate(rate);
  od.mNoise = false;
  od.mSoftSaturation = false;
  od.mLevelTaper = true;
}

} // namespace

TEST(DspOverdrive, DriveLaw)
{
  OverdriveStage od;
  EXPECT_EQ(od.mDriveGain, 0.0); // until the first drive setting
  od.SetDrive(0.0);
  EXPECT_NEAR(od.mDriveGain, 11.220184543019098, 1e-9);
  EXPECT_DOUBLE_EQ(od.mCutoff, 20000.0);
  EXPECT_DOUBLE_EQ(od.mDriveCurve, 0.0);
  od.SetDrive(1.0);
  EXPECT_NEAR(od.mDriveGain, 123.42202997320497, 1e-9);
  EXPECT_DOUBLE_EQ(od.mCutoff, 8000.0);
  od.SetDrive(0.5);
  EXPECT_DOUBLE_EQ(od.mDriveCurve, 0.0625);
  EXPECT_DOUBLE_EQ(od.mCutoff, 20000.0 - 12000.0 * 0.0625);
  // Filter B is the one-pole low-pass at the cutoff for the stored rate, history cleared.
  FirstOrderFilter ref;
  ref.SetLowPass(od.mCutoff, 44100.0);
  EXPECT_DOUBLE_EQ(od.mFilterB.b0, ref.b0);
  EXPECT_DOUBLE_EQ(od.mFilterB.a1, ref.a1);
}

TEST(DspOverdrive, BypassLeavesBufferAndStateUntouched)
{
  OverdriveStage od;
  ConfigureLikeEffect(od, 176400);
  od.SetDrive(0.7);
  od.mBypass = true;
  std::vector<double> in = Sine(512, 440.0, 176400.0, 0.5), buf = in;
  od.ProcessBlock(buf.data(), 512);
  EXPECT_EQ(buf, in);
  EXPECT_EQ(od.mFilterA.y1, 0.0);
  EXPECT_EQ(od.mFilterB.y1, 0.0);
}

TEST(DspOverdrive, HardClipBoundsTheClippedPath)
{
  // Everything after the clipper is linear, so the output minus the output of the same pedal
  // with no drive gain (clipped path silent) is the clipped path's contribution alone: for a
  // huge input it stays of the order of the 0.7 limit.
  OverdriveStage a, b;
  for (OverdriveStage* od : {&a, &b})
  {
    ConfigureLikeEffect(*od, 176400);
    od->SetDrive(1.0);
    od->mLevelTaper = false;
    od->SetTone(0.0);
    od->SetLevel(1.0);
  }
  b.mDriveGain = 0.0;
  std::vector<double> x = Sine(4096, 200.0, 176400.0, 1e6), y = x;
  a.ProcessBlock(x.data(), 4096);
  b.ProcessBlock(y.data(), 4096);
  double peak = 0.0;
  for (size_t i = 0; i < x.size(); ++i)
    peak = std::fmax(peak, std::fabs(x[i] - y[i]));
  EXPECT_GT(peak, 0.1);
  EXPECT_LT(peak, 0.7 * 2.0);
}

TEST(DspOverdrive, ToneCrossFadesDullAndBright)
{
  // Tone 0 is the dull branch alone, tone 1 the shelf branch alone, tone 0.5 their average.
  const int rate = 88200;
  std::vector<double> in = Sine(2048, 5000.0, rate, 0.01);
  std::vector<double> out[3];
  const double tones[3] = {0.0, 1.0, 0.5};
  for (int k = 0; k < 3; ++k)
  {
    OverdriveStage od;
    ConfigureLikeEffect(od, rate);
    od.SetDrive(0.0);
    od.SetTone(tones[k]);
    out[k] = in;
    od.ProcessBlock(out[k].data(), 2048);
  }
  for (size_t i = 0; i < in.size(); ++i)
    ASSERT_NEAR(out[2][i], 0.5 * (out[0][i] + out[1][i]), 1e-12);
  // At 5 kHz the dull branch is much quieter than the +15 dB shelf branch.
  double e0 = 0, e1 = 0;
  for (size_t i = 1024; i < in.size(); ++i)
  {
    e0 += out[0][i] * out[0][i];
    e1 += out[1][i] * out[1][i];
  }
  EXPECT_GT(e1, 10.0 * e0);
}

TEST(DspOverdrive, LevelTaperAtFullDrive)
{
  OverdriveStage on, off;
  for (OverdriveStage* od : {&on, &off})
  {
    ConfigureLikeEffect(*od, 96000);
    od->SetDrive(1.0);
  }
  off.mLevelTaper = false;
  std::vector<double> a = Sine(1024, 300.0, 96000.0, 0.2), b = a;
  on.ProcessBlock(a.data(), 1024);
  off.ProcessBlock(b.data(), 1024);
  for (size_t i = 0; i < a.size(); ++i)
    ASSERT_NEAR(a[i], 0.3 * b[i], 1e-12);
}

TEST(DspOverdrive, SeededNoiseIsRepeatableAndTiny)
{
  OverdriveStage a, b;
  for (OverdriveStage* od : {&a, &b})
  {
    od->SetSampleRate(176400);
    od->SetDrive(0.5);
    od->Seed(42);
  }
  std::vector<double> x(3000, 0.0), y(3000, 0.0);
  a.ProcessBlock(x.data(), 3000);
  b.ProcessBlock(y.data(), 3000);
  EXPECT_EQ(x, y);
  // Silence in: only the noise floor (at most 1e-5 before the saturator) comes out.
  for (double v : x)
    EXPECT_LT(std::fabs(v), 1e-3);

  // Blocks longer than the scratch are processed in pieces with the same result.
  OverdriveStage c, d;
  for (OverdriveStage* od : {&c, &d})
  {
    ConfigureLikeEffect(*od, 176400);
    od->SetDrive(0.8);
  }
  std::vector<double> big = Sine(20000, 123.0, 176400.0, 0.3), pieces = big;
  c.ProcessBlock(big.data(), 20000);
  for (int off = 0; off < 20000; off += 1000)
    d.ProcessBlock(pieces.data() + off, 1000);
  for (size_t i = 0; i < big.size(); ++i)
    ASSERT_DOUBLE_EQ(big[i], pieces[i]);
}
