// Blocks of audio through the host interfaces at every rate, block size and sample size;
// bypass with latency; parameter changes at their offsets; inputs left untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/hosts/common/TestSignals.h"
#include "tests/hosts/vst3/HostedPlugin.h"

using namespace vst3host;

namespace {

// Holds one block's channels and the raw pointer arrays the host call takes. Outputs start at 99,
// so a channel the plug-in never writes shows 99 rather than passing for silence.
template <typename Sample>
struct Buffers
{
  Buffers(int nIn, int nOut, int frames)
      : in(static_cast<size_t>(nIn), std::vector<Sample>(static_cast<size_t>(frames))),
        out(static_cast<size_t>(nOut), std::vector<Sample>(static_cast<size_t>(frames), Sample(99)))
  {
    // The outer vectors are complete before any pointer is taken, so no later reallocation moves
    // them. Clearing a vector's channels, as the silence test does, leaves these pointers
    // dangling.
    for (auto& c : in)
      inPtrs.push_back(c.data());
    for (auto& c : out)
      outPtrs.push_back(c.data());
  }
  std::vector<std::vector<Sample>> in, out;
  std::vector<Sample*> inPtrs, outPtrs;
};

// A deterministic test signal: a sine with a bit of noise, continuing across blocks.
constexpr auto& Signal = hosttest::TestSignal;

// Runs 12 stereo blocks of one sample type and expects the defaults to give each input sample back
// unchanged at the same offset. The signal index n carries over from block to block, so the input
// stays continuous even when the block sizes vary.
template <typename Sample>
void RunRate(double rate, int32 blockSize, bool randomSizes)
{
  HostedPlugin plug;
  // A 4-byte Sample selects 32-bit processing and any other size selects 64-bit, so float and
  // double runs share this body.
  ASSERT_EQ(plug.Setup(rate, blockSize, sizeof(Sample) == 4 ? kSample32 : kSample64), kResultTrue);
  plug.Start();
  // The seed depends on the rate and the block size, so each combination is reproducible. For
  // example, 44100 Hz with block 512 is seeded with 44612.
  std::mt19937 rng(static_cast<unsigned>(rate) + static_cast<unsigned>(blockSize));
  long n = 0;
  for (int block = 0; block < 12; ++block)
  {
    // rng() % blockSize gives 0 to blockSize−1, and adding 1 makes it 1 to blockSize. A block is
    // therefore never empty and never longer than the size announced in Setup.
    const int frames = randomSizes ? static_cast<int>(rng() % static_cast<unsigned>(blockSize)) + 1 : blockSize;
    Buffers<Sample> b(2, 2, frames);
    for (int i = 0; i < frames; ++i)
      b.in[0][static_cast<size_t>(i)] = b.in[1][static_cast<size_t>(i)] = static_cast<Sample>(Signal(n + i));
    // The deep copy lets the test check after the call that the plug-in wrote nothing into the
    // host's input buffers.
    const auto inputsBefore = b.in;
    plug.Process(b.inPtrs.data(), 2, b.outPtrs.data(), 2, frames);
    for (int i = 0; i < frames; ++i)
    {
      const Sample l = b.out[0][static_cast<size_t>(i)], r = b.out[1][static_cast<size_t>(i)];
      ASSERT_TRUE(std::isfinite(l) && std::isfinite(r));
      // Both inputs carry the same samples, so any difference between left and right comes from
      // the plug-in.
      ASSERT_EQ(l, r) << "left = right at defaults";
      ASSERT_EQ(l, static_cast<Sample>(Signal(n + i))) << "unity gain at defaults";
    }
    ASSERT_EQ(b.in, inputsBefore) << "the host's inputs are not the plug-in's to change";
    n += frames;
  }
}

} // namespace

// Covers 4 rates × 6 block sizes × 4 runs, which is 96 fresh plug-ins. 441 is a block size that is
// not a power of two.
TEST(VST3Process, EveryRateBlockAndSampleSize)
{
  for (double rate : {22050.0, 44100.0, 48000.0, 96000.0})
    for (int32 block : {32, 64, 441, 512, 1024, 4096})
    {
      SCOPED_TRACE(::testing::Message() << rate << " Hz, block " << block);
      RunRate<float>(rate, block, false);
      RunRate<double>(rate, block, false);
      RunRate<float>(rate, block, true);
      RunRate<double>(rate, block, true);
    }
}

// Setup announces 64 frames, but each call passes 1000. The output must still match the input
// sample for sample. In 64-frame pieces, 1000 frames are 15 full pieces and a last piece of 40.
TEST(VST3Process, BlocksLongerThanAnnouncedRunInSlices)
{
  for (bool wide : {false, true})
  {
    HostedPlugin plug;
    ASSERT_EQ(plug.Setup(48000.0, 64, wide ? kSample64 : kSample32), kResultTrue);
    plug.Start();
    const int frames = 1000;
    if (wide)
    {
      Buffers<double> b(2, 2, frames);
      for (int i = 0; i < frames; ++i)
        b.in[0][static_cast<size_t>(i)] = b.in[1][static_cast<size_t>(i)] = Signal(i);
      plug.Process(b.inPtrs.data(), 2, b.outPtrs.data(), 2, frames);
      for (int i = 0; i < frames; ++i)
        ASSERT_EQ(b.out[0][static_cast<size_t>(i)], Signal(i)) << i;
    }
    else
    {
      Buffers<float> b(2, 2, frames);
      for (int i = 0; i < frames; ++i)
        b.in[0][static_cast<size_t>(i)] = b.in[1][static_cast<size_t>(i)] = static_cast<float>(Signal(i));
      plug.Process(b.inPtrs.data(), 2, b.outPtrs.data(), 2, frames);
      for (int i = 0; i < frames; ++i)
        ASSERT_EQ(b.out[0][static_cast<size_t>(i)], static_cast<float>(Signal(i))) << i;
    }
  }
}

TEST(VST3Process, BypassDelaysByTheLatency)
{
  for (double rate : {44100.0, 96000.0})
    for (bool wide : {false, true})
    {
      HostedPlugin plug;
      ASSERT_EQ(plug.Setup(rate, 256, wide ? kSample64 : kSample32), kResultTrue);
      plug.Start();
      // The latency is read after Start. The ramp below then shows exactly that many leading zeros
      // in bypass.
      const int latency = static_cast<int>(plug.mProcessor->getLatencySamples());
      ASSERT_GT(latency, 0);
      // Gain up, so that processing and bypass differ.
      ParameterChanges gain;
      gain.Add(0, {{0, 0.75}});
      ParameterChanges on;
      on.Add(0x10000, {{0, 0.6}});
      const int frames = 100;
      // A generic lambda, so that one body checks both float and double. The type of the argument
      // picks S.
      auto check = [&](auto sample) {
        using S = decltype(sample);
        Buffers<S> b(2, 2, frames);
        for (int i = 0; i < frames; ++i)
          b.in[0][static_cast<size_t>(i)] = b.in[1][static_cast<size_t>(i)] = static_cast<S>(i + 1);
        plug.Process(b.inPtrs.data(), 2, b.outPtrs.data(), 2, frames, &on);
        for (int i = 0; i < frames; ++i)
        {
          // The ramp i+1 makes every input sample nonzero and distinct, so a shift shows exactly.
          // With latency 10, outputs 0 to 9 are 0 and output 10 is 1.
          const S expected = i < latency ? S(0) : static_cast<S>(i + 1 - latency);
          ASSERT_EQ(b.out[0][static_cast<size_t>(i)], expected) << i;
          ASSERT_EQ(b.out[1][static_cast<size_t>(i)], expected) << i;
        }
        // 0.5 ends it: processed again (gain applied, no delay).
        ParameterChanges off;
        off.Add(0x10000, {{0, 0.5}});
        plug.Process(b.inPtrs.data(), 2, b.outPtrs.data(), 2, frames, &off);
        // Sample 50 is 50 at the input. With the gain set to 0.75, the processed output must be
        // larger in magnitude.
        EXPECT_GT(std::abs(b.out[0][50]), std::abs(b.in[0][50]));
      };
      // A block of zero frames that carries only the gain change, so the gain is in force before
      // the first audio block. The explicit <float> is needed because nullptr gives nothing to
      // deduce the sample type from.
      plug.Process<float>(nullptr, 0, nullptr, 0, 0, &gain);
      if (wide)
        check(0.0);
      else
        check(0.0f);
    }
}

TEST(VST3Process, OnlyTheLastPointApplies)
{
  HostedPlugin plug;
  ASSERT_EQ(plug.Setup(48000.0, 256), kResultTrue);
  plug.Start();
  ParameterChanges changes;
  // The two points leave 0.25 as the last one, and the output at frame 0 is checked against it. So
  // the whole block takes the final value, not a ramp from 1.0.
  changes.Add(0, {{0, 1.0}, {100, 0.25}}); // -6 dB at offset 100 wins
  changes.Add(777, {{0, 1.0}});            // unknown ids are ignored
  changes.Add(65537, {{0, 1.0}});
  changes.Add(3, {}); // an empty queue
  changes.AddMissingQueue();
  // Add returns the queue it made. mFailReads makes reads from that queue fail, so id 2 must keep
  // its value, which is checked at state offset 16.
  changes.Add(2, {{0, 1.0}})->mFailReads = true;
  Buffers<float> b(2, 2, 256);
  for (auto& c : b.in)
    std::fill(c.begin(), c.end(), 0.5f);
  plug.Process(b.inPtrs.data(), 2, b.outPtrs.data(), 2, 256, &changes);
  // 0.5 × 10^(−6/20) = 0.5 × 0.501187 ≈ 0.250594.
  EXPECT_NEAR(b.out[0][0], 0.5f * std::pow(10.0f, -6.0f / 20.0f), 1e-6);
  // The controller is not told by processing; the state is.
  EXPECT_DOUBLE_EQ(plug.mController->getParamNormalized(0), 0.5);
  const std::vector<uint8> state = plug.GetState();
  // The state holds six 8-byte values followed by a 4-byte bypass word, which makes 52 bytes.
  ASSERT_GE(state.size(), 8u * 6u + 4u);
  double gain = 0.0, mode = 0.0;
  // The value of id 0 is at offset 0, and the value of id 2 is at offset 16 (index 2 × 8).
  std::memcpy(&gain, state.data(), 8);
  std::memcpy(&mode, state.data() + 16, 8);
  EXPECT_DOUBLE_EQ(gain, -6.0);
  EXPECT_DOUBLE_EQ(mode, 0.0);
}

TEST(VST3Process, NoInputsOrNullChannelsGiveSilenceNotOldBuffers)
{
  for (bool wide : {false, true})
  {
    HostedPlugin plug;
    ASSERT_EQ(plug.Setup(48000.0, 64, wide ? kSample64 : kSample32), kResultTrue);
    plug.Start();
    auto run = [&](auto sample) {
      using S = decltype(sample);
      // This block fills the plug-in's input pointers with live buffers, so a later block could
      // read stale ones if the plug-in kept them.
      Buffers<S> first(2, 2, 64);
      for (auto& c : first.in)
        std::fill(c.begin(), c.end(), S(0.25));
      plug.Process(first.inPtrs.data(), 2, first.outPtrs.data(), 2, 64);
      // Those buffers are gone before the next block; a block without inputs must not read them.
      first.in.clear();
      Buffers<S> second(0, 2, 64);
      // The cast gives the template its sample type, which a bare nullptr cannot supply.
      plug.Process(static_cast<S**>(nullptr), 0, second.outPtrs.data(), 2, 64);
      for (S v : second.out[0])
        ASSERT_EQ(v, S(0));
      // A host bus whose channel pointers are null: silence, and no write through them.
      Buffers<S> third(2, 2, 64);
      // A null input for the left channel and a null output for the right. out[0] starts at 99, so
      // zeros there prove the plug-in wrote silence.
      third.inPtrs[0] = nullptr;
      third.outPtrs[1] = nullptr;
      plug.Process(third.inPtrs.data(), 2, third.outPtrs.data(), 2, 64);
      for (S v : third.out[0])
        ASSERT_EQ(v, S(0));
    };
    if (wide)
      run(0.0);
    else
      run(0.0f);
  }
}
