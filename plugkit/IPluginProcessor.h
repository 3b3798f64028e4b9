#pragma once
// The audio side of every plug-in object: channel configurations, per-channel buffers,
// host buffer attachment, processing in double precision, bypass with latency compensation,
// sample rate, block size, latency, tail and the host's transport.
//
// A format wrapper, on the audio thread, per block: sets the connections when the host's
// layout changes, sets the block size when it changes, attaches the host's buffers, fills the
// transport and runs ProcessChannelBuffers (or BypassChannelBuffers while bypassed).
//
// A host block may be longer than the block size announced with SetBlockSize. It is then
// processed in slices no longer than the block size, so ProcessBlock never receives more frames
// than the buffers sized for it (the scratch buffers here, the plug-in's own) can hold. Nothing
// on the processing path allocates, locks or does I/O.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugkit/ChannelIOConfig.h"
#include "plugkit/HeapBuf.h"
#include "plugkit/IMidiMsg.h"
#include "plugkit/IPluginBase.h"
#include "plugkit/ITransportInfo.h"
#include "plugkit/LatencyDelayLine.h"
#include "plugkit/PluginConfig.h"
#include "plugkit/StringBuf.h"

namespace plugkit {

/** Element-wise conversions; a count of 0 or less does nothing. */
void CopyFloatToDouble(double* dest, const float* src, int count);
void CopyDoubleToFloat(float* dest, const double* src, int count);

/** One processor channel. */
struct ChannelSlot
{
  bool mConnected = false;
  /** This channel's entry in the direction's pointer array. */
  double** mData = nullptr;
  /** A 32-bit host buffer attached for this block: the source of an input, the destination of
   * an output. Null otherwise. */
  float* mIncomingData = nullptr;
  /** A 64-bit host buffer attached for this block and used in place; null otherwise. */
  double* mHostData = nullptr;
  TypedBuf<double> mScratchBuf{4096};
  StringBuf mLabel{nullptr, 0, 128};
  /** Frames of mIncomingData already converted into the scratch buffer at attachment. */
  int mPreconverted = 0;
};

class IPluginProcessor
{
public:
  static constexpr int kMaxChannelLabelLength = 32;
  /** The tail a plug-in reports when it may ring for longer than any fixed figure (feedback
   * up to 100%, long reverbs): hosts then keep processing it after its input falls silent.
   * Every format wrapper hands this same figure to its host. */
  static constexpr int kLongTailSize = 0xFFFFFF;

  IPluginProcessor(const PluginConfig& config, EPluginApi api);
  virtual ~IPluginProcessor();
  IPluginProcessor(const IPluginProcessor&) = delete;
  IPluginProcessor& operator=(const IPluginProcessor&) = delete;

  // --- Virtual operations, in table order.

  /** The plug-in's processing. The base copies input i to output i where there is one and
   * zeroes the other outputs. */
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames);
  /** MIDI thru: the base passes the message to SendMidiMsg. */
  virtual void ProcessMidiMsg(const IMidiMsg& msg);
  virtual void ProcessSysExMsg(const ISysExMsg& msg);
  /** Called by the wrappers after the sample rate or block size was set. */
  virtual void OnReset() {}
  virtual void OnActivate(bool active);
  /** Sends MIDI to the host; each format wrapper supplies it. */
  virtual bool SendMidiMsg(const IMidiMsg& msg) = 0;
  /** SendMidiMsg for every message in order, all of them even after a failure; true only
   * when every one succeeded. */
  virtual bool SendMidiMsgs(const IMidiMsg* msgs, int count);
  virtual bool SendSysExMsg(const ISysExMsg& msg);
  /** Inputs: one bus "Input", two buses "Main" then "Aux", else "Input %i" (bus index).
   * Outputs: one bus "Output", else "Output %i". */
  virtual void GetBusName(EIODirection dir, int busIdx, int nBuses, StringBuf& out) const;
  /** Stores the latency and resets the latency delay line to it. Wrappers override it to tell
   * their host (and call this). Allocates: not for the audio thread. */
  virtual void SetLatency(int samples);

  // --- Channel configurations

  /** Parses a channel I/O text such as "1-1 1-2 2-2": blank-separated configurations, each
   * inputs "-" outputs, each side "."-separated buses of a channel count or "*" (any number).
   * Appends to configs; returns the number of configurations parsed. Buses of 0 channels are
   * not stored. The maxima start at 0 and take the largest totals and bus counts. */
  static int ParseIOConfigString(const char* text, std::vector<ChannelIOConfig>& configs, int& maxNInputs,
                                 int& maxNOutputs, int& maxNInBuses, int& maxNOutBuses);

  /** True when a configuration has exactly these channel totals; a negative count matches any. */
  bool LegalIO(int nInputs, int nOutputs) const;
  /** Index of the first configuration whose buses match the lists exactly, or -1. */
  int FindIOConfig(const int* inputBusChans, int nInputBuses, const int* outputBusChans, int nOutputBuses) const;
  /** Largest number of buses in the direction over all configurations; configIdx (when given)
   * receives the last configuration with that many buses, -1 without configurations. */
  int GetMaxBusCount(EIODirection dir, int* configIdx = nullptr) const;
  /** -1 when a bus of the first configuration in that direction is a wildcard; otherwise the
   * largest channel count of that bus over all configurations; 0 without such a bus. */
  int GetMaxChannelsForBus(EIODirection dir, int busIdx) const;

  int NIOConfigs() const { return static_cast<int>(mIOConfigs.size()); }
  /** Null outside 0 .. NIOConfigs() - 1. */
  const ChannelIOConfig* GetIOConfig(int idx) const;
  /** Largest channel total and bus count of the direction, as parsed. */
  int MaxNChannels(EIODirection dir) const { return mMaxNChans[dir]; }
  int MaxNBuses(EIODirection dir) const { return mMaxNBuses[dir]; }

  int GetPluginType() const { return mPlugType; }
  bool IsInstrument() const { return mPlugType == kInstrument; }
  bool IsMidiEffect() const { return mPlugType == kMIDIEffect; }
  bool DoesMidiIn() const { return mDoesMidiIn; }
  bool DoesMidiOut() const { return mDoesMidiOut; }
  bool DoesMPE() const { return mDoesMPE; }
  /** "aumu" instrument, "aumi" MIDI effect, "aumf" effect with MIDI input, "aufx" otherwise. */
  int GetAUPluginType() const;

  // --- Channels and buffers (audio thread unless said otherwise)

  /** Number of channel records of the direction (its largest channel total). */
  int NChannels(EIODirection dir) const { return static_cast<int>(mChannels[dir].size()); }
  /** Channels first .. first + count - 1 that exist take the flag; an unconnected channel
   * points at its own scratch buffer. Processing hands the plug-in silence on every input that
   * has no host audio attached (unconnected, or connected without a buffer). */
  void SetChannelsConnected(EIODirection dir, int first, int count, bool connected);
  int CountConnectedChannels(EIODirection dir) const;
  bool IsChannelConnected(EIODirection dir, int chIdx) const;
  int NInChansConnected() const { return CountConnectedChannels(kInput); }
  int NOutChansConnected() const { return CountConnectedChannels(kOutput); }
  /** Inputs from the third on become unconnected, outputs from the third on connected. */
  void LimitToStereoIO();

  /** 64-bit host buffers, used in place: each connected channel in the range takes the next
   * buffer; unconnected channels consume none. A null array (or entry) leaves the channel
   * without a host buffer for the block: a silent input, an output written nowhere. */
  void AttachChannelBuffers(EIODirection dir, int first, int count, double** buffers);
  /** 32-bit host buffers: inputs are converted into the scratch buffers, outputs are converted
   * back after processing. */
  void AttachChannelBuffers(EIODirection dir, int first, int count, float** buffers, int nFrames);

  /** Runs ProcessBlock on the attached buffers and writes 32-bit outputs back. */
  void ProcessChannelBuffers(int nFrames);
  void ProcessChannelBuffers(double, int nFrames) { ProcessChannelBuffers(nFrames); }
  void ProcessChannelBuffers(float, int nFrames) { ProcessChannelBuffers(nFrames); }
  /** Like ProcessChannelBuffers, but 32-bit outputs are added to the host's buffers. */
  void ProcessChannelBuffersAccumulating(int nFrames);
  /** Passes inputs to outputs: through the latency delay line while there is a latency (the
   * outputs it does not cover are zeroed), else copied (outputs without input zeroed). */
  void BypassChannelBuffers(int nFrames);
  void BypassChannelBuffers(double, int nFrames) { BypassChannelBuffers(nFrames); }
  void BypassChannelBuffers(float, int nFrames) { BypassChannelBuffers(nFrames); }

  /** When changed, every scratch buffer becomes that many zeroed doubles. Allocates. */
  void SetBlockSize(int nFrames);
  void ZeroScratchBuffers();
  /** The channel's label is format filled with its index (+1 unless zeroBased), at most 32
   * characters. Nothing for a channel that does not exist. */
  void SetChannelLabel(EIODirection dir, int chIdx, const char* format, bool zeroBased = false);
  /** "" for a channel that does not exist. */
  const char* GetChannelLabel(EIODirection dir, int chIdx) const;
  /** Null for a channel that does not exist. */
  const ChannelSlot* GetChannel(EIODirection dir, int chIdx) const;
  /** The pointer array ProcessBlock receives for the direction. */
  double** GetChannelData(EIODirection dir) { return mChannelData[dir].data(); }

  /** Creates the bypass delay for nIn inputs and nOut outputs, replacing any previous one,
   * with the current latency. Allocates. */
  void CreateLatencyDelayLine(int nInputChans, int nOutputChans);
  /** The same for the channel records, when the plug-in has inputs at all. */
  void CreateLatencyDelayLine();
  const LatencyDelayLine* GetLatencyDelayLine() const { return mLatencyDelay.get(); }

  // --- State

  double GetSampleRate() const { return mSampleRate; }
  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  int GetLatency() const { return mLatency.load(std::memory_order_relaxed); }
  int GetTailSize() const { return mTailSize; }
  void SetTailSize(int samples) { mTailSize = samples; }
  bool GetRenderingOffline() const { return mRenderingOffline; }
  void SetRenderingOffline(bool offline) { mRenderingOffline = offline; }
  bool GetBypassed() const { return mBypassed.load(std::memory_order_relaxed); }
  void SetBypassed(bool bypassed) { mBypassed.store(bypassed, std::memory_order_relaxed); }

  const ITransportInfo& GetTransportInfo() const { return mTransportInfo; }
  void SetTransportInfo(const ITransportInfo& info)
  {
    mTransportInfo = info;
    mTempo.store(info.mTempo, std::memory_order_relaxed);
  }
  /** The tempo of the last block. Parameter handlers read it on the host's thread (AAX and VST2
   * automation) while the audio thread sets it, so it has an atomic copy of its own. */
  double GetTempo() const { return mTempo.load(std::memory_order_relaxed); }
  /** Sample rate x 60 / tempo; 0 when the tempo is 0 or below. */
  double GetSamplesPerBeat() const;

private:
  enum class EPass
  {
    kReplace,
    kAccumulate,
    kBypass,
  };

  void RunBlock(EPass pass, int nFrames);
  void BypassSlice(int nFrames);
  bool UsesScratch() const;
  void SilenceOutputs(EPass pass, int nFrames);
  void PointAtScratch(ChannelSlot& slot);
  void EndBlock();

  int32_t mPlugType;
  bool mDoesMidiIn;
  bool mDoesMidiOut;
  bool mDoesMPE;
  std::atomic<int32_t> mLatency;
  double mSampleRate = 48000.0;
  int32_t mBlockSize = 0;
  int32_t mTailSize = 0;
  bool mRenderingOffline = false;
  std::atomic<bool> mBypassed{false};
  std::vector<ChannelIOConfig> mIOConfigs;
  int mMaxNChans[kNumIODirections] = {0, 0};
  int mMaxNBuses[kNumIODirections] = {0, 0};
  std::vector<double*> mChannelData[kNumIODirections];
  std::vector<ChannelSlot> mChannels[kNumIODirections];
  /** Frames every scratch buffer holds (the block size, or 0 when an allocation failed). */
  int mScratchFrames = 0;
  std::unique_ptr<LatencyDelayLine> mLatencyDelay;
  ITransportInfo mTransportInfo;
  std::atomic<double> mTempo{ITransportInfo().mTempo};
};

} // namespace plugkit
