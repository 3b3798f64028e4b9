/*
 * Turns the channel-configuration text into a list of ChannelIOConfig entries and runs audio
 * blocks through per-channel slots. Each slot's mData points at its own entry in mChannelData, the
 * pointer arrays handed to ProcessBlock, so repointing a slot changes what the plug-in reads or
 * writes. The usual order of calls is: SetBlockSize sizes the scratch buffers,
 * AttachChannelBuffers stores the host's double or float buffers for a block, and one of the three
 * Process/Bypass entry points runs RunBlock. RunBlock cuts the block into slices, converts float
 * audio through scratch, and EndBlock resets the pointers afterwards.
 */
#include "plugkit/IPluginProcessor.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "plugkit/Trace.h"

namespace plugkit {

void CopyFloatToDouble(double* dest, const float* src, int count)
{
  for (int i = 0; i < count; ++i)
    dest[i] = static_cast<double>(src[i]);
}

// Each sample is rounded to float precision; a count of zero or less copies nothing.
void CopyDoubleToFloat(float* dest, const double* src, int count)
{
  for (int i = 0; i < count; ++i)
    dest[i] = static_cast<float>(src[i]);
}

namespace {

// Each output takes its input's samples; outputs without an input are silent.
void CopyInputsToOutputs(double** inputs, int nIn, double** outputs, int nOut, int nFrames)
{
  for (int c = 0; c < nOut; ++c)
  {
    if (c < nIn)
    {
      // When the host passes the same buffer for input and output (in-place processing), the copy
      // is skipped; memmove also copes with buffers that partly overlap.
      if (outputs[c] != inputs[c])
        std::memmove(outputs[c], inputs[c], static_cast<size_t>(nFrames) * sizeof(double));
    }
    else
      std::fill(outputs[c], outputs[c] + nFrames, 0.0);
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads a decimal integer the way "%d" does (leading blanks, optional sign, digits, anything
// after them ignored) without depending on the locale; an unreadable text gives 0.
int ReadChannelCount(const char* begin, const char* end)
{
  while (begin < end && IsBlank(*begin))
    ++begin;
  bool negative = false;
  if (begin < end && (*begin == '+' || *begin == '-'))
    negative = *begin++ == '-';
  long long value = 0;
  for (; begin < end && *begin >= '0' && *begin <= '9'; ++begin)
  {
    value = value * 10 + (*begin - '0');
    // Saturates instead of overflowing, so "99999999999" reads as INT_MAX and "-99999999999" as
    // -INT_MAX. Trace of " -3x": the blank is skipped, '-' sets negative, "3" gives 3, 'x' stops
    // the loop, and the result is -3.
    if (value > INT_MAX)
      value = INT_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

// Adds the "."-separated buses of one side of a configuration.
void ParseBuses(const char* begin, const char* end, EIODirection dir, ChannelIOConfig& config, int& total)
{
  while (begin < end)
  {
    const char* itemEnd = std::find(begin, end, '.');
    if (itemEnd > begin)
    {
      // Only an item that is exactly "*" is a wildcard. "*2" goes to ReadChannelCount, which stops
      // at '*' and gives 0, so it adds no bus.
      const bool wildcard = itemEnd - begin == 1 && *begin == '*';
      const int nChans = wildcard ? kWildcardChannels : ReadChannelCount(begin, itemEnd);
      // Saturating, so that absurd counts cannot overflow the total.
      const long long sum = static_cast<long long>(total) + nChans;
      total = static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, sum)));
      // A zero count, such as that of an unreadable item, still adds to nothing in the total and
      // makes no bus. Example: "2.2" gives two buses of 2 and a total of 4, and "2..2" gives the
      // same result because the empty item between the dots is skipped.
      if (nChans != 0)
        config.AddBus(dir, nChans);
    }
    begin = itemEnd < end ? itemEnd + 1 : end;
  }
}

} // namespace

IPluginProcessor::IPluginProcessor(const PluginConfig& config, EPluginApi /*api*/)
    : mPlugType(config.pluginType),
      mDoesMidiIn(config.hasMidiIn),
      mDoesMidiOut(config.hasMidiOut),
      mDoesMPE(config.hasMPE),
      mLatency(config.latency)
{
  // The maxima found across all configurations size the channel arrays below; they are fixed from
  // here on.
  ParseIOConfigString(config.ioConfigString, mIOConfigs, mMaxNChans[kInput], mMaxNChans[kOutput], mMaxNBuses[kInput],
                      mMaxNBuses[kOutput]);

  for (int d = 0; d < kNumIODirections; ++d)
  {
    // Guards against a negative maximum, which a negative wildcard or channel count could produce,
    // before it is used as a size.
    const size_t n = static_cast<size_t>(std::max(mMaxNChans[d], 0));
    mChannelData[d].assign(n, nullptr);
    mChannels[d].resize(n);
    for (size_t c = 0; c < n; ++c)
    {
      // The pointer is taken after assign, so mChannelData must not be resized later, or every
      // slot's mData would be left dangling.
      mChannels[d][c].mData = &mChannelData[d][c];
      PointAtScratch(mChannels[d][c]);
    }
  }
}

IPluginProcessor::~IPluginProcessor() = default;

// --- Virtual operations

void IPluginProcessor::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  // By default audio passes straight through, and an empty or negative block does nothing.
  if (nFrames <= 0)
    return;
  CopyInputsToOutputs(inputs, NChannels(kInput), outputs, NChannels(kOutput), nFrames);
}

// By default every incoming message is forwarded unchanged.
void IPluginProcessor::ProcessMidiMsg(const IMidiMsg& msg) { SendMidiMsg(msg); }

void IPluginProcessor::ProcessSysExMsg(const ISysExMsg& /*msg*/) {}

void IPluginProcessor::OnActivate(bool /*active*/) {}

bool IPluginProcessor::SendMidiMsgs(const IMidiMsg* msgs, int count)
{
  bool allSent = true;
  // The send comes before && allSent, so a failure does not stop the remaining messages from being
  // sent. A null array or a count of zero or less gives true.
  for (int i = 0; msgs && i < count; ++i)
    allSent = SendMidiMsg(msgs[i]) && allSent;
  return allSent;
}

bool IPluginProcessor::SendSysExMsg(const ISysExMsg& /*msg*/) { return false; }

void IPluginProcessor::GetBusName(EIODirection dir, int busIdx, int nBuses, StringBuf& out) const
{
  // Input names are "Input" for one bus, "Main" and "Aux" for two, and zero-based "Input 0",
  // "Input 1" and so on otherwise, which includes nBuses of 0.
  if (dir == kInput)
  {
    if (nBuses == 1)
      out.Set("Input");
    else if (nBuses == 2)
      out.Set(busIdx == 0 ? "Main" : "Aux");
    else
      out.SetFormatted(32, "Input %i", busIdx);
  }
  else
  {
    if (nBuses == 1)
      out.Set("Output");
    else
      out.SetFormatted(32, "Output %i", busIdx);
  }
}

void IPluginProcessor::SetLatency(int samples)
{
  mLatency.store(samples, std::memory_order_relaxed);
  // The delay line follows the new latency so that bypassed audio stays aligned with processed
  // audio.
  if (mLatencyDelay)
    mLatencyDelay->SetDelay(samples);
}

// --- Channel configurations

int IPluginProcessor::ParseIOConfigString(const char* text, std::vector<ChannelIOConfig>& configs, int& maxNInputs,
                                          int& maxNOutputs, int& maxNInBuses, int& maxNOutBuses)
{
  // The maxima are reset even for null text. configs is only appended to, and the return value
  // counts only the configurations added by this call.
  maxNInputs = maxNOutputs = maxNInBuses = maxNOutBuses = 0;
  if (!text)
    return 0;

  int nConfigs = 0;
  const char* p = text;
  const char* const end = text + std::strlen(text);
  while (p < end)
  {
    while (p < end && IsBlank(*p))
      ++p;
    const char* pieceEnd = p;
    while (pieceEnd < end && !IsBlank(*pieceEnd))
      ++pieceEnd;
    // This is reached only when nothing but blanks is left after the last piece.
    if (pieceEnd == p)
      break;

    // Inputs before the first "-", outputs up to the next one.
    const char* dash = std::find(p, pieceEnd, '-');
    // Trace of "2.2-2": inputs "2.2" (two buses, 4 channels) and outputs "2". A piece with no '-'
    // has no outputs, and in "1-2-3" everything from the second '-' on is ignored.
    const char* outBegin = dash < pieceEnd ? dash + 1 : pieceEnd;
    const char* outEnd = std::find(outBegin, pieceEnd, '-');

    ChannelIOConfig config;
    int totalIn = 0;
    int totalOut = 0;
    ParseBuses(p, dash, kInput, config, totalIn);
    ParseBuses(outBegin, outEnd, kOutput, config, totalOut);

    maxNInputs = std::max(maxNInputs, totalIn);
    maxNOutputs = std::max(maxNOutputs, totalOut);
    maxNInBuses = std::max(maxNInBuses, config.NBuses(kInput));
    maxNOutBuses = std::max(maxNOutBuses, config.NBuses(kOutput));
    configs.push_back(std::move(config));
    ++nConfigs;
    p = pieceEnd;
  }
  return nConfigs;
}

bool IPluginProcessor::LegalIO(int nInputs, int nOutputs) const
{
  bool legal = false;
  for (const ChannelIOConfig& config : mIOConfigs)
  {
    // A negative count matches any configuration. The first configuration whose totals match both
    // sides decides, and every call is traced.
    const bool inOK = nInputs < 0 || nInputs == config.GetTotalNChannels(kInput);
    const bool outOK = nOutputs < 0 || nOutputs == config.GetTotalNChannels(kOutput);
    if (inOK && outOK)
    {
      legal = true;
      break;
    }
  }
  Trace("plugkit::IPluginProcessor::LegalIO", __LINE__, "%d:%d:%s", nInputs, nOutputs, legal ? "legal" : "illegal");
  return legal;
}

int IPluginProcessor::FindIOConfig(const int* inputBusChans, int nInputBuses, const int* outputBusChans,
                                   int nOutputBuses) const
{
  const int* lists[kNumIODirections] = {inputBusChans, outputBusChans};
  const int counts[kNumIODirections] = {nInputBuses, nOutputBuses};
  for (size_t i = 0; i < mIOConfigs.size(); ++i)
  {
    const ChannelIOConfig& config = mIOConfigs[i];
    bool match = true;
    for (int d = 0; d < kNumIODirections && match; ++d)
    {
      const EIODirection dir = static_cast<EIODirection>(d);
      // A configuration matches only when its bus counts and the channel count of each bus, in
      // order, are equal to those given. A null list with a nonzero count never matches.
      if (config.NBuses(dir) != counts[d] || (counts[d] > 0 && !lists[d]))
      {
        match = false;
        break;
      }
      for (int b = 0; b < counts[d]; ++b)
      {
        if (config.NChansOnBus(dir, b) != lists[d][b])
        {
          match = false;
          break;
        }
      }
    }
    if (match)
      return static_cast<int>(i);
  }
  return -1;
}

int IPluginProcessor::GetMaxBusCount(EIODirection dir, int* configIdx) const
{
  int maxBuses = 0;
  int lastIdx = -1;
  for (size_t i = 0; i < mIOConfigs.size(); ++i)
  {
    const int n = mIOConfigs[i].NBuses(dir);
    // The >= lets a tie move to the later configuration: for bus counts 1, 2, 2 the index is 2.
    // With no configurations the result is 0 and the index is -1.
    if (lastIdx < 0 || n >= maxBuses)
    {
      maxBuses = n;
      lastIdx = static_cast<int>(i);
    }
  }
  if (configIdx)
    *configIdx = lastIdx;
  return maxBuses;
}

int IPluginProcessor::GetMaxChannelsForBus(EIODirection dir, int busIdx) const
{
  if (mIOConfigs.empty())
    return 0;
  // Only the first configuration is checked for a wildcard; -1 means the bus takes any number of
  // channels.
  if (mIOConfigs.front().ContainsWildcard(dir))
    return -1;
  int maxChans = 0;
  for (const ChannelIOConfig& config : mIOConfigs)
    maxChans = std::max(maxChans, config.NChansOnBus(dir, busIdx));
  return maxChans;
}

const ChannelIOConfig* IPluginProcessor::GetIOConfig(int idx) const
{
  return (idx >= 0 && idx < NIOConfigs()) ? &mIOConfigs[static_cast<size_t>(idx)] : nullptr;
}

int IPluginProcessor::GetAUPluginType() const
{
  // Instruments get "aumu", MIDI effects get "aumi", effects with MIDI input get "aumf" and all
  // others get "aufx".
  if (mPlugType == kInstrument)
    return MakeFourCC("aumu");
  if (mPlugType == kMIDIEffect)
    return MakeFourCC("aumi");
  return mDoesMidiIn ? MakeFourCC("aumf") : MakeFourCC("aufx");
}

// --- Channels and buffers

void IPluginProcessor::PointAtScratch(ChannelSlot& slot)
{
  // Dropping both host pointers means a later block cannot reach host memory through this slot
  // until the buffers are attached again.
  slot.mHostData = nullptr;
  slot.mIncomingData = nullptr;
  slot.mPreconverted = 0;
  *slot.mData = slot.mScratchBuf.Get();
}

void IPluginProcessor::SetChannelsConnected(EIODirection dir, int first, int count, bool connected)
{
  // The range is clipped to the existing channels, using 64-bit arithmetic so first + count cannot
  // overflow. Example: first -2 with count 5 covers channels 0 to 2. Connecting a channel leaves
  // its pointer as it was until the next attach.
  const int begin = std::max(first, 0);
  const long long endLL = static_cast<long long>(first) + std::max(count, 0);
  const int end = static_cast<int>(std::min<long long>(endLL, NChannels(dir)));
  for (int c = begin; c < end; ++c)
  {
    ChannelSlot& slot = mChannels[dir][static_cast<size_t>(c)];
    slot.mConnected = connected;
    if (!connected)
      PointAtScratch(slot);
  }
}

int IPluginProcessor::CountConnectedChannels(EIODirection dir) const
{
  int n = 0;
  for (const ChannelSlot& slot : mChannels[dir])
    n += slot.mConnected ? 1 : 0;
  return n;
}

bool IPluginProcessor::IsChannelConnected(EIODirection dir, int chIdx) const
{
  const ChannelSlot* slot = GetChannel(dir, chIdx);
  return slot && slot->mConnected;
}

void IPluginProcessor::LimitToStereoIO()
{
  const int nIn = NChannels(kInput);
  const int nOut = NChannels(kOutput);
  // Inputs from index 2 onward are disconnected, which also points them at their scratch buffers.
  if (nIn > 2)
    SetChannelsConnected(kInput, 2, nIn - 2, false);
  if (nOut > 2)
    SetChannelsConnected(kOutput, 2, nOut - 2, true);
}

void IPluginProcessor::AttachChannelBuffers(EIODirection dir, int first, int count, double** buffers)
{
  const int begin = std::max(first, 0);
  const int end =
      static_cast<int>(std::min<long long>(static_cast<long long>(first) + std::max(count, 0), NChannels(dir)));
  // next advances only for connected channels, so buffers holds one pointer per connected channel,
  // packed. Example: with channel 1 disconnected, buffers[0] goes to channel 0 and buffers[1] to
  // channel 2.
  int next = 0;
  for (int c = begin; c < end; ++c)
  {
    ChannelSlot& slot = mChannels[dir][static_cast<size_t>(c)];
    if (!slot.mConnected)
      continue;
    // No array: the channel has no host buffer this block (silent input, output not written),
    // never the pointer of an earlier block.
    slot.mHostData = buffers ? buffers[next++] : nullptr;
    slot.mIncomingData = nullptr;
    slot.mPreconverted = 0;
    *slot.mData = slot.mHostData ? slot.mHostData : slot.mScratchBuf.Get();
  }
}

void IPluginProcessor::AttachChannelBuffers(EIODirection dir, int first, int count, float** buffers, int nFrames)
{
  const int begin = std::max(first, 0);
  const int end =
      static_cast<int>(std::min<long long>(static_cast<long long>(first) + std::max(count, 0), NChannels(dir)));
  // Only as many frames as the scratch buffers hold are converted now; the rest of a longer
  // block is converted slice by slice while processing.
  const int nConvert = std::min(std::max(nFrames, 0), mScratchFrames);
  int next = 0;
  for (int c = begin; c < end; ++c)
  {
    ChannelSlot& slot = mChannels[dir][static_cast<size_t>(c)];
    if (!slot.mConnected)
      continue;
    // Float host buffers are kept in mIncomingData while the plug-in works in scratch. The first
    // nConvert input frames are widened here, and mPreconverted records this so that RunBlock's
    // first slice does not convert them a second time.
    slot.mIncomingData = buffers ? buffers[next++] : nullptr;
    slot.mHostData = nullptr;
    slot.mPreconverted = 0;
    *slot.mData = slot.mScratchBuf.Get();
    if (dir == kInput && slot.mIncomingData && nConvert > 0)
    {
      CopyFloatToDouble(slot.mScratchBuf.Get(), slot.mIncomingData, nConvert);
      slot.mPreconverted = nConvert;
    }
  }
}

// The three entry points differ only in the pass RunBlock is given.
void IPluginProcessor::ProcessChannelBuffers(int nFrames) { RunBlock(EPass::kReplace, nFrames); }

void IPluginProcessor::ProcessChannelBuffersAccumulating(int nFrames) { RunBlock(EPass::kAccumulate, nFrames); }

void IPluginProcessor::BypassChannelBuffers(int nFrames) { RunBlock(EPass::kBypass, nFrames); }

bool IPluginProcessor::UsesScratch() const
{
  for (int d = 0; d < kNumIODirections; ++d)
  {
    for (const ChannelSlot& slot : mChannels[d])
    {
      // Any channel, input or output, that is disconnected or has no double host buffer means
      // scratch is in use. With no channels the result is false.
      if (!slot.mConnected || !slot.mHostData)
        return true;
    }
  }
  return false;
}

void IPluginProcessor::SilenceOutputs(EPass pass, int nFrames)
{
  for (ChannelSlot& slot : mChannels[kOutput])
  {
    if (!slot.mConnected)
      continue;
    // Silence is added to float host outputs when accumulating, so they are left untouched in that
    // case.
    if (slot.mHostData)
      std::fill(slot.mHostData, slot.mHostData + nFrames, 0.0);
    else if (slot.mIncomingData && pass != EPass::kAccumulate)
      std::fill(slot.mIncomingData, slot.mIncomingData + nFrames, 0.0f);
  }
}

void IPluginProcessor::RunBlock(EPass pass, int nFrames)
{
  if (nFrames <= 0)
    return;

  // The plug-in never sees more frames than the block size it was reset with (its own buffers
  // are sized by it), nor more than the scratch buffers hold where they are in use.
  int sliceMax = nFrames;
  // Example: a 1024-frame block with 512 scratch frames runs as two 512-frame slices, and the
  // pointers are moved on by 512 before the second one.
  if (UsesScratch())
    sliceMax = mScratchFrames;
  else if (mBlockSize > 0)
    sliceMax = mBlockSize;
  if (sliceMax <= 0)
  {
    // No room to process anything (the block size was never set): silence rather than
    // reading or writing memory that is not there.
    SilenceOutputs(pass, nFrames);
    EndBlock();
    return;
  }

  double** inputs = mChannelData[kInput].data();
  double** outputs = mChannelData[kOutput].data();

  for (int offset = 0; offset < nFrames;)
  {
    const int n = std::min(sliceMax, nFrames - offset);

    for (ChannelSlot& slot : mChannels[kInput])
    {
      if (slot.mConnected && slot.mHostData)
        *slot.mData = slot.mHostData + offset;
      else
      {
        double* scratch = slot.mScratchBuf.Get();
        *slot.mData = scratch;
        if (slot.mConnected && slot.mIncomingData)
        {
          // The conversion made at attach time covers only the first slice. In the example above
          // the first 512 frames are skipped here and the frames from 512 onward are converted
          // now.
          const bool converted = offset == 0 && n <= slot.mPreconverted;
          if (!converted)
            CopyFloatToDouble(scratch, slot.mIncomingData + offset, n);
        }
        else
        {
          // An input without host audio is silent. Its scratch buffer may still hold samples
          // from when it was connected, or whatever the plug-in wrote there, which would
          // otherwise come round again in every block.
          std::fill(scratch, scratch + n, 0.0);
        }
      }
    }
    for (ChannelSlot& slot : mChannels[kOutput])
    {
      if (slot.mConnected && slot.mHostData)
        *slot.mData = slot.mHostData + offset;
      else
      {
        // A plug-in that writes nothing (no input to process) must give silence, never the
        // previous slice still sitting in the scratch buffer.
        std::memset(slot.mScratchBuf.Get(), 0, sizeof(double) * static_cast<size_t>(n));
        *slot.mData = slot.mScratchBuf.Get();
      }
    }

    // Both calls read and write through mChannelData, whose entries were just pointed at this
    // slice.
    if (pass == EPass::kBypass)
      BypassSlice(n);
    else
      ProcessBlock(inputs, outputs, n);

    for (ChannelSlot& slot : mChannels[kOutput])
    {
      if (!slot.mConnected || !slot.mIncomingData)
        continue;
      const double* src = slot.mScratchBuf.Get();
      float* dest = slot.mIncomingData + offset;
      // Results for float host outputs are narrowed from scratch; in an accumulating pass they are
      // added to what the host buffer already holds.
      if (pass == EPass::kAccumulate)
      {
        for (int i = 0; i < n; ++i)
          dest[i] += static_cast<float>(src[i]);
      }
      else
        CopyDoubleToFloat(dest, src, n);
    }
    offset += n;
  }
  EndBlock();
}

void IPluginProcessor::EndBlock()
{
  // Leave the pointer arrays as attachment made them, and let the next block convert afresh.
  for (int d = 0; d < kNumIODirections; ++d)
  {
    for (ChannelSlot& slot : mChannels[d])
    {
      *slot.mData = (slot.mConnected && slot.mHostData) ? slot.mHostData : slot.mScratchBuf.Get();
      // Cleared so that a block run without a fresh attach converts its input again.
      slot.mPreconverted = 0;
    }
  }
}

void IPluginProcessor::BypassSlice(int nFrames)
{
  double** inputs = mChannelData[kInput].data();
  double** outputs = mChannelData[kOutput].data();
  const int nIn = NChannels(kInput);
  const int nOut = NChannels(kOutput);

  // When a delay line is active, bypass sends the input through it so the bypassed signal keeps
  // the same timing as the processed one.
  if (GetLatency() > 0 && mLatencyDelay && mLatencyDelay->GetDelay() > 0)
  {
    const int covered = mLatencyDelay->NCoveredChans(nIn, nOut);
    mLatencyDelay->Process(inputs, outputs, covered, nFrames);
    // Outputs the line does not carry would otherwise keep whatever their buffers held.
    for (int c = covered; c < nOut; ++c)
      std::fill(outputs[c], outputs[c] + nFrames, 0.0);
    return;
  }

  CopyInputsToOutputs(inputs, nIn, outputs, nOut, nFrames);
}

void IPluginProcessor::SetBlockSize(int nFrames)
{
  nFrames = std::max(nFrames, 0);
  // A negative size counts as 0. Asking for the current size returns early and leaves the scratch
  // contents as they are.
  if (nFrames == mBlockSize)
    return;

  int smallest = nFrames;
  for (int d = 0; d < kNumIODirections; ++d)
  {
    for (ChannelSlot& slot : mChannels[d])
    {
      slot.mScratchBuf.Resize(nFrames);
      const int got = slot.mScratchBuf.GetSize();
      if (got > 0)
        std::fill(slot.mScratchBuf.Get(), slot.mScratchBuf.Get() + got, 0.0);
      // Resize may give less than was asked for, so the smallest size any buffer actually got
      // limits the slices. With no channels, mScratchFrames equals nFrames.
      smallest = std::min(smallest, got);
      slot.mPreconverted = 0;
      // The buffer may have moved: refresh the entries that point at it.
      if (!(slot.mConnected && slot.mHostData))
        *slot.mData = slot.mScratchBuf.Get();
    }
  }
  mScratchFrames = smallest;
  mBlockSize = nFrames;
}

void IPluginProcessor::ZeroScratchBuffers()
{
  for (int d = 0; d < kNumIODirections; ++d)
  {
    for (ChannelSlot& slot : mChannels[d])
    {
      // Only up to the block size is zeroed, and never past a buffer's own size.
      const int n = std::min(slot.mScratchBuf.GetSize(), mBlockSize);
      if (n > 0)
        std::fill(slot.mScratchBuf.Get(), slot.mScratchBuf.Get() + n, 0.0);
    }
  }
}

void IPluginProcessor::SetChannelLabel(EIODirection dir, int chIdx, const char* format, bool zeroBased)
{
  if (chIdx < 0 || chIdx >= NChannels(dir) || !format)
    return;
  // The channel number fills the format, one-based unless zeroBased is set: "In %i" for channel 0
  // gives "In 1".
  mChannels[dir][static_cast<size_t>(chIdx)].mLabel.SetFormatted(kMaxChannelLabelLength, format,
                                                                 zeroBased ? chIdx : chIdx + 1);
}

const char* IPluginProcessor::GetChannelLabel(EIODirection dir, int chIdx) const
{
  const ChannelSlot* slot = GetChannel(dir, chIdx);
  return slot ? slot->mLabel.Get() : "";
}

const ChannelSlot* IPluginProcessor::GetChannel(EIODirection dir, int chIdx) const
{
  return (chIdx >= 0 && chIdx < NChannels(dir)) ? &mChannels[dir][static_cast<size_t>(chIdx)] : nullptr;
}

void IPluginProcessor::CreateLatencyDelayLine(int nInputChans, int nOutputChans)
{
  // Any earlier line is replaced, and its delay is taken from the current latency.
  mLatencyDelay = std::make_unique<LatencyDelayLine>(nInputChans, nOutputChans);
  mLatencyDelay->SetDelay(GetLatency());
}

void IPluginProcessor::CreateLatencyDelayLine()
{
  // The line is made only when the plug-in has inputs.
  if (NChannels(kInput) > 0)
    CreateLatencyDelayLine(NChannels(kInput), NChannels(kOutput));
}

double IPluginProcessor::GetSamplesPerBeat() const
{
  const double tempo = GetTempo();
  // Example: at 48000 Hz and 120 bpm, 48000 * 60 / 120 = 24000 samples per beat. A tempo of zero
  // or less gives 0.
  return tempo > 0.0 ? mSampleRate * 60.0 / tempo : 0.0;
}

} // namespace plugkit
