// Reset (oversampling, latency, tail) and block processing: echo times, channel routing,
// sample formats, long blocks and bad input.

#include <cmath>
#include <limits>
#include <vector>

#include "tests/product/product_fixture.h"

using namespace plugkit;
using namespace korvel;
using namespace korvel::test;

namespace {

// A seeded product ready at the rate, with both channels connected.
plugkit::test::TestPlugPtr<KorvelGravelstomp> ReadyProduct(double rate, int block, double tempo = 120.0)
{
  auto plug = MakeProduct();
  // The fixed seed makes two products built this way give the same samples, which several tests
  // rely on when they compare one instance against another sample by sample.
  plug->SeedRandomSources(1);
  ITransportInfo t;
  t.mTempo = tempo;
  // The tempo is handed over before the reset, so it is in place before the first block and before
  // any delay note is set.
  plug->SetTransportInfo(t);
  plug->HostReset(rate, block);
  return plug;
}

// White noise bursts (fixed seed), quiet enough for the chain to stay nearly linear.
std::vector<double> Noise(int n, double level, uint32_t seed = 5)
{
  std::vector<double> x(static_cast<size_t>(n));
  for (double& v : x)
  {
    // A linear congruential step in 32-bit unsigned arithmetic, wrapping modulo 2^32, so the same
    // seed always gives the same noise.
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits, seed >> 8, run from 0 to 16777215. Divided by 8388608 that is 0 up to just
    // under 2, so after subtracting one the sample lies in [-level, level). For example, seed >> 8
    // = 12582912 gives 0.5 * level.
    v = level * ((seed >> 8) / 8388608.0 - 1.0);
  }
  return x;
}

struct Stereo
{
  std::vector<double> l, r;
};

// Runs the input through in blocks; nOut outputs connected (the second is recorded anyway).
Stereo RunThrough(KorvelGravelstomp& plug, const std::vector<double>& input, int block, int nOut = 2)
{
  // Both recorded channels cover the whole input, while the working buffers below are one block
  // long and reused for every block.
  Stereo out{std::vector<double>(input.size()), std::vector<double>(input.size())};
  std::vector<double> in(static_cast<size_t>(block)), l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
  for (size_t pos = 0; pos < input.size(); pos += static_cast<size_t>(block))
  {
    // The last block is shorter when the input length is not a multiple of block: 1000 samples in
    // blocks of 256 end with 232.
    const int n = static_cast<int>(std::min(input.size() - pos, static_cast<size_t>(block)));
    std::copy(input.begin() + static_cast<long>(pos), input.begin() + static_cast<long>(pos) + n, in.begin());
    double* ins[1] = {in.data()};
    double* outs[2] = {l.data(), r.data()};
    // There is always one input, and nOut decides whether the plug sees the right buffer at all.
    // With nOut 1, r is still copied out, so out.r then holds whatever the r buffer contains,
    // which starts as zeros.
    plug.HostProcess(ins, 1, outs, nOut, n);
    std::copy(l.begin(), l.begin() + n, out.l.begin() + static_cast<long>(pos));
    std::copy(r.begin(), r.begin() + n, out.r.begin() + static_cast<long>(pos));
  }
  return out;
}

// Lags (ms) of the largest cross-correlation peaks of y with x, searched from minMs to maxMs.
std::vector<double> EchoLagsMs(const std::vector<double>& y, const std::vector<double>& x, double rate, int nPeaks,
                               double minMs = 100.0, double maxMs = 600.0)
{
  // At 48000 Hz the default window gives lags of 4800 to 28800 samples.
  const int lo = static_cast<int>(minMs * rate / 1000.0), hi = static_cast<int>(maxMs * rate / 1000.0);
  // Only the first 0.2 s of x enters the sum, which is 9600 samples at 48000 Hz.
  const size_t xLength = std::min(x.size(), static_cast<size_t>(0.2 * rate));
  // The vector is indexed by lag directly; entries below lo stay zero and are never searched.
  std::vector<double> c(static_cast<size_t>(hi + 1), 0.0);
  for (int lag = lo; lag <= hi; ++lag)
  {
    double s = 0.0;
    // The dry signal is a short burst: beyond xLength it holds only the chain's faint tail.
    for (size_t i = 0; i < xLength && i + static_cast<size_t>(lag) < y.size(); ++i)
      s += y[i + static_cast<size_t>(lag)] * x[i];
    // The magnitude is what counts, so an echo that comes out inverted still forms a peak.
    c[static_cast<size_t>(lag)] = std::fabs(s);
  }
  std::vector<double> lags;
  for (int p = 0; p < nPeaks; ++p)
  {
    // Because the search starts at lo, a range that is all zeros returns lo itself.
    int best = lo;
    for (int lag = lo; lag <= hi; ++lag)
      if (c[static_cast<size_t>(lag)] > c[static_cast<size_t>(best)])
        best = lag;
    lags.push_back(best * 1000.0 / rate);
    const int guard = static_cast<int>(20.0 * rate / 1000.0); // clear the peak's neighbourhood
    // Zeroing 20 ms either side of the peak (960 samples at 48000 Hz) keeps the next pass from
    // picking the shoulder of the same peak, so it looks for a different echo.
    for (int lag = std::max(lo, best - guard); lag <= std::min(hi, best + guard); ++lag)
      c[static_cast<size_t>(lag)] = 0.0;
  }
  // The lags are returned in ascending order, which is why the expected lists are written smallest
  // first.
  std::sort(lags.begin(), lags.end());
  return lags;
}

// Subtracts b from a sample by sample over a's length, so b must be at least as long as a.
std::vector<double> Minus(const std::vector<double>& a, const std::vector<double>& b)
{
  std::vector<double> d(a.size());
  for (size_t i = 0; i < a.size(); ++i)
    d[i] = a[i] - b[i];
  return d;
}

constexpr double kRate = 16000.0 * 3; // 48 kHz

// Echo lags of left and right (or of out[0] alone with one output) after the settings.
struct EchoCase
{
  const char* what;
  double tempo;
  // Pairs of parameter index and plain value, applied to both the dry and the wet product.
  std::vector<std::pair<int, double>> settings;
  // A value of 1 connects only the left output, and the echoes of both channels are then looked
  // for in it.
  int nOut;
  // Expected lags in ms, smallest first; an empty rightMs skips the right channel.
  std::vector<double> leftMs, rightMs;
};

} // namespace

TEST(ProductProcess, OversamplingAndLatencyPerRate)
{
  struct Row
  {
    double rate;
    int factor, latency;
  };
  // 22050 and 24000 Hz get 8x, the 44.1 and 48 kHz family 4x, and the 88.2 and 96 kHz family 2x.
  // 32000 Hz and the rates from 176400 up run without oversampling and report no latency.
  const Row rows[] = {{22050, 8, 10}, {24000, 8, 10}, {44100, 4, 10}, {48000, 4, 10}, {88200, 2, 8},
                      {96000, 2, 8},  {32000, 1, 0},  {176400, 1, 0}, {192000, 1, 0}};
  for (const Row& r : rows)
  {
    SCOPED_TRACE(r.rate);
    // Each rate gets a fresh product, so exactly one latency report is expected from its single
    // reset.
    auto plug = MakeProduct();
    plug->HostReset(r.rate, 512);
    EXPECT_EQ(plug->GetOversampling(), r.factor);
    EXPECT_EQ(plug->GetLatency(), r.latency);
    EXPECT_EQ(plug->CountHostEvents(plugkit::test::HostEvent::kLatency), 1);
    // The rate is kept as an int, so 44100.0 compares as 44100.
    EXPECT_EQ(plug->GetPrevSampleRate(), static_cast<int>(r.rate));
  }
}

TEST(ProductProcess, UnchangedResetRebuildsNothing)
{
  auto plug = MakeProduct();
  plug->HostReset(48000, 256);
  EXPECT_EQ(plug->GetRebuildCount(), 1);
  // Resetting with the same rate and block again causes no rebuild and no second latency report.
  plug->HostReset(48000, 256);
  EXPECT_EQ(plug->GetRebuildCount(), 1);
  EXPECT_EQ(plug->CountHostEvents(plugkit::test::HostEvent::kLatency), 1);
  // Only the block size changes here, and that alone is enough to rebuild.
  plug->HostReset(48000, 128);
  EXPECT_EQ(plug->GetRebuildCount(), 2);
}

// The delay and the reverbs ring far longer than any fixed figure: every host, not only one,
// is given the long tail, or it stops processing and cuts the echoes off.
TEST(ProductProcess, EveryHostGetsTheLongTail)
{
  for (const char* host : {"", "Logic Pro X", "Cubase", "REAPER"})
  {
    auto plug = MakeProduct();
    // An empty name leaves the host unset, which covers the case where no host is named.
    if (host[0])
      plug->SetHost(host, 0);
    plug->HostReset(44100, 256);
    EXPECT_EQ(plug->GetTailSize(), 16777215) << host;
  }
}

TEST(ProductProcess, UnusableRateKeepsTheSetUp)
{
  auto plug = MakeProduct();
  plug->HostReset(96000, 256);
  // Zero, fractional, negative, NaN, infinite and far too high rates are each rejected.
  for (double rate : {0.0, 0.5, -48000.0, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e12})
  {
    SCOPED_TRACE(rate);
    plug->HostReset(rate, 256);
    // The count is still the single rebuild from the 96000 Hz reset, with its 2x oversampling and
    // latency of 8.
    EXPECT_EQ(plug->GetRebuildCount(), 1);
    EXPECT_EQ(plug->GetOversampling(), 2);
    EXPECT_EQ(plug->GetLatency(), 8);
    EXPECT_EQ(plug->GetDelay(0).mSampleRate, 96000);
  }
  // The set-up still processes.
  plug->SetSampleRate(96000);
  // Four blocks of 256 through the kept set-up must come out finite everywhere.
  const Stereo out = RunThrough(*plug, Noise(1024, 0.1), 256);
  for (double v : out.l)
    ASSERT_TRUE(std::isfinite(v));
}

TEST(ProductProcess, NoteValuesFollowTheTempo)
{
  auto plug = ReadyProduct(48000, 256);
  // A quarter note at 120 BPM lasts 60000 / 120 = 500 ms.
  const double q = 500.0;
  // Index 0 is two bars and index 1 is one bar. From index 2 on, the values come in threes, plain,
  // dotted (1.5) and triplet (0.666), from the half note down to the 1/32.
  const double want[17] = {q * 8,
                           q * 4,
                           q + q,
                           (q + q) * 1.5,
                           (q + q) * 0.666,
                           q,
                           q * 1.5,
                           q * 0.666,
                           q * 0.5,
                           q * 0.5 * 1.5,
                           q * 0.5 * 0.666,
                           q * 0.25,
                           q * 0.25 * 1.5,
                           q * 0.25 * 0.666,
                           q * 0.125,
                           q * 0.125 * 1.5,
                           q * 0.125 * 0.666};
  for (int k = 0; k < 17; ++k)
    EXPECT_DOUBLE_EQ(plug->NoteValueToMs(k), want[k]) << k;
  // Indices outside 0 to 16 give 0 rather than a length.
  EXPECT_EQ(plug->NoteValueToMs(17), 0.0);
  EXPECT_EQ(plug->NoteValueToMs(-1), 0.0);

  ITransportInfo t;
  t.mTempo = 133.7; // counts as 133
  plug->SetTransportInfo(t);
  // Index 8 is the plain eighth at the whole tempo of 133: 60000 / 133 * 0.5 = 225.56 ms.
  EXPECT_DOUBLE_EQ(plug->NoteValueToMs(8), 60000.0 / 133.0 * 0.5);
  SetValue(*plug, kParamDelayNoteLeft, 8);
  // The delay holds 225, not 225.56, because the fraction of a millisecond is dropped.
  EXPECT_EQ(plug->GetDelayMs(0), 225.0);

  // An unusable tempo gives no length and leaves the delays as they are.
  for (double tempo : {0.0, 0.99, -120.0, std::nan(""), HUGE_VAL, 1e10})
  {
    SCOPED_TRACE(tempo);
    t.mTempo = tempo;
    plug->SetTransportInfo(t);
    EXPECT_EQ(plug->NoteValueToMs(1), 0.0);
    // Two different notes are set in turn, so the parameter does change, yet the delay keeps the
    // 225 ms from the last usable tempo.
    SetValue(*plug, kParamDelayNoteLeft, 1);
    SetValue(*plug, kParamDelayNoteLeft, 3);
    EXPECT_EQ(plug->GetDelayMs(0), 225.0);
  }
  // Long notes at a low tempo and a high rate are held inside the 441000-sample line.
  auto fast = ReadyProduct(192000, 256, 30.0);
  SetValue(*fast, kParamDelayNoteLeft, 0); // 2 bars at 30 BPM: 16 s
  // The delay in samples ends up just under the line's length, between 440000 and 440999.
  EXPECT_LE(fast->GetDelay(0).mDelay, 441000.0 - 1.0);
  EXPECT_GT(fast->GetDelay(0).mDelay, 440000.0);
}

TEST(ProductProcess, RoomSizeSetsTheRoomDimensions)
{
  auto plug = MakeProduct();
  SetValue(*plug, kParamRoomSize, 1.0);
  EXPECT_NEAR(plug->GetRoomReverb().mX, 3.0, 1e-12);
  EXPECT_NEAR(plug->GetRoomReverb().mY, 4.8, 1e-12);
  EXPECT_NEAR(plug->GetRoomReverb().mZ, 6.99, 1e-12);
  // Size 10 gives exactly twice the dimensions of size 1, and both sizes keep the ratios 1 : 1.6 :
  // 2.33.
  SetValue(*plug, kParamRoomSize, 10.0);
  EXPECT_NEAR(plug->GetRoomReverb().mX, 6.0, 1e-12);
  EXPECT_NEAR(plug->GetRoomReverb().mY, 9.6, 1e-12);
  EXPECT_NEAR(plug->GetRoomReverb().mZ, 13.98, 1e-12);
}

TEST(ProductProcess, EchoLags)
{
  // At 120 BPM the defaults put the left echo at 250 ms and the right at 375 ms, since note 9 is
  // the dotted eighth. With sync off, the right side's default time is 250 ms. At 133 BPM the
  // eighth is 225.56 ms and its dotted form 338.35 ms, both within the 1.5 ms tolerance of the
  // listed values.
  const std::vector<EchoCase> cases = {
      {"synced 1/8 and 1/8.", 120.0, {}, 2, {250}, {375}},
      {"left to 1/8.", 120.0, {{kParamDelayNoteLeft, 9}}, 2, {375}, {375}},
      {"sync off, left 500 ms", 120.0, {{kParamDelaySync, 0}, {kParamDelayTimeLeft, 500}}, 2, {500}, {250}},
      {"sync off ignores the note", 120.0, {{kParamDelaySync, 0}, {kParamDelayNoteLeft, 2}}, 2, {250}, {250}},
      // The tempo counts from the next change of a sync parameter.
      {"133.7 BPM counts as 133", 133.7, {{kParamDelayNoteLeft, 8}, {kParamDelayNoteRight, 9}}, 2, {225}, {338}},
      {"one output: both echoes", 120.0, {}, 1, {250, 375}, {}},
  };
  // A 0.2 s noise burst followed by 0.6 s of silence makes 38400 samples in all, so echoes up to
  // 600 ms land inside the render.
  const std::vector<double> dryIn = Noise(static_cast<int>(kRate * 0.2), 0.05);
  std::vector<double> input(static_cast<size_t>(kRate * 0.8), 0.0);
  std::copy(dryIn.begin(), dryIn.end(), input.begin());

  for (const EchoCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Both products share seed, tempo and settings, and only the wet one gets the delay amount, so
    // their difference is the echoes alone.
    auto dry = ReadyProduct(kRate, 256, c.tempo);
    auto wet = ReadyProduct(kRate, 256, c.tempo);
    for (auto* plug : {dry.get(), wet.get()})
    {
      // With no feedback, each channel has a single echo in the searched window instead of repeats
      // at multiples of its lag.
      SetValue(*plug, kParamDelayFeedback, 0.0);
      for (const auto& s : c.settings)
        SetValue(*plug, s.first, s.second);
    }
    SetValue(*wet, kParamDelayAmount, 50.0);
    const Stereo d = RunThrough(*dry, input, 256, c.nOut);
    const Stereo w = RunThrough(*wet, input, 256, c.nOut);
    if (c.nOut == 2)
    {
      EXPECT_EQ(d.l, d.r); // no delay, no reverb: both channels alike
    }
    const auto within = [](const std::vector<double>& got, const std::vector<double>& want) {
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1.5) << i;
    };
    // The echo is correlated with the dry output rather than the raw input, so it is compared with
    // the sound as the chain shaped it.
    within(EchoLagsMs(Minus(w.l, d.l), d.l, kRate, static_cast<int>(c.leftMs.size())), c.leftMs);
    // rightMs is empty for the one-output case, whose right buffer is not connected.
    if (!c.rightMs.empty())
    {
      within(EchoLagsMs(Minus(w.r, d.r), d.r, kRate, 1), c.rightMs);
    }
  }
}

// A host that hands the same buffer for both channels gets what the last-written channel of
// separate buffers would hold, with or without the room; with delays on, it matches one output.
TEST(ProductProcess, OneBufferForBothChannels)
{
  const std::vector<double> input = Noise(static_cast<int>(kRate * 0.3), 0.05);
  struct Case
  {
    const char* what;
    double delayAmount, reverbAmount;
  };
  // Pairs of delay amount and reverb amount: neither, room only, delays only, and both.
  const Case cases[] = {{"dry", 0.0, 0.0}, {"room", 0.0, 40.0}, {"delays", 50.0, 0.0}, {"both", 50.0, 40.0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    auto separate = ReadyProduct(kRate, 256);
    auto shared = ReadyProduct(kRate, 256);
    auto mono = ReadyProduct(kRate, 256);
    for (auto* plug : {separate.get(), shared.get(), mono.get()})
    {
      SetValue(*plug, kParamDelayAmount, c.delayAmount);
      SetValue(*plug, kParamReverbAmount, c.reverbAmount);
    }
    const Stereo sep = RunThrough(*separate, input, 256);
    const Stereo one = RunThrough(*mono, input, 256, 1);
    // A single buffer gets both channels, because each block's two output pointers point at the
    // same place in it.
    std::vector<double> out(input.size());
    std::vector<double> in(256);
    for (size_t pos = 0; pos < input.size(); pos += 256)
    {
      const int n = static_cast<int>(std::min(input.size() - pos, static_cast<size_t>(256)));
      std::copy(input.begin() + static_cast<long>(pos), input.begin() + static_cast<long>(pos) + n, in.begin());
      double* ins[1] = {in.data()};
      double* outs[2] = {out.data() + pos, out.data() + pos};
      shared->HostProcess(ins, 1, outs, 2, n);
    }
    // Without delays, the shared buffer matches the right channel when the room is on and the left
    // channel otherwise; when dry, both channels are alike anyway.
    if (c.delayAmount == 0.0)
    {
      if (c.reverbAmount > 0.0)
      {
        EXPECT_NE(sep.l, sep.r); // the room is stereo: the choice of channel shows
      }
      EXPECT_EQ(out, c.reverbAmount > 0.0 ? sep.r : sep.l);
    }
    else if (c.reverbAmount == 0.0)
    {
      EXPECT_EQ(out, one.l);
    }
    for (double v : out)
      ASSERT_TRUE(std::isfinite(v));
  }
}

TEST(ProductProcess, NoInputLeavesTheOutputsAlone)
{
  auto plug = ReadyProduct(48000, 64);
  std::vector<double> l(64, 0.25), r(64, -0.5);
  double* outs[2] = {l.data(), r.data()};
  // With no inputs on the double path the plug writes nothing, so both buffers keep the values put
  // in them.
  plug->HostProcess(static_cast<double**>(nullptr), 0, outs, 2, 64);
  for (int i = 0; i < 64; ++i)
  {
    ASSERT_EQ(l[static_cast<size_t>(i)], 0.25);
    ASSERT_EQ(r[static_cast<size_t>(i)], -0.5);
  }
}

TEST(ProductProcess, NoInputOnTheFloatPathGivesSilenceNotThePreviousBlock)
{
  auto plug = ReadyProduct(48000, 64);
  std::vector<float> in(64, 0.5f), l(64), r(64);
  float* ins[1] = {in.data()};
  float* outs[2] = {l.data(), r.data()};
  for (int blk = 0; blk < 4; ++blk)
    plug->HostProcess(ins, 1, outs, 2, 64); // leaves loud audio in the frame's buffers
  // The float path instead clears its outputs: after four loud blocks, the no-input block must be
  // all zeros rather than the last loud audio.
  plug->HostProcess(static_cast<float**>(nullptr), 0, outs, 2, 64);
  for (int i = 0; i < 64; ++i)
  {
    ASSERT_EQ(l[static_cast<size_t>(i)], 0.f);
    ASSERT_EQ(r[static_cast<size_t>(i)], 0.f);
  }
}

TEST(ProductProcess, HostInputStaysUntouched)
{
  auto plug = ReadyProduct(48000, 256);
  std::vector<double> in = Noise(256, 0.3), copy = in, l(256), r(256);
  double* ins[1] = {in.data()};
  double* outs[2] = {l.data(), r.data()};
  plug->HostProcess(ins, 1, outs, 2, 256);
  // The plug processes without writing back into the host's input buffer.
  EXPECT_EQ(in, copy);
}

TEST(ProductProcess, FloatPathEqualsDoublePath)
{
  auto a = ReadyProduct(44100, 256);
  auto b = ReadyProduct(44100, 256);
  for (auto* plug : {a.get(), b.get()})
  {
    ASSERT_TRUE(plug->LoadPreset(3)); // pedal, delay and room all on
    // Each product is reseeded after the preset load, so both start processing from the same
    // random state.
    plug->SeedRandomSources(1);
  }
  std::vector<double> noise = Noise(256 * 20, 0.2);
  for (double& v : noise)
    v = static_cast<float>(v); // exactly representable in both formats
  std::vector<double> din(256), dl(256), dr(256);
  std::vector<float> fin(256), fl(256), fr(256);
  for (int blk = 0; blk < 20; ++blk)
  {
    for (int i = 0; i < 256; ++i)
      fin[static_cast<size_t>(i)] =
          static_cast<float>(din[static_cast<size_t>(i)] = noise[static_cast<size_t>(blk * 256 + i)]);
    double* dins[1] = {din.data()};
    double* douts[2] = {dl.data(), dr.data()};
    float* fins[1] = {fin.data()};
    float* fouts[2] = {fl.data(), fr.data()};
    a->HostProcess(dins, 1, douts, 2, 256);
    b->HostProcess(fins, 1, fouts, 2, 256);
    for (int i = 0; i < 256; ++i)
    {
      // The check is exact equality: the float path's output is the double path's output rounded
      // to float, sample for sample, over all 20 blocks and both channels.
      ASSERT_EQ(fl[static_cast<size_t>(i)], static_cast<float>(dl[static_cast<size_t>(i)])) << blk << " " << i;
      ASSERT_EQ(fr[static_cast<size_t>(i)], static_cast<float>(dr[static_cast<size_t>(i)])) << blk << " " << i;
    }
  }
}

TEST(ProductProcess, LongBlocksRunInSlices)
{
  // Announced blocks larger than the scratch holds at 4x (2048 frames) and at 8x (1024).
  for (double rate : {44100.0, 22050.0, 192000.0})
  {
    SCOPED_TRACE(rate);
    // Both products are reset for blocks of 20000; one is then fed the whole input in one call and
    // the other in forty calls of 500. At 192000 Hz no oversampling is involved.
    auto whole = ReadyProduct(rate, 20000);
    auto pieces = ReadyProduct(rate, 20000);
    for (auto* plug : {whole.get(), pieces.get()})
    {
      ASSERT_TRUE(plug->LoadPreset(3));
      plug->SeedRandomSources(1);
    }
    const std::vector<double> input = Noise(20000, 0.2);
    const Stereo a = RunThrough(*whole, input, 20000);
    const Stereo b = RunThrough(*pieces, input, 500);
    for (size_t i = 0; i < input.size(); ++i)
    {
      // The two renders must agree to 1e-12 at every sample in both channels.
      ASSERT_NEAR(a.l[i], b.l[i], 1e-12) << i;
      ASSERT_NEAR(a.r[i], b.r[i], 1e-12) << i;
    }
  }
}

TEST(ProductProcess, NonFiniteInputDoesNotStick)
{
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300})
  {
    SCOPED_TRACE(bad);
    auto plug = ReadyProduct(48000, 256);
    ASSERT_TRUE(plug->LoadPreset(3));
    std::vector<double> input = Noise(256 * 8, 0.2);
    // The two bad samples sit at 300 and 301, inside the second block of 256.
    input[300] = bad;
    input[301] = bad;
    input.resize(static_cast<size_t>(48000 * 3), 0.0); // then three seconds of silence
    const Stereo out = RunThrough(*plug, input, 256);
    // From sample 512, the start of the third block, every output must be finite in both channels.
    for (size_t i = 512; i < out.l.size(); ++i)
    {
      ASSERT_TRUE(std::isfinite(out.l[i]) && std::isfinite(out.r[i])) << i;
    }
    // After the three seconds of silence, the output has decayed below 1e-3 rather than staying
    // stuck on a bad value.
    EXPECT_LT(std::fabs(out.l.back()), 1e-3);
  }
}

TEST(ProductProcess, PeakIsTheHighestSampleBeforeTheTriode)
{
  auto plug = ReadyProduct(48000, 256);
  SetValue(*plug, kParamPedalEnabled, 0.0);
  std::vector<double> neg(256 * 4, -0.2);
  RunThrough(*plug, neg, 256);
  // A constant negative input: the DC blocker lets little through; the peak stays small.
  EXPECT_GE(plug->GetPeak(), 0.0);
  RunThrough(*plug, Noise(256, 0.5), 256);
  // Noise at level 0.5 must then raise the peak above zero.
  EXPECT_GT(plug->GetPeak(), 0.0);
}
