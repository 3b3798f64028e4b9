/*
 * Connects the VST3 audio-processor calls to the framework processor. It describes the audio and
 * event buses, checks and stores the process set-up, and on each block turns parameter changes,
 * transport, MIDI events and audio buffers into framework calls. SetupProcessing must run before
 * 64-bit processing, since it sizes the per-channel input copies that path slices by, and it also
 * sizes the MIDI output queue. Host audio buses map onto one flat channel list: the main input
 * comes first, the side chain starts at mMainInputChannels, and output buses follow one another.
 */
#include "plugkit/VST3/IPluginVST3ProcessorBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugkit/VST3/VST3Text.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace sv = Steinberg::Vst;

namespace plugkit {

namespace {

int CountSetBits(uint64_t bits)
{
  // Each turn clears the lowest set bit, so the loop runs once per set bit: 0b1011 takes three
  // turns and gives 3.
  int n = 0;
  for (; bits; bits &= bits - 1)
    ++n;
  return n;
}

std::vector<bool> ActiveFlags(sv::SingleComponentEffect& component, sv::BusDirection dir)
{
  std::vector<bool> flags;
  // One flag per audio bus in the given direction, in bus order; a missing bus counts as inactive.
  const int32_t n = component.getBusCount(sv::kAudio, dir);
  for (int32_t i = 0; i < n; ++i)
  {
    const sv::Bus* bus = component.getBus(sv::kAudio, dir, i);
    flags.push_back(bus && bus->isActive());
  }
  return flags;
}

void RestoreActiveFlags(sv::SingleComponentEffect& component, sv::BusDirection dir, const std::vector<bool>& flags)
{
  // Flags are restored by index, so buses beyond the saved count keep the flags they were made
  // with.
  for (size_t i = 0; i < flags.size(); ++i)
    if (sv::Bus* bus = component.getBus(sv::kAudio, dir, static_cast<int32_t>(i)))
      bus->setActive(flags[i]);
}

} // namespace

sv::SpeakerArrangement SpeakerArrangementForChannels(int n)
{
  // Any channel count not listed, including 0, gives an empty arrangement.
  switch (n)
  {
    case 1: return 0x80000;
    case 2: return 0x3;
    case 3: return 0x7;
    case 4: return 0xF00000;
    case 5: return 0x37;
    case 6: return 0x3F;
    case 7: return 0xF7;
    case 8: return 0x63F;
    case 9: return 0x7C000F00000ull;
    case 10: return 0x300063F;
    case 16: return 0x3FFC000F00000ull;
    default: return 0;
  }
}

sv::SpeakerArrangement SpeakerArrangementForBus(EIODirection dir, int busIdx, const ChannelIOConfig& config)
{
  return SpeakerArrangementForChannels(config.NChansOnBus(dir, busIdx));
}

IPluginVST3ProcessorBase::IPluginVST3ProcessorBase(const PluginConfig& config, IPluginAPIBase& plug)
    : IPluginProcessor(config, kAPIVST3), mPlug(plug)
{
  // Every channel starts connected until a block or a bus arrangement says otherwise.
  SetChannelsConnected(kInput, 0, NChannels(kInput), true);
  SetChannelsConnected(kOutput, 0, NChannels(kOutput), true);
  // This is where the side-chain channels start in the flat input list.
  mMainInputChannels = GetMaxChannelsForBus(kInput, 0);
  CreateLatencyDelayLine();
  // Zeroed so that ProcessTransport reads a defined context before the host has sent any.
  std::memset(&mProcessContext, 0, sizeof(mProcessContext));
}

IPluginVST3ProcessorBase::~IPluginVST3ProcessorBase() = default;

// --- Buses

void IPluginVST3ProcessorBase::AddAudioBuses(sv::SingleComponentEffect& component, const ChannelIOConfig& inputs,
                                             const ChannelIOConfig& outputs)
{
  sv::String128 name;
  StringBuf text;
  const int nIn = inputs.NBuses(kInput);
  for (int i = 0; i < nIn; ++i)
  {
    GetBusName(kInput, i, nIn, text);
    vst3::WidenBytes(name, text.Get(), 127);
    // The first bus is the main one and the only one active by default; the others are auxiliary
    // and start inactive.
    component.addAudioInput(name, SpeakerArrangementForBus(kInput, i, inputs), i == 0 ? sv::kMain : sv::kAux,
                            i == 0 ? sv::BusInfo::kDefaultActive : 0);
  }
  const int nOut = outputs.NBuses(kOutput);
  for (int i = 0; i < nOut; ++i)
  {
    GetBusName(kOutput, i, nOut, text);
    vst3::WidenBytes(name, text.Get(), 127);
    component.addAudioOutput(name, SpeakerArrangementForBus(kOutput, i, outputs), i == 0 ? sv::kMain : sv::kAux,
                             i == 0 ? sv::BusInfo::kDefaultActive : 0);
  }
}

void IPluginVST3ProcessorBase::SetupBuses(sv::SingleComponentEffect& component)
{
  int inCfg = -1;
  int outCfg = -1;
  // These calls fetch the indices of the configurations with the most buses in each direction, and
  // the buses are laid out from those.
  GetMaxBusCount(kInput, &inCfg);
  GetMaxBusCount(kOutput, &outCfg);
  const ChannelIOConfig* inputs = GetIOConfig(inCfg);
  const ChannelIOConfig* outputs = GetIOConfig(outCfg);
  if (inputs && outputs)
    AddAudioBuses(component, *inputs, *outputs);

  // A MIDI effect with no audio output still gets one, with an empty arrangement.
  if (IsMidiEffect() && (!outputs || outputs->NBuses(kOutput) == 0))
    component.addAudioOutput(STR16("Dummy Output"), 0, sv::kMain, 0);
  if (DoesMidiIn())
    component.addEventInput(STR16("MIDI Input"), 1);
  if (DoesMidiOut())
    component.addEventOutput(STR16("MIDI Output"), 1);
}

bool IPluginVST3ProcessorBase::SetBusArrangements(sv::SingleComponentEffect& component, sv::SpeakerArrangement* inputs,
                                                  int32_t numIns, sv::SpeakerArrangement* outputs, int32_t numOuts)
{
  // These two hosts get true with no change to buses or channels.
  if (mPlug.GetHost() == kHostArdour || mPlug.GetHost() == kHostMixbus)
    return true;

  // Channels are disconnected before the checks, so a refused arrangement still leaves them
  // disconnected until the next block connects them.
  SetChannelsConnected(kInput, 0, NChannels(kInput), false);
  SetChannelsConnected(kOutput, 0, NChannels(kOutput), false);

  if (numIns < 0 || numOuts < 0 || numIns > GetMaxBusCount(kInput) || numOuts > GetMaxBusCount(kOutput))
    return false;
  if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs))
    return false;

  int inChans[64];
  int outChans[64];
  // The channel-count arrays hold 64 entries, so more buses are refused.
  if (numIns > 64 || numOuts > 64)
    return false;
  // Each arrangement is a speaker bit mask, so its set bits give the bus's channel count.
  for (int i = 0; i < numIns; ++i)
    inChans[i] = CountSetBits(inputs[i]);
  for (int i = 0; i < numOuts; ++i)
    outChans[i] = CountSetBits(outputs[i]);

  // A configuration must match these per-bus channel counts; if none is found the call returns
  // false.
  const int cfgIdx = FindIOConfig(inChans, numIns, outChans, numOuts);
  const ChannelIOConfig* config = GetIOConfig(cfgIdx);
  if (!config)
    return false;

  // Event buses stay; the audio buses are made again for the configuration found. A host
  // need not activate a bus again after a new arrangement, so each keeps its active flag:
  // otherwise a bus activated first stays off and its buffers are never written.
  std::vector<bool> inputsActive = ActiveFlags(component, sv::kInput);
  std::vector<bool> outputsActive = ActiveFlags(component, sv::kOutput);
  component.getBusList(sv::kAudio, sv::kInput)->clear();
  component.getBusList(sv::kAudio, sv::kOutput)->clear();
  // Both directions are rebuilt from the one configuration found.
  AddAudioBuses(component, *config, *config);
  RestoreActiveFlags(component, sv::kInput, inputsActive);
  RestoreActiveFlags(component, sv::kOutput, outputsActive);
  return true;
}

// --- Set-up

bool IPluginVST3ProcessorBase::SetupProcessing(const sv::ProcessSetup& setup, sv::ProcessSetup& stored)
{
  if (setup.symbolicSampleSize != sv::kSample32 && setup.symbolicSampleSize != sv::kSample64)
    return false;
  // A rate that is no positive finite number would reach every filter design; a block of no
  // frames leaves nothing to size buffers by.
  if (!std::isfinite(setup.sampleRate) || setup.sampleRate <= 0.0 || setup.maxSamplesPerBlock <= 0)
    return false;

  // The set-up is stored only after every check passes; a refused set-up leaves the previous one
  // in place.
  stored = setup;
  SetSampleRate(setup.sampleRate);
  if (setup.maxSamplesPerBlock != GetBlockSize())
    SetBlockSize(setup.maxSamplesPerBlock);

  const int frames = setup.maxSamplesPerBlock;
  // Input copies are reallocated only when the block size or the input channel count changed, and
  // they then start silent.
  if (frames != mInputCopyFrames || static_cast<int>(mInputCopies.size()) != NChannels(kInput))
  {
    mInputCopies.assign(static_cast<size_t>(NChannels(kInput)), std::vector<double>(static_cast<size_t>(frames), 0.0));
    mInputCopyFrames = frames;
  }

  mMidiOutQueue.Resize(frames);
  // Every accepted set-up resets the plug-in.
  OnReset();
  return true;
}

// --- Processing

void IPluginVST3ProcessorBase::ProcessTransport(const sv::ProcessContext* context)
{
  // A block without a context reuses the last one received.
  if (context)
    mProcessContext = *context;
  const sv::ProcessContext& c = mProcessContext;
  ITransportInfo info;
  info.mTempo = c.tempo;
  info.mSamplePos =
      (c.state & sv::ProcessContext::kProjectTimeMusicValid) ? static_cast<double>(c.projectTimeSamples) : -1.0;
  info.mPPQPos = c.projectTimeMusic;
  info.mLastBar = c.barPositionMusic;
  info.mCycleStart = c.cycleStartMusic;
  info.mCycleEnd = c.cycleEndMusic;
  info.mNumerator = c.timeSigNumerator;
  info.mDenominator = c.timeSigDenominator;
  info.mIsPlaying = (c.state & sv::ProcessContext::kPlaying) != 0;
  info.mIsLooping = (c.state & sv::ProcessContext::kCycleActive) != 0;
  SetTransportInfo(info);
}

void IPluginVST3ProcessorBase::ProcessParameterChanges(sv::ProcessData& data)
{
  sv::IParameterChanges* changes = data.inputParameterChanges;
  if (!changes)
    return;
  const int32_t nQueues = changes->getParameterCount();
  for (int32_t q = 0; q < nQueues; ++q)
  {
    sv::IParamValueQueue* queue = changes->getParameterData(q);
    if (!queue)
      continue;
    const int32_t nPoints = queue->getPointCount();
    if (nPoints <= 0)
      continue;
    int32_t offset = 0;
    sv::ParamValue value = 0.0;
    // Only the last point reaches the plug-in: one change per parameter and block.
    if (queue->getPoint(nPoints - 1, offset, value) != Steinberg::kResultTrue)
      continue;
    // NaN and infinite values are dropped.
    if (!std::isfinite(value))
      continue;
    const sv::ParamID id = queue->getParameterId();
    // This is IPluginVST3BypassParameter::kId; values above 0.5 bypass.
    if (id == 0x10000)
    {
      SetBypassed(value > 0.5);
    }
    else if (static_cast<int64_t>(id) < mPlug.NParams())
    {
      // Ids below the parameter count are framework indices, as the controller assigned them, and
      // the point's sample offset goes with the value.
      mPlug.SetParameterFromHost(static_cast<int>(id), value, true, offset);
    }
    else if (id >= 65538)
    {
      // Ids from kFirstMidiParamId come in runs of 130 per channel. For example, id 65538 + 129
      // gives k = 129 on channel 0 (pitch bend), and 65538 + 130 gives controller 0 on channel 1.
      const uint32_t k = (id - 65538) % 130;
      const uint32_t channel = ((id - 65538) / 130) & 0x0F;
      IMidiMsg msg;
      msg.mOffset = offset;
      // The value is clamped to 0..1 before it is scaled to 7-bit data.
      const double v = std::min(1.0, std::max(0.0, value));
      if (k == 128)
      {
        msg.mStatus = static_cast<uint8_t>(0xD0 | channel);
        // Truncated: 1.0 gives 127 and 0.5 gives 63.
        msg.mData1 = static_cast<uint8_t>(v * 127.0);
      }
      else if (k == 129)
      {
        // Maps 0..1 onto the 14-bit bend around 8192: 0.5 gives 8192 (data 0 and 64), 0 gives 0,
        // and 1 gives 16384, which is clamped to 16383 (data 127 and 127).
        int bend = 8192 + static_cast<int>((2.0 * v - 1.0) * 8192.0);
        bend = std::min(16383, std::max(0, bend));
        msg.mStatus = static_cast<uint8_t>(0xE0 | channel);
        msg.mData1 = static_cast<uint8_t>(bend & 0x7F);
        msg.mData2 = static_cast<uint8_t>(bend >> 7);
      }
      else
      {
        msg.mStatus = static_cast<uint8_t>(0xB0 | channel);
        msg.mData1 = static_cast<uint8_t>(k);
        msg.mData2 = static_cast<uint8_t>(v * 127.0);
      }
      // Both the editor and the processor get the message.
      mPlug.QueueMidiMsgForUI(msg);
      ProcessMidiMsg(msg);
    }
  }
}

void IPluginVST3ProcessorBase::ProcessMidiIn(sv::IEventList* events)
{
  if (events)
  {
    const int32_t n = events->getEventCount();
    for (int32_t i = 0; i < n; ++i)
    {
      sv::Event event{};
      // Events the list cannot deliver are skipped.
      if (events->getEvent(i, event) != Steinberg::kResultOk)
        continue;
      IMidiMsg msg;
      msg.mOffset = event.sampleOffset;
      switch (event.type)
      {
        case sv::Event::kNoteOnEvent:
          // Channel and pitch are masked to their MIDI ranges; velocity is clamped to 0..1 and
          // scaled to 0..127.
          msg.mStatus = static_cast<uint8_t>(0x90 | (event.noteOn.channel & 0x0F));
          msg.mData1 = static_cast<uint8_t>(event.noteOn.pitch & 0x7F);
          msg.mData2 = static_cast<uint8_t>(std::min(1.0f, std::max(0.0f, event.noteOn.velocity)) * 127.0f);
          break;
        case sv::Event::kNoteOffEvent:
          // The note-off velocity is not carried over.
          msg.mStatus = static_cast<uint8_t>(0x80 | (event.noteOff.channel & 0x0F));
          msg.mData1 = static_cast<uint8_t>(event.noteOff.pitch & 0x7F);
          break;
        case sv::Event::kPolyPressureEvent:
          msg.mStatus = static_cast<uint8_t>(0xA0 | (event.polyPressure.channel & 0x0F));
          msg.mData1 = static_cast<uint8_t>(event.polyPressure.pitch & 0x7F);
          msg.mData2 = static_cast<uint8_t>(std::min(1.0f, std::max(0.0f, event.polyPressure.pressure)) * 127.0f);
          break;
        case sv::Event::kDataEvent:
          // System-exclusive data goes only to the sysex handler, not to the editor queue.
          ProcessSysExMsg(ISysExMsg(event.sampleOffset, event.data.bytes, static_cast<int>(event.data.size)));
          continue;
        // Other event types are dropped.
        default: continue;
      }
      ProcessMidiMsg(msg);
      mPlug.QueueMidiMsgForUI(msg);
    }
  }
  IMidiMsg fromEditor;
  // Messages the editor queued are processed after the host's events, even when the host sent no
  // list.
  while (mPlug.PopMidiMsgForProcessor(fromEditor))
    ProcessMidiMsg(fromEditor);
}

template <typename Sample>
void IPluginVST3ProcessorBase::AttachInputBus(Sample** buffers, int busChannels, int firstChannel, int nChannels,
                                              int nFrames)
{
  // Only as many channels are attached as both the bus and the remaining framework channels allow.
  const int n = std::min(busChannels, nChannels);
  for (int i = 0; i < n; ++i)
  {
    Sample* buffer = buffers ? buffers[i] : nullptr;
    // A channel the host gave no buffer for stays unconnected: it reads silence.
    SetChannelsConnected(kInput, firstChannel + i, 1, buffer != nullptr);
    if (!buffer)
      continue;
    // 32-bit buffers also take the frame count, while 64-bit ones are attached without it.
    if constexpr (std::is_same<Sample, float>::value)
      AttachChannelBuffers(kInput, firstChannel + i, 1, &buffer, nFrames);
    else
      AttachChannelBuffers(kInput, firstChannel + i, 1, &buffer);
  }
}

template <typename Sample>
void IPluginVST3ProcessorBase::AttachOutputBus(Sample** buffers, int busChannels, int firstChannel, int nChannels,
                                               bool active, int nFrames)
{
  const int n = std::min(busChannels, nChannels);
  for (int i = 0; i < n; ++i)
  {
    // An inactive bus leaves all its channels unconnected, so none of its buffers are attached for
    // writing.
    Sample* buffer = (active && buffers) ? buffers[i] : nullptr;
    SetChannelsConnected(kOutput, firstChannel + i, 1, buffer != nullptr);
    if (!buffer)
      continue;
    if constexpr (std::is_same<Sample, float>::value)
      AttachChannelBuffers(kOutput, firstChannel + i, 1, &buffer, nFrames);
    else
      AttachChannelBuffers(kOutput, firstChannel + i, 1, &buffer);
  }
}

void IPluginVST3ProcessorBase::ConnectInputs(sv::ProcessData& data, sv::SingleComponentEffect& component)
{
  // Every block starts with silent inputs: a block without host inputs never reads buffers a
  // host handed over in an earlier one.
  SetChannelsConnected(kInput, 0, NChannels(kInput), false);
  // With fewer than two input buses the side-chain state stays as it was.
  if (data.numInputs < 2 || !data.inputs)
    return;
  sv::Bus* sidechain = component.getBus(sv::kAudio, sv::kInput, 1);
  const bool active = sidechain && sidechain->isActive();
  if (!active && mSidechainActive)
  {
    // This runs once when the side chain turns off, so old side-chain samples do not stay in the
    // scratch buffers.
    ZeroScratchBuffers();
    mSidechainActive = false;
  }
  else if (active)
    mSidechainActive = true;
}

void IPluginVST3ProcessorBase::RunPass(int nFrames)
{
  // The bypass state is the one ProcessParameterChanges sets from the bypass parameter.
  if (GetBypassed())
    BypassChannelBuffers(nFrames);
  else
    ProcessChannelBuffers(nFrames);
}

void IPluginVST3ProcessorBase::ProcessAudio32(sv::ProcessData& data, sv::SingleComponentEffect& component)
{
  const int nFrames = data.numSamples;
  const int nIn = NChannels(kInput);
  const int nOut = NChannels(kOutput);
  ConnectInputs(data, component);
  if (data.numInputs > 0 && data.inputs)
  {
    AttachInputBus(data.inputs[0].channelBuffers32, data.inputs[0].numChannels, 0, nIn, nFrames);
    // The side chain is attached only while it is active and the main bus has channels to place it
    // after.
    if (data.numInputs >= 2 && mSidechainActive && mMainInputChannels > 0)
      AttachInputBus(data.inputs[1].channelBuffers32, data.inputs[1].numChannels, mMainInputChannels,
                     nIn - mMainInputChannels, nFrames);
  }
  int offset = 0;
  SetChannelsConnected(kOutput, 0, nOut, false);
  // Output buses fill the flat output list in order, and the loop stops once every framework
  // output channel has a place.
  for (int32_t j = 0; data.outputs && j < data.numOutputs && offset < nOut; ++j)
  {
    sv::Bus* bus = component.getBus(sv::kAudio, sv::kOutput, j);
    const int busChans = data.outputs[j].numChannels;
    AttachOutputBus(data.outputs[j].channelBuffers32, busChans, offset, nOut - offset, bus && bus->isActive(), nFrames);
    // A negative channel count moves the offset by nothing.
    offset += std::max(busChans, 0);
  }
  RunPass(nFrames);
}

void IPluginVST3ProcessorBase::ProcessAudio64(sv::ProcessData& data, sv::SingleComponentEffect& component)
{
  const int nFrames = data.numSamples;
  const int nIn = NChannels(kInput);
  const int nOut = NChannels(kOutput);
  // Nothing is processed until SetupProcessing has sized the input copies.
  if (mInputCopyFrames <= 0)
    return;
  ConnectInputs(data, component);

  // The host's inputs are copied slice by slice into our own buffers, which the plug-in may
  // then change freely; outputs are written in place.
  for (int start = 0; start < nFrames; start += mInputCopyFrames)
  {
    // Example: 1000 frames with 512-frame copies run as two passes, of 512 and 488 frames.
    const int n = std::min(mInputCopyFrames, nFrames - start);
    double* inPtrs[2][64] = {};
    int busFirst[2] = {0, mMainInputChannels};
    int busCount[2] = {0, 0};
    // The side-chain bus is read only while it is active.
    const int nBuses = (data.inputs && data.numInputs > 0) ? ((data.numInputs >= 2 && mSidechainActive) ? 2 : 1) : 0;
    for (int b = 0; b < nBuses; ++b)
    {
      const sv::AudioBusBuffers& bus = data.inputs[b];
      const int first = busFirst[b];
      if (first < 0)
        continue;
      // The count is bounded by the bus's channels, by the framework channels from its first one,
      // and by the 64 pointer slots.
      const int count = std::min({bus.numChannels, nIn - first, 64});
      busCount[b] = std::max(count, 0);
      for (int i = 0; i < busCount[b]; ++i)
      {
        const double* src = bus.channelBuffers64 ? bus.channelBuffers64[i] : nullptr;
        // A missing host buffer leaves its pointer null, so that channel stays unconnected.
        if (!src)
          continue;
        double* copy = mInputCopies[static_cast<size_t>(first + i)].data();
        std::memcpy(copy, src + start, static_cast<size_t>(n) * sizeof(double));
        inPtrs[b][i] = copy;
      }
    }
    SetChannelsConnected(kInput, 0, nIn, false);
    for (int b = 0; b < nBuses; ++b)
      AttachInputBus(inPtrs[b], busCount[b], busFirst[b], nIn - busFirst[b], n);

    int offset = 0;
    SetChannelsConnected(kOutput, 0, nOut, false);
    for (int32_t j = 0; data.outputs && j < data.numOutputs && offset < nOut; ++j)
    {
      sv::Bus* bus = component.getBus(sv::kAudio, sv::kOutput, j);
      const sv::AudioBusBuffers& buffers = data.outputs[j];
      double* outPtrs[64] = {};
      const int count = std::min({buffers.numChannels, nOut - offset, 64});
      for (int i = 0; i < count; ++i)
      {
        double* dest = buffers.channelBuffers64 ? buffers.channelBuffers64[i] : nullptr;
        // Output pointers are moved forward by the slice start, so each pass writes its own part
        // of the host buffer.
        outPtrs[i] = dest ? dest + start : nullptr;
      }
      AttachOutputBus(outPtrs, count, offset, nOut - offset, bus && bus->isActive(), n);
      offset += std::max(buffers.numChannels, 0);
    }
    RunPass(n);
  }
}

void IPluginVST3ProcessorBase::ProcessAudio(sv::ProcessData& data, const sv::ProcessSetup& setup,
                                            sv::SingleComponentEffect& component)
{
  // Blocks with no frames do nothing.
  if (data.numSamples <= 0)
    return;
  // The set-up's sample size picks the path; SetupProcessing accepts only these two sizes.
  if (setup.symbolicSampleSize == sv::kSample32)
    ProcessAudio32(data, component);
  else if (setup.symbolicSampleSize == sv::kSample64)
    ProcessAudio64(data, component);
}

void IPluginVST3ProcessorBase::ProcessMidiOut(sv::IEventList* outputEvents, int nFrames)
{
  // Every message not yet sent goes out in this block; statuses not handled below are dropped.
  if (!mMidiOutQueue.Empty() && outputEvents)
  {
    const int n = mMidiOutQueue.NUnsent();
    for (int i = 0; i < n; ++i)
    {
      const IMidiMsg& msg = mMidiOutQueue.Peek(i);
      sv::Event event{};
      event.sampleOffset = msg.mOffset;
      const int channel = msg.mStatus & 0x0F;
      bool send = true;
      switch (msg.mStatus & 0xF0)
      {
        case 0x90:
          event.type = sv::Event::kNoteOnEvent;
          event.noteOn.channel = static_cast<int16_t>(channel);
          event.noteOn.pitch = msg.mData1;
          event.noteOn.velocity = static_cast<float>(msg.mData2) / 127.0f;
          break;
        case 0x80:
          event.type = sv::Event::kNoteOffEvent;
          event.noteOff.channel = static_cast<int16_t>(channel);
          event.noteOff.pitch = msg.mData1;
          event.noteOff.velocity = static_cast<float>(msg.mData2) / 127.0f;
          break;
        case 0xA0:
        case 0xB0:
        case 0xC0:
        case 0xD0:
        case 0xE0:
        {
          event.type = sv::Event::kLegacyMIDICCOutEvent;
          auto& cc = event.midiCCOut;
          cc.channel = static_cast<int8_t>(channel);
          const int kind = msg.mStatus & 0xF0;
          // Poly pressure, program change, channel aftertouch and pitch bend get the controller
          // numbers 131, 130, 128 and 129.
          cc.controlNumber = kind == 0xA0 ? 131
              : kind == 0xB0              ? msg.mData1
              : kind == 0xC0              ? 130
              : kind == 0xD0              ? 128
                                          : 129;
          // A control change sends data 2 as its value, and the other kinds send data 1; poly
          // pressure, aftertouch and pitch bend also send data 2 as the second value.
          cc.value = static_cast<int8_t>(kind == 0xB0 ? msg.mData2 : msg.mData1);
          cc.value2 = static_cast<int8_t>((kind == 0xA0 || kind == 0xD0 || kind == 0xE0) ? msg.mData2 : 0);
          break;
        }
        default: send = false;
      }
      if (send)
        outputEvents->addEvent(event);
    }
    // Sent messages are consumed before EndBlock moves the queue on to the next block.
    mMidiOutQueue.Consume(n);
  }
  // This runs even when there is no output list.
  mMidiOutQueue.EndBlock(nFrames);

  SysExRecord record;
  // Sysex records are drained only while the host supplies an output list; otherwise they stay
  // queued.
  while (outputEvents && mPlug.PopSysExMsgForProcessor(record))
  {
    // One record at a time: the host copies each event as it is added.
    sv::Event event{};
    event.type = sv::Event::kDataEvent;
    event.sampleOffset = record.mOffset;
    event.data.type = sv::DataEvent::kMidiSysEx;
    event.data.size = static_cast<uint32_t>(record.mSize);
    event.data.bytes = record.mData;
    outputEvents->addEvent(event);
  }
}

bool IPluginVST3ProcessorBase::SendMidiMsg(const IMidiMsg& msg)
{
  // The message is always queued, and it leaves in the next ProcessMidiOut.
  mMidiOutQueue.Add(msg);
  return true;
}

} // namespace plugkit
