/*
 * Runs a subclass's wet processing over host blocks. ProcessBlock cuts each block into chunks of
 * at most kChunkFrames frames. ProcessChunk zeroes non-finite input, then either mixes at the host
 * rate or does the following at the working rate: it repeats each frame N times, low-passes,
 * processes and mixes, low-passes again and keeps every Nth frame. SizeScratch sizes the scratch
 * vectors from mChannels and mOversampling, so SetChannels and SetOversampling must come before
 * processing at new sizes.
 */
#include "dsp/AudioProcessor.h"

#include <cmath>

#include "dsp/Denormals.h"
#include "dsp/FiniteGuard.h"

namespace plugkit {

namespace {

// Filters nFrames frames of c interleaved channels (one or two) in place.
void FilterInterleaved(filters::ChebyIILowPass<6, 2>& filter, int c, int nFrames, double* buf)
{
  if (c == 2)
    filter.ProcessInterleaved(nFrames, buf);
  else
    for (int i = 0; i < nFrames; ++i)
      buf[i] = filter.ProcessSample(0, buf[i]);
}

} // namespace

AudioProcessor::AudioProcessor()
{
  DesignFilters();
  SizeScratch();
}

void AudioProcessor::DesignFilters()
{
  // Normalised to the working rate, this is the host Nyquist frequency: with a factor of 4 it is
  // 0.125 of the working rate, which is 0.5 of the host rate.
  const double cutoff = 0.5 / mOversampling;
  mUpFilter.Setup(6, cutoff, 9.0);
  mDownFilter.Setup(6, cutoff, 9.0);
}

void AudioProcessor::SizeScratch()
{
  const size_t c = static_cast<size_t>(mChannels);
  // Holds a full chunk at the working rate: at the largest factor that is 1024 * 16 * 2 = 32768
  // values.
  const size_t work = static_cast<size_t>(kChunkFrames) * static_cast<size_t>(mOversampling) * c;
  mDry.assign(work, 0.0);
  mWork.assign(work, 0.0);
  // The planar ProcessBlock interleaves a chunk of up to two channels here, whatever mChannels is.
  mInterleaved.assign(static_cast<size_t>(kChunkFrames) * kMaxChannels, 0.0);
}

void AudioProcessor::SetOversampling(int factor)
{
  if (factor < 1)
    factor = 1;
  if (factor > kMaxOversampling)
    factor = kMaxOversampling;
  mOversampling = factor;
  DesignFilters();
  SizeScratch();
  Update();
}

void AudioProcessor::SetMix(double mix)
{
  if (std::isfinite(mix))
    mMix = mix;
}

void AudioProcessor::Reset()
{
  mUpFilter.Reset();
  mDownFilter.Reset();
  DesignFilters();
}

void AudioProcessor::SetSampleRate(double rate)
{
  if (std::isfinite(rate) && rate >= 1.0 && rate < 1.0e8)
    mSampleRate = static_cast<int32_t>(std::lround(rate));
}

void AudioProcessor::SetChannels(int channels)
{
  // Any count above 1 is taken as stereo, and 0 or a negative count as mono.
  mChannels = channels <= 1 ? 1.0 : 2.0;
  SizeScratch();
}

void AudioProcessor::ProcessBlock(double* interleaved, int nFrames)
{
  if (nFrames <= 0)
    return;
  ScopedFlushDenormals ftz;
  const int c = static_cast<int>(mChannels);
  for (int done = 0; done < nFrames; done += kChunkFrames)
  {
    // The last chunk may be shorter: 2500 frames run as 1024, 1024 and 452.
    const int len = (nFrames - done) < kChunkFrames ? (nFrames - done) : kChunkFrames;
    ProcessChunk(interleaved + static_cast<size_t>(done) * c, len);
  }
}

void AudioProcessor::ProcessBlock(double* const* inputs, double* const* outputs, int nFrames)
{
  const int c = static_cast<int>(mChannels);
  double* il = mInterleaved.data();
  for (int done = 0; done < nFrames; done += kChunkFrames)
  {
    const int len = (nFrames - done) < kChunkFrames ? (nFrames - done) : kChunkFrames;
    for (int ch = 0; ch < c; ++ch)
      for (int i = 0; i < len; ++i)
        il[i * c + ch] = inputs[ch][done + i];
    ProcessBlock(il, len);
    for (int ch = 0; ch < c; ++ch)
      for (int i = 0; i < len; ++i)
        outputs[ch][done + i] = il[i * c + ch];
  }
}

// Runs ProcessSamples on nFrames interleaved frames and mixes the result with its input.
void AudioProcessor::ProcessAndMix(double* buf, int nFrames)
{
  const int n = nFrames * static_cast<int>(mChannels);
  const double wet = mMix;
  const double dryGain = 1.0 - mMix;
  double* dry = mDry.data();
  for (int i = 0; i < n; ++i)
    dry[i] = buf[i];
  ProcessSamples(buf, nFrames);
  for (int i = 0; i < n; ++i)
    buf[i] = buf[i] * wet + dry[i] * dryGain;
}

void AudioProcessor::ProcessChunk(double* buf, int nFrames)
{
  const int c = static_cast<int>(mChannels);
  const int n = nFrames * c;
  ZeroNonFinite(buf, n);

  if (mOversampling < 2)
  {
    ProcessFiniteAndMix(buf, nFrames);
    return;
  }

  const int N = mOversampling;
  const int upFrames = nFrames * N;
  double* up = mWork.data();
  // Each input frame is held for N working-rate frames, and the up filter then removes the images.
  for (int f = 0; f < nFrames; ++f)
    for (int k = 0; k < N; ++k)
      for (int ch = 0; ch < c; ++ch)
        up[(f * N + k) * c + ch] = buf[f * c + ch];

  FilterInterleaved(mUpFilter, c, upFrames, up);
  ProcessAndMix(up, upFrames);
  FilterInterleaved(mDownFilter, c, upFrames, up);

  // After the down filter, the first frame of each group of N is kept.
  for (int f = 0; f < nFrames; ++f)
    for (int ch = 0; ch < c; ++ch)
      buf[f * c + ch] = up[(f * N) * c + ch];

  // A non-finite last sample resets both filters, so later chunks start from silence.
  if (!std::isfinite(buf[n - 1]))
  {
    mUpFilter.Reset();
    mDownFilter.Reset();
    ZeroNonFinite(buf, n);
  }
}

} // namespace plugkit
