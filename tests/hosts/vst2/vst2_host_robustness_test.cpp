// What a VST2 host may do that the plug-in must survive: exceptions inside any entry it calls,
// null output arrays and channels (the outputs given still written), missing inputs (heard as
// silence), pin-property records it never cleared, and automation from two threads at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "plugkit/ManualTimer.h"
#include "plugkit/Timer.h"
#include "plugkit/VST2/IPluginVST2.h"
#include "plugkit/VST2/VST2Entry.h"
#include "tests/hosts/common/TestSignals.h"
#include "tests/hosts/vst2/Vst2TestSupport.h"

namespace vst2host {
namespace {

// A module that does not load fails these tests as it fails the others.
using Vst2Robustness = Vst2ModuleTest;

// --- Exceptions

std::atomic<bool> gThrowOnSave{false};

/** A plug-in on the wrapper whose handlers throw, as a product's may when memory runs out. */
class Thrower : public plugkit::IPluginVST2
{
public:
  explicit Thrower(const plugkit::InstanceInfo& info) : IPluginVST2(info, SmallPluginConfig("Thrower"))
  {
    GetParam(0)->InitDouble("Gain", 0.5, 0.0, 1.0, 0.01);
  }
  using IPluginVST2::OnParamChange;
  void OnParamChange(int) override { throw std::runtime_error("handler"); }
  bool OnKeyDown(const plugkit::IKeyPress&) override { throw std::bad_alloc(); }
  void ProcessBlock(double**, double**, int) override { throw std::bad_alloc(); }
  bool SerializeState(plugkit::IStateChunk& chunk) const override
  {
    if (gThrowOnSave.load())
      throw std::bad_alloc();
    return IPluginVST2::SerializeState(chunk);
  }
};

vst2::AEffect* MakeThrower(vst2::audioMasterCallback audioMaster)
{
  return plugkit::CreateVST2Effect(
      audioMaster, [](const plugkit::InstanceInfo& info) -> plugkit::IPluginVST2* { return new Thrower(info); });
}

TEST_F(Vst2Robustness, NoExceptionReachesTheHost)
{
  // The creation: a product constructor that throws, and one whose finishing throws.
  vst2::AEffect* none = nullptr;
  EXPECT_NO_THROW(none = plugkit::CreateVST2Effect(
                      nullptr, [](const plugkit::InstanceInfo&) -> plugkit::IPluginVST2* { throw std::bad_alloc(); }));
  EXPECT_EQ(none, nullptr);
  gThrowOnSave = true;
  EXPECT_NO_THROW(none = MakeThrower(nullptr));
  gThrowOnSave = false;
  EXPECT_EQ(none, nullptr) << "the half-made plug-in is deleted again";

  Vst2Host host(&MakeThrower);
  ASSERT_NE(host.Effect(), nullptr);
  vst2::AEffect* e = host.Effect();
  intptr_t result = -1;
  // The dispatcher answers 0, every opcode's failure.
  EXPECT_NO_THROW(result = host.Dispatch(vst2::effEditKeyDown, 'a', 0, nullptr, 0.f));
  EXPECT_EQ(result, 0);
  char text[] = "0.25";
  EXPECT_NO_THROW(result = host.Dispatch(vst2::effString2Parameter, 0, 0, text));
  EXPECT_EQ(result, 0);
  gThrowOnSave = true;
  void* chunk = nullptr;
  EXPECT_NO_THROW(result = host.Dispatch(vst2::effGetChunk, 1, 0, &chunk));
  gThrowOnSave = false;
  EXPECT_EQ(result, 0);

  // The parameter and processing callbacks end quietly.
  EXPECT_NO_THROW(e->setParameter(e, 0, 0.75f));
  float value = -1.f;
  EXPECT_NO_THROW(value = e->getParameter(e, 0));
  EXPECT_FLOAT_EQ(value, 0.75f) << "the value was stored before the handler threw";
  std::vector<float> in(64, 0.1f), out(64, 0.f);
  float* ins[1] = {in.data()};
  float* outs[1] = {out.data()};
  EXPECT_NO_THROW(e->processReplacing(e, ins, outs, 64));
  EXPECT_NO_THROW(e->process(e, ins, outs, 64));
  std::vector<double> din(64, 0.1), dout(64, 0.0);
  double* dins[1] = {din.data()};
  double* douts[1] = {dout.data()};
  EXPECT_NO_THROW(e->processDoubleReplacing(e, dins, douts, 64));
}

// --- Buffers

constexpr float kUntouched = 7.f;

struct Buffers
{
  std::vector<float> in0 = std::vector<float>(64, 0.1f), in1 = std::vector<float>(64, 0.1f);
  std::vector<float> out0 = std::vector<float>(64, kUntouched), out1 = std::vector<float>(64, kUntouched);
  float* ins[2] = {in0.data(), in1.data()};
  float* outs[2] = {out0.data(), out1.data()};
  bool Untouched(int channel) const
  {
    for (float v : channel == 0 ? out0 : out1)
      if (v != kUntouched)
        return false;
    return true;
  }
  bool OutputsUntouched() const { return Untouched(0) && Untouched(1); }
};

// Without an output array there is nothing to write: the block is not processed. With an
// output channel null the other is written. Neither writes an earlier block's buffers instead.
TEST_F(Vst2Robustness, NullOutputsWriteOnlyTheBuffersTheHostGives)
{
  Vst2Host host;
  host.OpenAndStart();
  vst2::AEffect* e = host.Effect();
  Buffers first;
  e->processReplacing(e, first.ins, first.outs, 64);
  ASSERT_FALSE(first.OutputsUntouched()) << "a whole block is processed";
  // What the first block wrote stays as it is from here on.
  std::fill(first.out0.begin(), first.out0.end(), kUntouched);
  std::fill(first.out1.begin(), first.out1.end(), kUntouched);

  struct Case
  {
    const char* what;
    bool nullOuts;
    int nullOutChannel;
  };
  const Case cases[] = {
      {"null output array", true, -1}, {"null output channel 0", false, 0}, {"null output channel 1", false, 1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Buffers now;
    if (c.nullOutChannel >= 0)
      now.outs[c.nullOutChannel] = nullptr;
    float** outs = c.nullOuts ? nullptr : now.outs;
    e->processReplacing(e, now.ins, outs, 64);
    e->process(e, now.ins, outs, 64);
    if (c.nullOuts)
      EXPECT_TRUE(now.OutputsUntouched());
    else
      EXPECT_FALSE(now.Untouched(1 - c.nullOutChannel)) << "the given output was not written";
    EXPECT_TRUE(first.OutputsUntouched()) << "an earlier block's buffers were written";

    std::vector<double> d0(64, kUntouched), d1(64, kUntouched);
    double* dins[2] = {d0.data(), d0.data()};
    double* douts[2] = {d1.data(), d1.data()};
    if (c.nullOutChannel >= 0)
      douts[c.nullOutChannel] = nullptr;
    e->processDoubleReplacing(e, dins, c.nullOuts ? nullptr : douts, 64);
    const bool untouched = std::all_of(d1.begin(), d1.end(), [](double v) { return v == kUntouched; });
    EXPECT_EQ(untouched, c.nullOuts);
    EXPECT_TRUE(first.OutputsUntouched()) << "an earlier block's buffers were written";
  }
  // A whole block afterwards is processed again.
  Buffers last;
  e->processReplacing(e, last.ins, last.outs, 64);
  EXPECT_FALSE(last.OutputsUntouched());
}

/** Which inputs a host leaves out: the whole array, or single channels. */
struct MissingInputs
{
  const char* what;
  bool array;
  bool channel[2];
};

constexpr int kFrames = 512;

/** One block through processReplacing or processDoubleReplacing. The inputs the host gives
 * carry the test signal when signal is set, else silence; the outputs hold NaN before, the
 * host's stale memory. */
template <typename Sample>
std::vector<Sample> ReplaceBlock(vst2::AEffect* e, const MissingInputs& missing, bool signal)
{
  std::vector<Sample> in[2], out[2];
  Sample* ins[2];
  Sample* outs[2];
  for (int c = 0; c < 2; ++c)
  {
    in[c].resize(kFrames);
    for (int i = 0; i < kFrames; ++i)
      in[c][static_cast<size_t>(i)] = signal ? static_cast<Sample>(hosttest::TestSignal(i)) : Sample(0);
    out[c].assign(kFrames, std::numeric_limits<Sample>::quiet_NaN());
    ins[c] = missing.channel[c] ? nullptr : in[c].data();
    outs[c] = out[c].data();
  }
  if constexpr (std::is_same_v<Sample, double>)
    e->processDoubleReplacing(e, missing.array ? nullptr : ins, outs, kFrames);
  else
    e->processReplacing(e, missing.array ? nullptr : ins, outs, kFrames);
  out[0].insert(out[0].end(), out[1].begin(), out[1].end());
  return out[0];
}

/** The played block's tail reaches above this. */
constexpr double kAudible = 1e-3;
/** Two instances never agree exactly: the chain's noise floor is seeded per instance. */
constexpr double kSameSound = 1e-2;

/** The largest difference between two blocks; infinite where either holds a sample that is
 * not finite (memory the plug-in never wrote), or where their lengths differ. */
template <typename Sample>
double MaxDifference(const std::vector<Sample>& a, const std::vector<Sample>& b)
{
  if (a.size() != b.size())
    return std::numeric_limits<double>::infinity();
  double largest = 0.0;
  for (size_t i = 0; i < a.size(); ++i)
  {
    const double d = std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i]));
    if (!std::isfinite(d))
      return std::numeric_limits<double>::infinity();
    largest = std::max(largest, d);
  }
  return largest;
}

// An output left partly stale fails the comparison wherever its NaN or infinity sits, also
// with matching samples after it.
TEST(Vst2RobustnessHelpers, MaxDifferenceFailsOnAnyNonFiniteSample)
{
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const std::vector<float> written = {0.1f, -0.2f, 0.3f, 0.4f};
  EXPECT_LT(MaxDifference(written, written), kSameSound);
  const struct
  {
    const char* what;
    std::vector<float> block;
  } stale[] = {{"first sample", {kNaN, -0.2f, 0.3f, 0.4f}},
               {"first half", {kNaN, kNaN, 0.3f, 0.4f}},
               {"last sample", {0.1f, -0.2f, 0.3f, kNaN}},
               {"infinity", {0.1f, kInf, 0.3f, 0.4f}},
               {"cut short", {0.1f, -0.2f}}};
  for (const auto& c : stale)
  {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(MaxDifference(c.block, written) < kSameSound);
    EXPECT_FALSE(MaxDifference(written, c.block) < kSameSound);
  }
}

/** A missing input sounds as a silent one: the same blocks through two instances, one given
 * zeroed inputs in place of the missing ones, write the same outputs. */
template <typename Sample>
void CheckMissingInputsAreSilence(const MissingInputs& missing)
{
  const MissingInputs none = {"none", false, {false, false}};
  Vst2Host host, silent;
  host.OpenAndStart();
  silent.OpenAndStart();
  vst2::AEffect* e = host.Effect();
  vst2::AEffect* s = silent.Effect();
  // Nothing played yet (a NaN the host left fails the comparison).
  EXPECT_LT(MaxDifference(ReplaceBlock<Sample>(e, missing, false), ReplaceBlock<Sample>(s, none, false)), kSameSound)
      << "the host's memory was left in the output";

  ReplaceBlock<Sample>(e, none, true);
  ReplaceBlock<Sample>(s, none, true);
  // After a played block: its tail, written over the host's memory.
  const std::vector<Sample> tail = ReplaceBlock<Sample>(e, missing, false);
  EXPECT_LT(MaxDifference(tail, ReplaceBlock<Sample>(s, none, false)), kSameSound)
      << "the host's memory was left in the output";
  int audible = 0;
  for (Sample v : tail)
    audible += std::fabs(static_cast<double>(v)) >= kAudible ? 1 : 0;
  EXPECT_GT(audible, 0) << "the effect's tail";
}

// Some hosts pass null for inputs with nothing connected. The plug-in hears silence there and
// still writes every output (the effect's tail, then silence): a host plays whatever its
// buffers held otherwise.
TEST_F(Vst2Robustness, MissingInputsAreSilenceAndEveryOutputIsWritten)
{
  const MissingInputs cases[] = {{"null input array", true, {false, false}},
                                 {"null input channel 0", false, {true, false}},
                                 {"null input channel 1", false, {false, true}},
                                 {"both input channels null", false, {true, true}}};
  for (const MissingInputs& missing : cases)
  {
    SCOPED_TRACE(missing.what);
    {
      SCOPED_TRACE("processReplacing");
      CheckMissingInputsAreSilence<float>(missing);
    }
    {
      SCOPED_TRACE("processDoubleReplacing");
      CheckMissingInputsAreSilence<double>(missing);
    }
  }

  // The accumulating callback adds the tail to what the outputs hold.
  Vst2Host host;
  host.OpenAndStart();
  vst2::AEffect* e = host.Effect();
  ReplaceBlock<float>(e, {"none", false, {false, false}}, true);
  std::vector<float> out0(kFrames, 0.f), out1(kFrames, 0.f);
  float* outs[2] = {out0.data(), out1.data()};
  e->process(e, nullptr, outs, kFrames);
  int audible = 0;
  for (float v : out0)
    audible += std::fabs(v) >= kAudible ? 1 : 0;
  EXPECT_GT(audible, 0) << "the tail added to the outputs";
}

// --- Null output channels

enum class Callback
{
  kReplace,
  kReplaceDouble,
  kAccumulate,
};

/** One block of the test signal from frame start on through callback. The outputs hold fill
 * before (NaN for the replacing callbacks: the host's stale memory); the output channel
 * nullOutput, if any, is left out. Returns what both outputs hold after. */
template <typename Sample>
std::array<std::vector<Sample>, 2> PlayBlock(vst2::AEffect* e, Callback callback, int nullOutput, Sample fill,
                                             long start)
{
  std::vector<Sample> in[2];
  std::array<std::vector<Sample>, 2> out;
  Sample* ins[2];
  Sample* outs[2];
  for (int c = 0; c < 2; ++c)
  {
    in[c].resize(kFrames);
    for (int i = 0; i < kFrames; ++i)
      in[c][static_cast<size_t>(i)] = static_cast<Sample>(hosttest::TestSignal(start + i));
    out[c].assign(kFrames, fill);
    ins[c] = in[c].data();
    outs[c] = c == nullOutput ? nullptr : out[c].data();
  }
  if constexpr (std::is_same_v<Sample, double>)
    e->processDoubleReplacing(e, ins, outs, kFrames);
  else if (callback == Callback::kAccumulate)
    e->process(e, ins, outs, kFrames);
  else
    e->processReplacing(e, ins, outs, kFrames);
  return out;
}

/** Blocks through a plug-in given one output channel null and through one given both: the
 * other channel holds what the fully connected one writes there, block after block. */
template <typename Sample>
void CheckOutputBesideNullChannel(Callback callback, int nullOutput, Sample fill)
{
  Vst2Host host, reference;
  host.OpenAndStart();
  reference.OpenAndStart();
  const size_t given = nullOutput == 0 ? 1 : 0;
  // What the effect's output is measured from: the accumulating callback adds it to the fill.
  const Sample before = callback == Callback::kAccumulate ? fill : Sample(0);
  double loudest = 0.0;
  for (long block = 0; block < 3; ++block)
  {
    SCOPED_TRACE(block);
    const long start = block * kFrames;
    const std::vector<Sample> out = PlayBlock<Sample>(host.Effect(), callback, nullOutput, fill, start)[given];
    const std::vector<Sample> ref = PlayBlock<Sample>(reference.Effect(), callback, -1, fill, start)[given];
    EXPECT_LT(MaxDifference(out, ref), kSameSound) << "the host's memory was left in the output";
    loudest = std::max(loudest, MaxDifference(ref, std::vector<Sample>(ref.size(), before)));
  }
  // Else a stale output could not be told from a written one.
  EXPECT_GT(loudest, 10 * kSameSound) << "the effect's output";
}

// A host may leave an output channel it does not use null. The plug-in processes that channel
// into scratch and writes every output it is given, as with all of them connected.
TEST_F(Vst2Robustness, OutputsBesideANullChannelAreWrittenAsWithAllConnected)
{
  for (int nullOutput = 0; nullOutput < 2; ++nullOutput)
  {
    SCOPED_TRACE(nullOutput == 0 ? "null output channel 0" : "null output channel 1");
    {
      SCOPED_TRACE("processReplacing");
      CheckOutputBesideNullChannel<float>(Callback::kReplace, nullOutput, std::numeric_limits<float>::quiet_NaN());
    }
    {
      SCOPED_TRACE("processDoubleReplacing");
      CheckOutputBesideNullChannel<double>(Callback::kReplaceDouble, nullOutput,
                                           std::numeric_limits<double>::quiet_NaN());
    }
    {
      // The accumulating callback adds to what the host's buffers hold, which NaN would hide.
      SCOPED_TRACE("process");
      CheckOutputBesideNullChannel<float>(Callback::kAccumulate, nullOutput, 0.25f);
    }
  }
}

// --- Pins

TEST_F(Vst2Robustness, PinPropertiesFillEveryFieldTheHostReads)
{
  Vst2Host host;
  host.OpenAndStart();
  struct Pin
  {
    int32_t opcode;
    int index;
    const char* label;
    const char* shortLabel;
    int32_t flags;
    int32_t arrangement;
  };
  const Pin pins[] = {
      {vst2::effGetInputProperties, 0, "Input 1", "Input 1", vst2::kVstPinIsActive | vst2::kVstPinIsStereo,
       vst2::kSpeakerArrStereo},
      {vst2::effGetInputProperties, 1, "Input 2", "Input 2", vst2::kVstPinIsActive, vst2::kSpeakerArrMono},
      {vst2::effGetOutputProperties, 0, "Output 1", "Output ", vst2::kVstPinIsActive | vst2::kVstPinIsStereo,
       vst2::kSpeakerArrStereo},
      {vst2::effGetOutputProperties, 1, "Output 2", "Output ", vst2::kVstPinIsActive, vst2::kSpeakerArrMono},
  };
  for (const Pin& pin : pins)
  {
    SCOPED_TRACE(pin.label);
    // A host that does not clear the record first.
    vst2::VstPinProperties props;
    std::memset(&props, 0xA5, sizeof(props));
    ASSERT_EQ(host.Dispatch(pin.opcode, pin.index, 0, &props), 1);
    EXPECT_STREQ(props.label, pin.label);
    EXPECT_STREQ(props.shortLabel, pin.shortLabel);
    EXPECT_EQ(props.flags, pin.flags);
    EXPECT_EQ(props.arrangementType, pin.arrangement);
  }
}

// --- Threads

// The host automates on its audio thread while its UI thread sets a typed value: both reach
// the editor's parameter queue at once, while the idle tick drains it on a third thread (here
// fired without pause, so the queue keeps room and every push writes a slot).
TEST_F(Vst2Robustness, ParameterAndTypedValueThreadStress)
{
  plugkit::Timer::SetFactory(&plugkit::ManualTimer::Make);
  Vst2Host host;
  plugkit::Timer::SetFactory(nullptr);
  host.OpenAndStart();
  vst2::AEffect* e = host.Effect();
  // Natively the plug-in's idle timer is the manual one; a module with its own runtime keeps a
  // real timer, which drains the queue all the same.
  auto* timer = dynamic_cast<plugkit::ManualTimer*>(static_cast<plugkit::IPluginVST2*>(e->object)->GetIdleTimer());
  constexpr int kRounds = 6000;
  std::atomic<int> producing{2};
  std::thread audio([e, &producing] {
    for (int i = 0; i < kRounds; ++i)
      e->setParameter(e, kMixerGain, static_cast<float>(i % 100) / 100.f);
    e->setParameter(e, kMixerGain, 0.25f);
    --producing;
  });
  std::thread ui([&host, &producing] {
    for (int i = 0; i < kRounds; ++i)
    {
      char text[16];
      std::snprintf(text, sizeof(text), "%d", 20 + i % 1000);
      host.Dispatch(vst2::effString2Parameter, kDelayTimeLeft, 0, text);
    }
    char last[] = "500";
    host.Dispatch(vst2::effString2Parameter, kDelayTimeLeft, 0, last);
    --producing;
  });
  std::thread idle([timer, &producing] {
    while (producing.load() > 0)
    {
      if (timer)
        timer->Fire();
      std::this_thread::yield();
    }
  });
  audio.join();
  ui.join();
  idle.join();
  EXPECT_FLOAT_EQ(e->getParameter(e, kMixerGain), 0.25f);
  intptr_t result = 0;
  EXPECT_EQ(AskText(host, vst2::effGetParamDisplay, kDelayTimeLeft, 8, &result), "500");
}

} // namespace
} // namespace vst2host
