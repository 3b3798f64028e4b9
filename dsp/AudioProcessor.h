#pragma once
// Base of a processor that works on interleaved blocks of one or two channels, optionally at
// an integer multiple of the host rate (sample-and-hold up-sampling with an anti-imaging
// filter, decimation with an anti-aliasing filter), mixing its wet output with the dry input.
#include <cstdint>
#include <vector>

#include "dsp/filters/ChebyshevII.h"

namespace plugkit {

class AudioProcessor
{
public:
  static constexpr int kMaxOversampling = 16;
  static constexpr int kMaxChannels = 2;
  // Blocks are processed in pieces of this many frames, so the scratch memory is fixed.
  static constexpr int kChunkFrames = 1024;

  AudioProcessor();
  virtual ~AudioProcessor() = default;

  // Stores the factor (1..kMaxOversampling), designs both filters and calls Update.
  // Allocates: configuration only.
  virtual void SetOversampling(int factor);
  // Wet share 0..1.
  virtual void SetMix(double mix);
  // Clears both filters and designs them again.
  virtual void Reset();
  // Stores the host rate.
  virtual void SetSampleRate(double rate);
  // 1 or 2 interleaved channels. Allocates: configuration only.
  virtual void SetChannels(int channels);
  // Wet processing of nFrames interleaved frames at the working rate, in place.
  virtual void ProcessSamples(double* interleaved, int nFrames) = 0;
  // Reconfigures the processor for the rate and oversampling.
  virtual void Update() = 0;

  // In place on interleaved frames.
  void ProcessBlock(double* interleaved, int nFrames);
  // One pointer per channel; inputs and outputs may be the same buffers.
  void ProcessBlock(double* const* inputs, double* const* outputs, int nFrames);

  // Working rate: host rate times the oversampling factor.
  int GetWorkingRate() const { return mSampleRate * mOversampling; }

  int32_t mSampleRate = 44100;
  int32_t mOversampling = 1;
  double mChannels = 2.0;
  double mMix = 1.0;
  filters::ChebyIILowPass<6, 2> mUpFilter;
  filters::ChebyIILowPass<6, 2> mDownFilter;

protected:
  // Wet processing of nFrames interleaved frames the block's guard has made finite, mixed with
  // them in place: each sample becomes its wet sample * mMix + itself * (1 - mMix). This one
  // copies the dry frames aside and runs ProcessSamples; a processor that reads its input
  // before it overwrites it may do without the copy (and without its own guard).
  virtual void ProcessFiniteAndMix(double* interleaved, int nFrames) { ProcessAndMix(interleaved, nFrames); }

private:
  void DesignFilters();
  void SizeScratch();
  void ProcessChunk(double* interleaved, int nFrames);
  void ProcessAndMix(double* interleaved, int nFrames);

  std::vector<double> mDry;
  std::vector<double> mWork;
  std::vector<double> mInterleaved;
};

} // namespace plugkit
