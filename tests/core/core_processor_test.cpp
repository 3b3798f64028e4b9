/*
 * Drives the processor's host entry points with small hand-made buffers. It checks what reaches
 * ProcessBlock and what the host buffers hold afterwards: which channels attach to host buffers
 * and which to scratch buffers, plain pass-through, float against double paths, the accumulating
 * path, bypass through a latency delay line, slicing of long host blocks, silence for inputs that
 * lose their audio, and scratch resizing. StatefulPlug carries one sample per channel from call to
 * call, so any slice boundary or conversion fault changes its output. Most tests call HostReset
 * first to set the rate and block size; those that skip it check the behaviour with no block size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugkit/testing/TestWrapper.h"

namespace plugkit {
namespace test {
namespace {

// A product-like processor: output c = gain x input c + the previous input sample, so the
// result depends on state carried from one call to the next. It also remembers the longest
// block it was handed.
class StatefulPlug : public TestWrapper
{
public:
  // MakeTestConfig receives the configuration text, so each test picks the channel layout it
  // needs.
  explicit StatefulPlug(const char* io = "1-1 1-2 2-2") : TestWrapper(InstanceInfo(), MakeTestConfig(0, 0, io)) {}

  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    // Records the largest nFrames seen so the slicing tests can prove that no call exceeded the
    // block size.
    mLongestBlock = std::max(mLongestBlock, nFrames);
    const int nIn = NChannels(kInput);
    for (int c = 0; c < NChannels(kOutput); ++c)
    {
      // When there are fewer inputs than outputs, the extra outputs read the last input. With
      // "1-2", both outputs therefore process input 0.
      const double* in = inputs[std::min(c, nIn - 1)];
      for (int s = 0; s < nFrames; ++s)
      {
        const double x = in[s];
        // For inputs 1 then 2 from a reset state, this gives 0.5 x 1 + 0 = 0.5, then 0.5 x 2 + 1 =
        // 2.0.
        outputs[c][s] = 0.5 * x + mPrevious[c];
        mPrevious[c] = x;
      }
    }
  }

  // Clears the carried samples so that each HostReset starts the filter from zero. Two output
  // channels at most are supported, matching the size of mPrevious.
  void OnReset() override { mPrevious[0] = mPrevious[1] = 0.0; }

  // One carried input sample per output channel, indexed by output channel.
  double mPrevious[2] = {0.0, 0.0};
  int mLongestBlock = 0;
};

// Values are start + step x i; for example, Ramp(3) gives 1, 2, 3.
std::vector<float> Ramp(int n, float start = 1.0f, float step = 1.0f)
{
  std::vector<float> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    v[static_cast<size_t>(i)] = start + step * static_cast<float>(i);
  return v;
}

// All three inputs are connected first and then channel 1 is disconnected. The two host buffers
// must therefore go to channels 0 and 2 in order, while channel 1 points at its own scratch
// buffer.
TEST(CoreProcessor, AttachingSkipsUnconnectedChannels)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig(0, 0, "3-3"));
  plug.HostReset(48000.0, 8);
  plug.SetChannelsConnected(kInput, 0, 3, true);
  plug.SetChannelsConnected(kInput, 1, 1, false);
  double a[8] = {}, b[8] = {};
  double* host[] = {a, b};
  plug.AttachChannelBuffers(kInput, 0, 3, host);
  double** data = plug.GetChannelData(kInput);
  EXPECT_EQ(data[0], a);
  EXPECT_EQ(data[1], plug.GetChannel(kInput, 1)->mScratchBuf.Get());
  EXPECT_EQ(data[2], b);
  EXPECT_EQ(plug.CountConnectedChannels(kInput), 2);
  EXPECT_FALSE(plug.IsChannelConnected(kInput, 1));
}

// Starting from four connected inputs, the limit leaves two connected channels in each direction.
// Output 3 is expected to stay connected and output 1 not.
TEST(CoreProcessor, LimitToStereoIO)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig(0, 0, "4-4"));
  plug.SetChannelsConnected(kInput, 0, 4, true);
  plug.LimitToStereoIO();
  EXPECT_EQ(plug.CountConnectedChannels(kInput), 2);
  EXPECT_EQ(plug.CountConnectedChannels(kOutput), 2);
  EXPECT_TRUE(plug.IsChannelConnected(kOutput, 3));
  EXPECT_FALSE(plug.IsChannelConnected(kOutput, 1));
}

// The wrapper's own processing copies input 0 to output 0 and writes zeros to output 1, which has
// no matching input, overwriting the 9s.
TEST(CoreProcessor, BaseProcessingCopiesInputsAndZeroesTheRest)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig(0, 0, "1-2"));
  plug.HostReset(48000.0, 4);
  double in[4] = {1, 2, 3, 4};
  double out0[4] = {9, 9, 9, 9}, out1[4] = {9, 9, 9, 9};
  double* ins[] = {in};
  double* outs[] = {out0, out1};
  plug.HostProcess(ins, 1, outs, 2, 4);
  EXPECT_EQ(std::vector<double>(out0, out0 + 4), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(std::vector<double>(out1, out1 + 4), (std::vector<double>{0, 0, 0, 0}));
}

// The float and double runs feed the same ramps to fresh plugs. Every float output must equal the
// double result rounded to float exactly.
TEST(CoreProcessor, FloatPathEqualsDoublePath)
{
  const int n = 64;
  std::vector<float> in0 = Ramp(n, -1.0f, 0.031f), in1 = Ramp(n, 0.7f, -0.017f);

  StatefulPlug dbl("2-2");
  dbl.HostReset(48000.0, n);
  std::vector<double> din0(in0.begin(), in0.end()), din1(in1.begin(), in1.end());
  std::vector<double> dout0(n), dout1(n);
  double* dins[] = {din0.data(), din1.data()};
  double* douts[] = {dout0.data(), dout1.data()};
  dbl.HostProcess(dins, 2, douts, 2, n);

  StatefulPlug flt("2-2");
  flt.HostReset(48000.0, n);
  // Filled with 5 so that any sample the float path failed to write would show.
  std::vector<float> fout0(n, 5.0f), fout1(n, 5.0f);
  float* fins[] = {in0.data(), in1.data()};
  float* fouts[] = {fout0.data(), fout1.data()};
  flt.HostProcess(fins, 2, fouts, 2, n);

  for (int i = 0; i < n; ++i)
  {
    EXPECT_EQ(fout0[static_cast<size_t>(i)], static_cast<float>(dout0[static_cast<size_t>(i)]));
    EXPECT_EQ(fout1[static_cast<size_t>(i)], static_cast<float>(dout1[static_cast<size_t>(i)]));
  }
}

// The plug's output is added to what the host buffers already hold. Output 0 becomes 10 + input,
// that is 11 to 14, and output 1 adds the zeroed second channel, so it stays 0.5.
TEST(CoreProcessor, AccumulatingPathAddsToTheHostBuffers)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig(0, 0, "1-2"));
  plug.HostReset(48000.0, 4);
  float in[4] = {1, 2, 3, 4};
  float out0[4] = {10, 10, 10, 10}, out1[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  float* ins[] = {in};
  float* outs[] = {out0, out1};
  plug.HostProcessAccumulating(ins, 1, outs, 2, 4);
  EXPECT_EQ(std::vector<float>(out0, out0 + 4), (std::vector<float>{11, 12, 13, 14}));
  EXPECT_EQ(std::vector<float>(out1, out1 + 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST(CoreProcessor, BypassWithLatencyDelaysAndContinuesAcrossBlocks)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig(0, 0, "1-1"));
  plug.HostReset(48000.0, 8);
  plug.CreateLatencyDelayLine();
  plug.SetLatency(3);
  // Setting the latency is reported to the host once.
  EXPECT_EQ(plug.CountHostEvents(HostEvent::kLatency), 1);
  plug.SetBypassed(true);

  double in[5] = {1, 2, 3, 4, 5};
  double out[5] = {};
  double* ins[] = {in};
  double* outs[] = {out};
  // Bypass with a latency of 3 shifts the input by three samples, so the first three outputs are
  // zero. The values 3, 4 and 5 stay inside the line.
  plug.HostProcess(ins, 1, outs, 1, 5);
  EXPECT_EQ(std::vector<double>(out, out + 5), (std::vector<double>{0, 0, 0, 1, 2}));

  double in2[2] = {6, 7};
  double out2[2] = {};
  double* ins2[] = {in2};
  double* outs2[] = {out2};
  plug.HostProcess(ins2, 1, outs2, 1, 2);
  // The second block starts with the samples held over from the first, 3 and 4.
  EXPECT_EQ(std::vector<double>(out2, out2 + 2), (std::vector<double>{3, 4}));

  // A new latency empties the line.
  plug.SetLatency(2);
  plug.HostProcess(ins, 1, outs, 1, 5);
  // After the line is emptied, a latency of 2 gives two zeros, then 1, 2, 3.
  EXPECT_EQ(std::vector<double>(out, out + 5), (std::vector<double>{0, 0, 1, 2, 3}));
}

TEST(CoreProcessor, BypassWithLatencyZeroesOutputsTheLineDoesNotCover)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig(0, 0, "1-2"));
  plug.HostReset(48000.0, 8);
  plug.CreateLatencyDelayLine();
  plug.SetLatency(3);
  plug.SetBypassed(true);

  float in[5] = {1, 2, 3, 4, 5};
  float out0[5] = {7, 7, 7, 7, 7}, out1[5] = {7, 7, 7, 7, 7};
  float* ins[] = {in};
  float* outs[] = {out0, out1};
  // Only output 0 has an input to delay. Output 1 must be zeroed, replacing the 7s.
  plug.HostProcess(ins, 1, outs, 2, 5);
  EXPECT_EQ(std::vector<float>(out0, out0 + 5), (std::vector<float>{0, 0, 0, 1, 2}));
  EXPECT_EQ(std::vector<float>(out1, out1 + 5), (std::vector<float>{0, 0, 0, 0, 0}));
}

TEST(CoreProcessor, BypassWithoutLatencyCopies)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig(0, 0, "1-2"));
  plug.HostReset(48000.0, 4);
  plug.CreateLatencyDelayLine();
  plug.SetBypassed(true);
  double in[3] = {1, 2, 3};
  double out0[3] = {9, 9, 9}, out1[3] = {9, 9, 9};
  double* ins[] = {in};
  double* outs[] = {out0, out1};
  // With the latency never set, bypass copies input 0 straight to output 0 and zeroes output 1.
  plug.HostProcess(ins, 1, outs, 2, 3);
  EXPECT_EQ(std::vector<double>(out0, out0 + 3), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(std::vector<double>(out1, out1 + 3), (std::vector<double>{0, 0, 0}));
}

// A host block longer than the announced block size is processed in slices no longer than
// the scratch buffers, with the same result as one long block. (Under the address sanitizer
// any write past a scratch buffer fails the test.)
TEST(CoreProcessor, LongHostBlocksAreProcessedInSlices)
{
  const int n = 200;
  const std::vector<float> in = Ramp(n, 0.25f, 0.5f);

  StatefulPlug reference("1-2");
  // A block size of 256 exceeds the 200 frames, so the reference runs in one call and its output
  // is the standard for every variant below.
  reference.HostReset(48000.0, 256);
  std::vector<float> ref0(n), ref1(n);
  {
    std::vector<float> inCopy = in;
    float* ins[] = {inCopy.data()};
    float* outs[] = {ref0.data(), ref1.data()};
    reference.HostProcess(ins, 1, outs, 2, n);
  }
  EXPECT_EQ(reference.mLongestBlock, n);

  // 32-bit buffers go through the scratch buffers of 64 frames.
  StatefulPlug sliced("1-2");
  // 200 frames at a block size of 64 become calls of 64, 64, 64 and 8. The carried sample in
  // StatefulPlug links the slices, so the result must match the reference exactly.
  sliced.HostReset(48000.0, 64);
  std::vector<float> out0(n), out1(n);
  {
    std::vector<float> inCopy = in;
    float* ins[] = {inCopy.data()};
    float* outs[] = {out0.data(), out1.data()};
    sliced.HostProcess(ins, 1, outs, 2, n);
  }
  EXPECT_EQ(sliced.mLongestBlock, 64);
  EXPECT_EQ(out0, ref0);
  EXPECT_EQ(out1, ref1);

  // 64-bit buffers with an unconnected output: that channel lives in a scratch buffer too.
  StatefulPlug partly("1-2");
  // Only one host output is passed, so output 1 lives in scratch. The calls are 48 x 4 and then 8.
  partly.HostReset(48000.0, 48);
  std::vector<double> din(in.begin(), in.end()), dout(n);
  double* dins[] = {din.data()};
  double* douts[] = {dout.data()};
  partly.HostProcess(dins, 1, douts, 1, n);
  EXPECT_EQ(partly.mLongestBlock, 48);
  // Output 0 must still equal the reference once rounded to float.
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(static_cast<float>(dout[static_cast<size_t>(i)]), ref0[static_cast<size_t>(i)]);

  // Host buffers used in place are sliced at the block size too: the plug-in's own buffers
  // are sized by it.
  StatefulPlug inPlace("1-1");
  // In place, a block size of 16 gives 13 calls: 12 of 16 frames and one of 8.
  inPlace.HostReset(48000.0, 16);
  std::vector<double> ioBuf(in.begin(), in.end());
  double* ios[] = {ioBuf.data()};
  inPlace.HostProcess(ios, 1, ios, 1, n);
  EXPECT_EQ(inPlace.mLongestBlock, 16);
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(static_cast<float>(ioBuf[static_cast<size_t>(i)]), ref0[static_cast<size_t>(i)]);

  // Without any block size, host buffers used in place are processed whole.
  StatefulPlug unset("1-1");
  std::vector<double> io2(in.begin(), in.end());
  double* ios2[] = {io2.data()};
  unset.HostProcess(ios2, 1, ios2, 1, n);
  EXPECT_EQ(unset.mLongestBlock, n);

  // Bypass with latency over a long block in a 32-bit host, in place.
  TestWrapper bypass(InstanceInfo(), MakeTestConfig(0, 0, "1-1"));
  bypass.HostReset(48000.0, 16);
  bypass.CreateLatencyDelayLine();
  bypass.SetLatency(5);
  // Bypass with a latency of 5 across 13 slices of the same buffer, written in place.
  bypass.SetBypassed(true);
  std::vector<float> buf = in;
  float* io[] = {buf.data()};
  bypass.HostProcess(io, 1, io, 1, n);
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(buf[static_cast<size_t>(i)], i < 5 ? 0.0f : in[static_cast<size_t>(i - 5)]);

  // The accumulating path slices too.
  StatefulPlug acc("1-2");
  acc.HostReset(48000.0, 64);
  // The host buffers start at 1, so each result must be 1 plus the reference output.
  std::vector<float> a0(n, 1.0f), a1(n, 1.0f);
  {
    std::vector<float> inCopy = in;
    float* ins[] = {inCopy.data()};
    float* outs[] = {a0.data(), a1.data()};
    acc.HostProcessAccumulating(ins, 1, outs, 2, n);
  }
  for (int i = 0; i < n; ++i)
    EXPECT_EQ(a0[static_cast<size_t>(i)], 1.0f + ref0[static_cast<size_t>(i)]);
}

// An input that loses its host audio (the host drops from 2-2 to 1-2, or passes no buffer)
// must read silence, not the last samples converted into its scratch buffer.
TEST(CoreProcessor, InputsWithoutHostAudioReadSilence)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig(0, 0, "1-1 1-2 2-2"));
  plug.HostReset(48000.0, 8);
  std::vector<float> in0(8, 1.0f), in1(8, 5.0f), out0(8), out1(8);
  float* ins[] = {in0.data(), in1.data()};
  float* outs[] = {out0.data(), out1.data()};
  plug.HostProcess(ins, 2, outs, 2, 8);
  // Asserted because the rest of the test relies on the second input's scratch buffer now holding
  // 5s.
  ASSERT_EQ(out1, std::vector<float>(8, 5.0f));

  for (const bool bypassed : {false, true})
  {
    SCOPED_TRACE(bypassed ? "bypassed" : "processing");
    plug.SetBypassed(bypassed);
    std::fill(out1.begin(), out1.end(), 9.0f);
    // The host now gives one input for two. Output 1 must be zero and not the stale 5s, both when
    // processing and when bypassed.
    plug.HostProcess(ins, 1, outs, 2, 8);
    EXPECT_EQ(out0, std::vector<float>(8, 1.0f));
    EXPECT_EQ(out1, std::vector<float>(8, 0.0f));

    // Refill the second scratch buffer, then connect it without a buffer.
    plug.HostProcess(ins, 2, outs, 2, 8);
    std::vector<double> d0(8, 1.0), dout0(8), dout1(8, 9.0);
    double* dins[] = {d0.data(), nullptr};
    double* douts[] = {dout0.data(), dout1.data()};
    // A null pointer for the second input in the double path must also read as silence.
    plug.HostProcess(dins, 2, douts, 2, 8);
    EXPECT_EQ(dout1, std::vector<double>(8, 0.0));
  }
}

// Without HostReset there is no block size. Float host buffers then cannot pass through scratch,
// so ProcessBlock is never called and both outputs are zeroed, output 0 included.
TEST(CoreProcessor, WithoutABlockSizeScratchChannelsGiveSilence)
{
  StatefulPlug plug("1-2");
  float in[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  float out0[8], out1[8];
  std::fill(out0, out0 + 8, 3.0f);
  std::fill(out1, out1 + 8, 3.0f);
  float* ins[] = {in};
  float* outs[] = {out0, out1};
  plug.HostProcess(ins, 1, outs, 2, 8);
  EXPECT_EQ(plug.mLongestBlock, 0);
  EXPECT_EQ(std::vector<float>(out0, out0 + 8), std::vector<float>(8, 0.0f));
  EXPECT_EQ(std::vector<float>(out1, out1 + 8), std::vector<float>(8, 0.0f));
}

// A new block size resizes every scratch buffer in both directions to 32 zeroed samples. It then
// points each unconnected channel's data at the resized buffer.
TEST(CoreProcessor, BlockSizeResizesAndZeroesTheScratchBuffers)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig());
  plug.SetBlockSize(32);
  EXPECT_EQ(plug.GetBlockSize(), 32);
  for (int d = 0; d < kNumIODirections; ++d)
  {
    // Two channels per direction, the most the default configuration holds.
    for (int c = 0; c < 2; ++c)
    {
      const ChannelSlot* slot = plug.GetChannel(static_cast<EIODirection>(d), c);
      ASSERT_EQ(slot->mScratchBuf.GetSize(), 32);
      EXPECT_EQ(*std::max_element(slot->mScratchBuf.Get(), slot->mScratchBuf.Get() + 32), 0.0);
      // Unconnected channels point at their (moved) scratch buffers.
      EXPECT_EQ(plug.GetChannelData(static_cast<EIODirection>(d))[c], slot->mScratchBuf.Get());
    }
  }
}

} // namespace
} // namespace test
} // namespace plugkit
