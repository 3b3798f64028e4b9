// Both reverbs against straightforward models written here from their descriptions: one
// sample at a time, plain arrays, no staging, no lanes. The first second of each impulse
// response must agree to rounding, so a wrong sign or gain anywhere in the feedback loops
// (which the structural tests would not notice) shows at once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/DWNReverb.h"
#include "dsp/Random.h"
#include "dsp/SpringReverb.h"
#include "dsp/filters/RbjDesign.h"
#include "tests/dsp/dsp_effect_setup.h"

using namespace plugkit;
using filters::BiquadCoeffs;

namespace {

constexpr double kPi = 3.14159265358979323846;

// One-pole section: y = b0 x + b1 x1 + a1 y1, p = exp(-2 pi f/fs) with f/fs in single precision.
struct OnePole
{
  double b0 = 0, b1 = 0, a1 = 0, x1 = 0, y1 = 0;

  static double P(double f, double fs)
  {
    return std::exp(-2.0 * kPi * static_cast<double>(static_cast<float>(f) / static_cast<float>(fs)));
  }
  static OnePole HighPass(double f, double fs)
  {
    const double p = P(f, fs);
    return {(1 + p) / 2, -(1 + p) / 2, p};
  }
  static OnePole LowPass(double f, double fs)
  {
    const double p = P(f, fs);
    return {1 - p, 0.0, p};
  }
  double operator()(double x)
  {
    const double y = b0 * x + b1 * x1 + a1 * y1;
    x1 = x;
    y1 = y;
    return y;
  }
};

struct Biquad
{
  BiquadCoeffs k{1, 0, 0, 0, 0};
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  double operator()(double x)
  {
    const double y = k.b0 * x + k.b1 * x1 + k.b2 * x2 - k.a1 * y1 - k.a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// ---------------------------------------------------------------- room reverb model

// A line of two seconds walks positions 0..period and returns its input period + 1 samples
// later, then damping low-pass and low-cut. A new period brings the position inside the new
// cycle; what the storage holds stays.
struct RoomLine
{
  std::vector<double> storage;
  long period = 0, at = 0;
  OnePole damping, lowCut;

  void SetDelay(int rate, double ms)
  {
    period = std::min(std::lround(static_cast<double>(rate) * ms / 1000.0), static_cast<long>(storage.size()) - 1);
    at %= period + 1;
  }
  double operator()(double x)
  {
    const double d = storage[static_cast<size_t>(at)];
    storage[static_cast<size_t>(at)] = x;
    at = at == period ? 0 : at + 1;
    return lowCut(damping(d));
  }
};

// The effect's room (gain 1, damping 0.6, low cut 0.5, width 1), one frame at a time. Lines
// are numbered group by group (axial X, Y, Z; tangential YZ, XZ, XY; oblique), ten to a
// group; the memory of each line's previous output belongs to the place its pair runs in.
struct RoomModel
{
  static constexpr int kGroup = 10;
  int rate;
  int N = kGroup; // lines that run per group
  std::vector<RoomLine> left, right;
  std::vector<double> memL, memR;
  Biquad inDiff[2][5], outDiff[2][5];

  explicit RoomModel(int sampleRate) : rate(sampleRate)
  {
    RoomLine line;
    line.storage.assign(static_cast<size_t>(2 * rate), 0.0);
    line.damping = OnePole::LowPass(static_cast<float>(15000.0 - 0.6 * 14000.0), rate);
    line.lowCut = OnePole::HighPass(static_cast<float>(0.5 * 0.5 * 380.0 + 20.0), rate);
    left.assign(7 * kGroup, line);
    right = left;
    memL.assign(7 * kGroup, 0.0);
    memR = memL;
    const double hz[5] = {2100, 3400, 5500, 8900, 14400};
    for (int c = 0; c < 2; ++c)
      for (int s = 0; s < 5; ++s)
        inDiff[c][s].k = outDiff[c][s].k = filters::DesignRbjAllPass(hz[s] / rate, 0.5);
  }

  // New room dimensions: new periods, and the memory starts from silence.
  void SetRoom(double X, double Y, double Z)
  {
    const double dims[3] = {X, Y, Z};
    auto set = [this](int j, double T, double msLeft, double msRight) {
      const bool real = std::isfinite(T) && T > 0.0;
      left[j].SetDelay(rate, real ? T * msLeft : 0.0);
      right[j].SetDelay(rate, real ? T * msRight : 0.0);
    };
    for (int i = 1; i <= kGroup; ++i)
    {
      for (int d = 0; d < 3; ++d)
      {
        set(d * kGroup + i - 1, 1.0 / (171.0 * i / dims[d]), 1008.0, 1000.0);
        const double a = d == 0 ? Y : X, b = d == 2 ? Y : Z;
        set((3 + d) * kGroup + i - 1, 1.0 / (171.0 * std::sqrt((i / a) * (i / a) + (i / b) * (i / b))), 1000.0, 1008.0);
      }
      set(6 * kGroup + i - 1, 1.0 / (171.0 * std::sqrt((i / Z) * (i / Z) + (i / Y) * (i / Y) + (i / X) * (i / X))),
          1001.0, 1003.0);
    }
    std::fill(memL.begin(), memL.end(), 0.0);
    std::fill(memR.begin(), memR.end(), 0.0);
  }

  // A new rate: two seconds of storage at it (what the lines hold stays), the line filters
  // designed for it from silence, the diffusers' coefficients for it (their state stays),
  // then the room's periods at the new rate.
  void SetRate(int newRate, double X, double Y, double Z)
  {
    rate = newRate;
    for (auto* side : {&left, &right})
      for (RoomLine& line : *side)
      {
        line.storage.resize(static_cast<size_t>(2 * rate), 0.0);
        line.damping = OnePole::LowPass(static_cast<float>(15000.0 - 0.6 * 14000.0), rate);
        line.lowCut = OnePole::HighPass(static_cast<float>(0.5 * 0.5 * 380.0 + 20.0), rate);
      }
    const double hz[5] = {2100, 3400, 5500, 8900, 14400};
    for (int c = 0; c < 2; ++c)
      for (int s = 0; s < 5; ++s)
        inDiff[c][s].k = outDiff[c][s].k = filters::DesignRbjAllPass(hz[s] / rate, 0.5);
    SetRoom(X, Y, Z);
  }

  // Interleaved stereo frames in place.
  void Process(double* buf, int frames)
  {
    const double g = 1.0 - (0.1 * 0.1 * 0.8 + 0.1), k = 1.0;
    const int lines = 7 * N;
    for (int f = 0; f < frames; ++f)
    {
      double L = buf[2 * f], R = buf[2 * f + 1];
      for (int s = 0; s < 5; ++s)
      {
        L = inDiff[0][s](L);
        R = inDiff[1][s](R);
      }
      double sum = 0.0;
      for (int j = 0; j < lines; ++j)
      {
        memL[j] *= g;
        memR[j] *= g;
        sum += memL[j] + memR[j];
      }
      const double c = 2.0 / (lines * 2.0) * sum * k;
      double sumL = 0.0, sumR = 0.0;
      for (int j = 0; j < lines; ++j)
      {
        const int line = (j / N) * kGroup + j % N;
        memL[j] = left[line](L - memL[j] + c);
        memR[j] = right[line](R - memR[j] + c);
        sumL += memL[j];
        sumR += memR[j];
      }
      L = sumL / lines;
      R = sumR / lines;
      for (int s = 0; s < 5; ++s)
      {
        L = outDiff[0][s](L);
        R = outDiff[1][s](R);
      }
      buf[2 * f] = L; // width 1: mid + side and mid - side give the channels back
      buf[2 * f + 1] = R;
    }
  }
};

std::vector<double> RenderRoomModel(int rate, double X, double Y, double Z, std::vector<double> in)
{
  RoomModel model(rate);
  model.SetRoom(X, Y, Z);
  model.Process(in.data(), static_cast<int>(in.size() / 2));
  return in;
}

// The effect's room settings.
std::unique_ptr<DWNReverb> MakeEffectRoom(int rate)
{
  auto r = std::make_unique<DWNReverb>();
  ConfigureEffectRoom(*r, rate);
  return r;
}

TEST(DspReverbModels, RoomImpulseResponseMatchesTheModel)
{
  for (int rate : {44100, 48000})
    for (double size : {0.0, 0.5, 1.0})
    {
      const double X = 3.0 * size + 3.0, Y = 1.6 * X, Z = 2.33 * X;
      auto r = MakeEffectRoom(rate);
      r->mX = X;
      r->mY = Y;
      r->mZ = Z;
      r->UpdateRoomModes();

      const int frames = rate; // one second
      std::vector<double> in(static_cast<size_t>(2 * frames), 0.0);
      in[0] = 1.0;  // left impulse
      in[3] = -0.5; // right impulse one frame later
      const std::vector<double> expected = RenderRoomModel(rate, X, Y, Z, in);
      std::vector<double> got = in;
      for (int done = 0; done < frames; done += 300)
        r->ProcessBlock(got.data() + 2 * done, std::min(300, frames - done));

      double maxDiff = 0.0, energy = 0.0, late = 0.0;
      for (size_t i = 0; i < got.size(); ++i)
      {
        maxDiff = std::fmax(maxDiff, std::fabs(got[i] - expected[i]));
        energy += expected[i] * expected[i];
        if (i > got.size() / 2)
          late += expected[i] * expected[i];
      }
      EXPECT_LT(maxDiff, 1e-12) << "rate " << rate << ", size " << size;
      EXPECT_GT(energy, 1e-4); // the response carries sound ...
      EXPECT_GT(late, 0.0);    // ... and is still ringing after half a second
    }
}

// While the room size moves (each dimension set on its own, as the effect does), the
// number of lines that run changes and the rate changes, every line keeps what it holds and
// walks on inside its new cycle: the network must still give the model's samples, with the
// shared feedback of every frame in what the lines return.
TEST(DspReverbModels, RoomFollowsTheModelThroughSizeLineAndRateChanges)
{
  const int rate = 44100;
  auto r = MakeEffectRoom(rate);
  RoomModel model(rate);
  auto setSize = [&](double size) {
    const double f = 3.0 * size + 3.0;
    const double dims[3] = {f, 1.6 * f, 2.33 * f};
    double* fields[3] = {&r->mX, &r->mY, &r->mZ};
    double now[3] = {r->mX, r->mY, r->mZ};
    for (int d = 0; d < 3; ++d)
    {
      *fields[d] = now[d] = dims[d];
      r->UpdateRoomModes();
      model.SetRoom(now[0], now[1], now[2]);
    }
  };
  setSize(0.5);

  const int frames = rate;
  std::vector<double> in(static_cast<size_t>(2 * frames), 0.0);
  Random rng(7u);
  for (int i = 0; i < 2 * (rate / 20); ++i) // a burst of noise, then the tail
    in[static_cast<size_t>(i)] = (rng.Next() - Random::kMax / 2) / (2.0 * Random::kMax);
  std::vector<double> got = in, expected = in;

  // Changes between blocks of 300 frames: size up, size down, fewer lines (whole blocks of
  // lanes, so no lane of the lines left out is padding), all lines again, a small step, a new
  // rate (the lines keep what they hold; their filters start again, the diffusers keep theirs).
  struct Change
  {
    int frame;
    double size;
    int lines;
    int rate;
  };
  const Change changes[] = {{9000, 1.0, 10, rate},   {18000, 0.0, 10, rate}, {24000, 0.0, 4, rate},
                            {30000, 0.0, 10, rate},  {36000, 0.3, 10, rate}, {39000, 0.3, 10, 48000},
                            {frames, 0.3, 10, 48000}};
  int done = 0;
  for (const Change& c : changes)
  {
    model.Process(expected.data() + 2 * done, c.frame - done);
    for (; done < c.frame; done += 300)
      r->ProcessBlock(got.data() + 2 * done, std::min(300, c.frame - done));
    if (c.frame == frames)
      break;
    if (c.rate != model.rate)
    {
      r->SetSampleRate(c.rate);
      model.SetRate(c.rate, r->mX, r->mY, r->mZ);
    }
    else if (c.lines != model.N)
    {
      r->mLinesPerGroup = c.lines;
      model.N = c.lines;
    }
    else
      setSize(c.size);
  }

  double maxDiff = 0.0, late = 0.0;
  for (size_t i = 0; i < got.size(); ++i)
  {
    maxDiff = std::fmax(maxDiff, std::fabs(got[i] - expected[i]));
    if (i > got.size() * 3 / 4)
      late += expected[i] * expected[i];
  }
  EXPECT_LT(maxDiff, 1e-12);
  EXPECT_GT(late, 1e-8); // still ringing at the end: the later changes had sound to carry
}

// ---------------------------------------------------------------- spring reverb model

// Delay line with a first-order all-pass read, plain mode (no feedback, analog or noise).
struct SpringLine
{
  static constexpr int L = 441000;
  std::vector<double> ring = std::vector<double>(L, 0.0);
  int w = 0;
  double last = 0.0;
  double base = 0.0; // ms
  int rate = 48000;

  double Delay(double modulationMs) const
  {
    const double len = L;
    return (base + modulationMs) * len / ((len / rate) * 1000.0);
  }
  double operator()(double x, double d)
  {
    ring[static_cast<size_t>(w)] = last * 0.0 + x + 1e-8;
    w = (w + 1) % L;
    const int g = static_cast<int>(std::floor(d));
    const double h = 1.0 - (d - g);
    int i = w - g;
    if (i < 0)
      i += L;
    const int prev = i == 0 ? L - 1 : i - 1;
    // An integral delay (h = 1) reads the sample itself: the settled output of the all-pass,
    // whose pole would otherwise sit on the unit circle.
    const double y = h == 1.0 ? ring[static_cast<size_t>(i)]
                              : h * ring[static_cast<size_t>(i)] + ring[static_cast<size_t>(prev)] - h * last;
    last = y;
    return y;
  }
};

std::vector<double> SpringModel(int rate, uint32_t seed, const std::vector<double>& in)
{
  const double time = 52.0, freq = 180.0, cutoff = 4200.0, decay = 0.7;
  const int E = 10, F = 50;
  auto lines = std::make_unique<SpringLine[]>(4);
  for (int i = 0; i < 4; ++i)
    lines[i].rate = rate;
  const double k = std::round((rate / (cutoff * 2.0)) * 2.0 * 0.5);
  lines[0].base = time / 5.0;
  lines[1].base = k / rate * 1000.0;
  lines[2].base = time;
  lines[3].base = time / 2.3;

  OnePole noiseLow = OnePole::LowPass(cutoff, rate), noiseHigh = OnePole::HighPass(4.0 * freq, rate);
  OnePole inputHigh = OnePole::HighPass(40.0, rate);
  Biquad peak, low, second[E], main[F];
  peak.k = filters::DesignRbjPeaking(freq / rate, 9.0, 1.3);
  low.k = filters::DesignRbjLowPass(cutoff / rate, 0.7);
  for (int j = 0; j < E; ++j)
    second[j].k = filters::DesignRbjAllPass(((10000.0 - cutoff) / E) * j / rate, 0.7);
  for (int j = 0; j < F; ++j)
    main[j].k = filters::DesignRbjAllPass(((cutoff - 100.0) / F) * j / rate, 0.7);

  Random rng(seed);
  const double g = 0.8 + 0.1 * decay;
  double s1 = 0, s2 = 0, s3 = 0;
  std::vector<double> out(in.size());
  for (size_t n = 0; n < in.size(); ++n)
  {
    const double x = in[n] + 1e-8;
    const double a = x - g * s1 + 0.1 * s3;
    const double b = x - g * s2;
    double t = inputHigh(a);
    for (auto& s : main)
      t = s(t);
    const double u = low(peak(0.5 * t));
    const double v = static_cast<double>(static_cast<float>(rng.Next()) / 16383.5f) - 1.0;
    const double m = noiseHigh(noiseLow(v));
    for (int i = 0; i < 3; ++i)
      t = lines[i](t, lines[i].Delay(m * 0.002));
    s1 = t;
    s3 = b;
    for (auto& s : second)
      s3 = s(s3);
    s2 = lines[3](s3, lines[3].Delay(0.0));
    out[n] = 0.001 * s2 + u;
  }
  return out;
}

TEST(DspReverbModels, SpringImpulseResponseMatchesTheModel)
{
  for (int rate : {44100, 48000, 96000})
  {
    auto sp = std::make_unique<SpringReverb>();
    test::SetUpSpringLikeTheEffect(*sp, rate, 11u);
    const int n = rate; // one second
    std::vector<double> in(static_cast<size_t>(n), 0.0);
    in[0] = 1.0;
    in[static_cast<size_t>(rate / 3)] = -0.25;
    const std::vector<double> expected = SpringModel(rate, 11u, in);
    std::vector<double> got = in;
    for (int done = 0; done < n; done += 500)
      sp->ProcessBlock(got.data() + done, std::min(500, n - done));

    double maxDiff = 0.0, loop = 0.0;
    for (size_t i = 0; i < got.size(); ++i)
    {
      maxDiff = std::fmax(maxDiff, std::fabs(got[i] - expected[i]));
      // What comes back through the loops after the first pass of the long line.
      if (i > static_cast<size_t>(0.2 * rate) && i < static_cast<size_t>(rate / 3))
        loop = std::fmax(loop, std::fabs(expected[i]));
    }
    EXPECT_LT(maxDiff, 1e-12) << "rate " << rate;
    EXPECT_GT(loop, 1e-6) << "the loops must carry the impulse around";
  }
}

} // namespace
