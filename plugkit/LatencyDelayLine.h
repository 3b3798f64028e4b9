#pragma once
// Delay that keeps bypassed audio aligned with the plug-in's reported latency.

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace plugkit {

class LatencyDelayLine
{
public:
  LatencyDelayLine(int nInputChans, int nOutputChans)
      : mNInChans(std::max(nInputChans, 0)), mNOutChans(std::max(nOutputChans, 0))
  {}

  /** Sets the delay in samples: the buffer is resized to delay x input channels, zeroed, and
   * the write position returns to 0. Allocates: not for the audio thread. */
  void SetDelay(int delaySamples)
  {
    mWritePos = 0;
    mDelay = std::max(delaySamples, 0);
    try
    {
      mBuffer.assign(static_cast<size_t>(mDelay) * static_cast<size_t>(mNInChans), 0.0);
    }
    catch (const std::bad_alloc&)
    {
      // Without memory the line carries nothing and bypass falls back to a plain copy.
      mBuffer.clear();
      mDelay = 0;
    }
  }

  int GetDelay() const { return mDelay; }
  int NInChans() const { return mNInChans; }
  int NOutChans() const { return mNOutChans; }

  /** Number of channels this line carries when the caller has nIn inputs and nOut outputs. */
  int NCoveredChans(int nIn, int nOut) const { return std::min(std::min(mNInChans, mNOutChans), std::min(nIn, nOut)); }

  /** Delays the first nChans channels (use NCoveredChans) by the delay length. Inputs and
   * outputs may be the same buffers. Real-time safe. */
  void Process(double* const* inputs, double* const* outputs, int nChans, int nFrames)
  {
    if (mDelay <= 0 || nFrames <= 0)
      return;
    nChans = std::min(nChans, std::min(mNInChans, mNOutChans));
    for (int s = 0; s < nFrames; ++s)
    {
      for (int c = 0; c < nChans; ++c)
      {
        double& slot = mBuffer[static_cast<size_t>(c) * static_cast<size_t>(mDelay) + static_cast<size_t>(mWritePos)];
        const double in = inputs[c][s];
        outputs[c][s] = slot;
        slot = in;
      }
      if (++mWritePos == mDelay)
        mWritePos = 0;
    }
  }

private:
  std::vector<double> mBuffer;
  int32_t mNInChans;
  int32_t mNOutChans;
  int32_t mWritePos = 0;
  int32_t mDelay = 0;
};

} // namespace plugkit
