/*
 * Passes each device buffer to the sink in 64-frame blocks, either in place or through a one-block
 * FIFO per channel. Prepare sizes the FIFOs, the pointer arrays and the silence buffer, so Feed
 * only sets pointers and copies. The FIFO position carries over between Feed calls, so one block
 * may span two device buffers.
 */
#include "plugkit/APP/BlockFeeder.h"

#include <algorithm>
#include <cstring>

namespace plugkit {

void BlockFeeder::Prepare(int nInputs, int nOutputs, unsigned int bufferFrames)
{
  mInputs = std::max(nInputs, 0);
  mOutputs = std::max(nOutputs, 0);
  // Example: 128 frames cut directly into two blocks, while 96 leaves 32 over and uses the FIFO,
  // as does 0.
  mUseFifo = bufferFrames == 0 || bufferFrames % kBlockSize != 0;
  mFifoPos = 0;
  mFifoIn.assign(static_cast<size_t>(mInputs) * kBlockSize, 0.0);
  mFifoOut.assign(static_cast<size_t>(mOutputs) * kBlockSize, 0.0);
  mSilence.assign(kBlockSize, 0.0);
  mInPtrs.assign(static_cast<size_t>(mInputs), nullptr);
  mOutPtrs.assign(static_cast<size_t>(mOutputs), nullptr);
}

void BlockFeeder::Feed(IBlockSink& sink, double* output, const double* input, int nFrames)
{
  if (nFrames <= 0)
    return;
  // A device that changes to a size the direct path cannot cut stays on the FIFO from then on.
  if (!mUseFifo && nFrames % kBlockSize != 0)
    mUseFifo = true;
  if (mUseFifo)
    FeedFifo(sink, output, input, nFrames);
  else
    FeedDirect(sink, output, input, nFrames);
}

void BlockFeeder::FeedDirect(IBlockSink& sink, double* output, const double* input, int nFrames)
{
  for (int start = 0; start < nFrames; start += kBlockSize)
  {
    // Channel c of the device buffer starts at c x nFrames, so this block's frames begin at c x
    // nFrames + start. With no input, every input channel reads the shared zeros.
    for (int c = 0; c < mInputs; ++c)
      mInPtrs[c] = input ? const_cast<double*>(input) + static_cast<size_t>(c) * nFrames + start : mSilence.data();
    for (int c = 0; c < mOutputs; ++c)
      mOutPtrs[c] = output + static_cast<size_t>(c) * nFrames + start;
    sink.RunBlock(mInPtrs.data(), mOutPtrs.data());
  }
}

void BlockFeeder::FeedFifo(IBlockSink& sink, double* output, const double* input, int nFrames)
{
  int k = 0;
  // n stops at whichever comes first, a full FIFO or the buffer's end. For 96 frames from mFifoPos
  // 0, the first pass moves 64 and runs a block. The second moves 32 and leaves mFifoPos at 32 for
  // the next call.
  while (k < nFrames)
  {
    // Out goes what the last block made at these FIFO places, in goes the device's input.
    const int n = std::min(kBlockSize - mFifoPos, nFrames - k);
    for (int c = 0; c < mOutputs; ++c)
      std::memcpy(output + static_cast<size_t>(c) * nFrames + k,
                  &mFifoOut[static_cast<size_t>(c) * kBlockSize + mFifoPos], sizeof(double) * n);
    for (int c = 0; c < mInputs; ++c)
    {
      double* dest = &mFifoIn[static_cast<size_t>(c) * kBlockSize + mFifoPos];
      if (input)
        std::memcpy(dest, input + static_cast<size_t>(c) * nFrames + k, sizeof(double) * n);
      else
        std::memset(dest, 0, sizeof(double) * n);
    }
    mFifoPos += n;
    k += n;
    // The block reads mFifoIn and overwrites mFifoOut in place. Those outputs leave over the next
    // 64 frames, which is where the 64-frame delay comes from.
    if (mFifoPos == kBlockSize)
    {
      for (int c = 0; c < mInputs; ++c)
        mInPtrs[c] = &mFifoIn[static_cast<size_t>(c) * kBlockSize];
      for (int c = 0; c < mOutputs; ++c)
        mOutPtrs[c] = &mFifoOut[static_cast<size_t>(c) * kBlockSize];
      sink.RunBlock(mInPtrs.data(), mOutPtrs.data());
      mFifoPos = 0;
    }
  }
}

} // namespace plugkit
