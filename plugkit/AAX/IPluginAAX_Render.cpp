// The render call: one host block of one instance through the processing frame.

#include <algorithm>
#include <cstring>

#include "plugkit/AAX/IPluginAAX.h"

namespace plugkit {

namespace {

constexpr double kTicksPerQuarter = 960000.0;

int ChannelsOfStem(uint32_t stemFormat) { return static_cast<int>(stemFormat & 0xFFFFu); }

} // namespace

void IPluginAAX::RenderAudio(AAX_SIPluginRenderInfo* info, ParamValuePair* const /*pairs*/[], int32_t /*count*/)
{
  ProcessRenderCall(info);
}

void IPluginAAX::FillTransportInfo()
{
  ITransportInfo t; // tempo 120, positions -1, 4/4, stopped, no loop
  if (const AAX_ITransport* transport = mHostTransport)
  {
    transport->GetTempo(&t.mTempo);
    transport->GetIsPlaying(&t.mIsPlaying);
    transport->GetMeter(&t.mNumerator, &t.mDenominator);
    int64_t ticks = 0;
    transport->GetTickPosition(&ticks);
    int64_t samplePos = 0;
    transport->GetSamplePosition(&samplePos);
    bool looping = false;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;
    transport->GetLoopRange(&looping, &loopStart, &loopEnd);
    t.mPPQPos = std::max(static_cast<double>(ticks) / kTicksPerQuarter, 0.0);
    t.mSamplePos = static_cast<double>(samplePos);
    t.mIsLooping = looping;
    t.mCycleStart = static_cast<double>(loopStart) / kTicksPerQuarter;
    t.mCycleEnd = static_cast<double>(loopEnd) / kTicksPerQuarter;
  }
  SetTransportInfo(t);
}

void IPluginAAX::ProcessRenderCall(AAX_SIPluginRenderInfo* info)
{
  if (!info || !info->bufferLength)
    return;
  const bool bypass = mBypassed.load(std::memory_order_acquire);

  uint32_t inStem = 0;
  uint32_t outStem = 0;
  const bool stemsKnown = mController && mController->GetInputStemFormat(&inStem) == AAX_SUCCESS &&
      mController->GetOutputStemFormat(&outStem) == AAX_SUCCESS;
  if (!stemsKnown)
  {
    // Without the channel layout nothing can be processed; the host's outputs must not keep
    // the previous block. The channels of the last layout it gave, or at least the first one,
    // which every layout has.
    SilenceHostOutputs(info, 0, std::max(mLastHostOutputs, 1));
    return;
  }
  // The host may announce more channels than the frame has: those stay outside it.
  const int hostIn = ChannelsOfStem(inStem);
  const int hostOut = ChannelsOfStem(outStem);
  mLastHostOutputs = hostOut;
  const int nIn = std::min(hostIn, NChannels(kInput));
  const int nOut = std::min(hostOut, NChannels(kOutput));

  if (DoesMidiIn() && info->midiIn)
  {
    if (const AAX_CMidiStream* stream = info->midiIn->GetNodeBuffer())
    {
      for (uint32_t i = 0; stream->packets && i < stream->packetCount; ++i)
      {
        const AAX_CMidiPacket& packet = stream->packets[i];
        const IMidiMsg msg(static_cast<int>(packet.timestamp), packet.data[0], packet.data[1], packet.data[2]);
        ProcessMidiMsg(msg);
        QueueMidiMsgForUI(msg);
      }
    }
  }

  mHostTransport = info->transport;

  // A host block longer than the prepared block size is processed in slices of it by the
  // frame: nothing here resizes, resets or waits.
  const int nFrames = *info->bufferLength;
  if (nFrames <= 0)
    return;

  if (!IsInstrument())
  {
    SetChannelsConnected(kInput, 0, nIn, true);
    SetChannelsConnected(kInput, nIn, NChannels(kInput) - nIn, false);
    const int sideChain = info->sideChainChannel ? *info->sideChainChannel : 0;
    if (GetMaxBusCount(kInput) > 1 && sideChain > 0 && sideChain < hostIn && mMainInputChannels < NChannels(kInput))
    {
      SetChannelsConnected(kInput, mMainInputChannels, 1, true);
      AttachChannelBuffers(kInput, 0, nIn, info->inputs, nFrames);
      AttachChannelBuffers(kInput, mMainInputChannels, 1, info->inputs + sideChain, nFrames);
    }
    else
    {
      AttachChannelBuffers(kInput, 0, nIn, info->inputs, nFrames);
    }
  }

  SetChannelsConnected(kOutput, 0, NChannels(kOutput), true);
  if (GetMaxBusCount(kOutput) == 1)
    SetChannelsConnected(kOutput, nOut, NChannels(kOutput) - nOut, false);
  AttachChannelBuffers(kOutput, 0, NChannels(kOutput), info->outputs, nFrames);

  if (bypass)
  {
    BypassChannelBuffers(0.0f, nFrames);
  }
  else
  {
    FillTransportInfo();
    IMidiMsg msg;
    while (PopMidiMsgForProcessor(msg))
      ProcessMidiMsg(msg);
    ProcessChannelBuffers(0.0f, nFrames);
  }

  // Host outputs beyond the frame's channels carry silence, never stale memory.
  SilenceHostOutputs(info, nOut, hostOut);

  if (DoesMidiOut() && info->midiOut)
    PostMidiOut(info->midiOut);
}

void IPluginAAX::SilenceHostOutputs(const AAX_SIPluginRenderInfo* info, int first, int end)
{
  const int nFrames = info->bufferLength ? *info->bufferLength : 0;
  if (!info->outputs || nFrames <= 0)
    return;
  for (int c = first; c < end; ++c)
  {
    if (info->outputs[c])
      std::memset(info->outputs[c], 0, sizeof(float) * static_cast<size_t>(nFrames));
  }
}

void IPluginAAX::PostMidiOut(AAX_IMIDINode* node)
{
  for (int i = 0; i < mMidiOutQueue.NUnsent(); ++i)
  {
    const IMidiMsg& msg = mMidiOutQueue.Peek(i);
    AAX_CMidiPacket packet{};
    packet.timestamp = static_cast<uint32_t>(msg.mOffset);
    packet.length = 3;
    packet.data[0] = msg.mStatus;
    packet.data[1] = msg.mData1;
    packet.data[2] = msg.mData2;
    packet.immediate = 1;
    node->PostMIDIPacket(&packet);
  }
  mMidiOutQueue.Clear();

  SysExRecord sysex;
  while (PopSysExMsgForProcessor(sysex))
  {
    const int size = std::clamp(sysex.mSize, 0, static_cast<int>(sizeof(sysex.mData)));
    for (int pos = 0; pos < size; pos += 4)
    {
      AAX_CMidiPacket packet{};
      packet.timestamp = static_cast<uint32_t>(sysex.mOffset);
      packet.immediate = 1;
      const int n = std::min(4, size - pos);
      std::memcpy(packet.data, sysex.mData + pos, static_cast<size_t>(n));
      packet.length = static_cast<uint32_t>(n);
      node->PostMIDIPacket(&packet);
    }
  }
}

} // namespace plugkit
