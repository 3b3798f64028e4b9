#pragma once
// Cuts device buffers into the plug-in's 64-frame blocks.
//
// Buffers of a multiple of 64 frames are processed in place: each block reads the device's
// input and writes the device's output directly. Other sizes (32 and 96 from the Preferences
// dialog, or whatever a device gives) pass through a FIFO of one block per channel: each frame
// of input goes into the FIFO while the frame the last block produced goes out, and a block
// runs whenever 64 frames have come in. The output is then exactly 64 frames late, and every
// block is still 64 frames long. Everything is sized by Prepare, before a stream starts; Feed
// allocates nothing.

#include <vector>

namespace plugkit {

/** Processes one 64-frame block from inputs into outputs (pointer arrays, one per channel). */
class IBlockSink
{
public:
  virtual ~IBlockSink() = default;
  virtual void RunBlock(double** inputs, double** outputs) = 0;
};

class BlockFeeder
{
public:
  static constexpr int kBlockSize = 64;

  /** UI thread, no stream running: channel counts and whether the device buffer needs the FIFO
   * (any size that is not a positive multiple of 64). Clears the FIFO. Allocates. */
  void Prepare(int nInputs, int nOutputs, unsigned int bufferFrames);
  bool UsesFifo() const { return mUseFifo; }

  /** Audio thread: one device buffer of nFrames per channel, channel c at c x nFrames (input
   * may be null: the blocks then read silence). */
  void Feed(IBlockSink& sink, double* output, const double* input, int nFrames);

private:
  void FeedDirect(IBlockSink& sink, double* output, const double* input, int nFrames);
  void FeedFifo(IBlockSink& sink, double* output, const double* input, int nFrames);

  int mInputs = 0;
  int mOutputs = 0;
  bool mUseFifo = false;
  int mFifoPos = 0;
  std::vector<double> mFifoIn;  // kBlockSize frames per input channel
  std::vector<double> mFifoOut; // kBlockSize frames per output channel
  std::vector<double> mSilence; // kBlockSize zeros: the input of blocks without device input
  std::vector<double*> mInPtrs;
  std::vector<double*> mOutPtrs;
};

} // namespace plugkit
