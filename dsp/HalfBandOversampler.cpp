#include "dsp/HalfBandOversampler.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "dsp/Denormals.h"
#include "dsp/HalfBandPipeline.h"
#include "dsp/simd/Dispatch.h"
#include "dsp/simd/Target.h"

namespace plugkit {

namespace {

// One coefficient set per doubling; the up- and down-sampler of a stage share it.
const double kCoeffs12[12] = {0.036681502163648017, 0.13654762463195794, 0.27463175937945444, 0.4231386174365671,
                              0.5610986978791953,   0.6775400499741618,  0.769741833863227,   0.8398896248496389,
                              0.892260818003879,    0.9315419599631839,  0.9620945483780842,  0.9878163707328959};
const double kCoeffs4[4] = {0.04189399199765617, 0.168903482439952, 0.39056077292116603, 0.7438957482684793};
const double kCoeffs3[3] = {0.05574868081130205, 0.24305119574153072, 0.646699131192682};
const double kCoeffs2[2] = {0.10717745346023573, 0.5309143535450456};

int ClampFactor(int factor)
{
  if (factor < HalfBandOversampler::kNone)
    return HalfBandOversampler::kNone;
  if (factor > HalfBandOversampler::k16x)
    return HalfBandOversampler::k16x;
  return factor;
}

// The first one or two doublings of a channel (two from 4x up) and their mirror, as one
// software-pipelined pass each. Compiled for the base instruction set, the wide one
// (three-operand forms, fewer register copies, fused multiply-adds) and AVX-512 (32 vector
// registers: the pipelines' states then stay in registers instead of going through the stack
// every step); the fused passes agree with the base one at rounding level.
struct UpBody
{
  template <bool Fused>
  static DSP_INLINE void Run(HalfBandUpsampler<12>& a, HalfBandUpsampler<4>& b, const double* in, double* out, int n,
                             bool twice)
  {
    if (twice)
      halfband::Upsample2<Fused>(a, b, in, out, n);
    else
      halfband::Upsample<Fused>(a, in, out, n);
  }
};

struct DownBody
{
  template <bool Fused>
  static DSP_INLINE void Run(HalfBandDownsampler<4>& b, HalfBandDownsampler<12>& a, const double* in, double* out,
                             int n, bool twice)
  {
    if (twice)
      halfband::Downsample2<Fused>(b, a, in, out, n);
    else
      halfband::Downsample<Fused>(a, in, out, n);
  }
};

simd::TwinKernel<UpBody, void(HalfBandUpsampler<12>&, HalfBandUpsampler<4>&, const double*, double*, int, bool)> UpPass;
simd::TwinKernel<DownBody, void(HalfBandDownsampler<4>&, HalfBandDownsampler<12>&, const double*, double*, int, bool)>
    DownPass;

} // namespace

HalfBandOversampler::HalfBandOversampler(int factor, bool blockMode, int nInChannels, int nOutChannels)
    : mBlockMode(blockMode),
      mInChannels(nInChannels > 0 ? nInChannels : 0),
      mOutChannels(nOutChannels > 0 ? nOutChannels : 0)
{
  for (int c = 0; c < mInChannels; ++c)
  {
    mUp12.Add(new HalfBandUpsampler<12>(kCoeffs12));
    mUp4.Add(new HalfBandUpsampler<4>(kCoeffs4));
    mUp3.Add(new HalfBandUpsampler<3>(kCoeffs3));
    mUp2.Add(new HalfBandUpsampler<2>(kCoeffs2));
    mCallIn.Add(nullptr);
  }
  for (int c = 0; c < mOutChannels; ++c)
  {
    mDown12.Add(new HalfBandDownsampler<12>(kCoeffs12));
    mDown4.Add(new HalfBandDownsampler<4>(kCoeffs4));
    mDown3.Add(new HalfBandDownsampler<3>(kCoeffs3));
    mDown2.Add(new HalfBandDownsampler<2>(kCoeffs2));
    mCallOut.Add(nullptr);
  }
  factor = ClampFactor(factor);
  if (factor != kNone)
  {
    mFactor = factor;
    mRate = 1 << factor;
    Reset(512);
  }
  Reset(512);
}

HalfBandOversampler::~HalfBandOversampler()
{
  mUp12.Empty(true);
  mUp4.Empty(true);
  mUp3.Empty(true);
  mUp2.Empty(true);
  mDown12.Empty(true);
  mDown4.Empty(true);
  mDown3.Empty(true);
  mDown2.Empty(true);
}

void HalfBandOversampler::SetFactor(int factor)
{
  factor = ClampFactor(factor);
  if (factor == mFactor)
    return;
  mFactor = factor;
  mRate = static_cast<int>(std::pow(2.0, factor));
  Reset(512);
}

void HalfBandOversampler::Reset(int blockSize)
{
  int frames = mBlockMode ? blockSize : 1;
  if (frames < 1)
    frames = 1;

  bool sized = true;
  for (int stage = 0; stage < kStages; ++stage)
  {
    const int r = 2 << stage;
    const int64_t inCount = static_cast<int64_t>(mInChannels) * frames * r;
    const int64_t outCount = static_cast<int64_t>(mOutChannels) * frames * r;
    const int s = Slot(stage);
    if (inCount > INT32_MAX || outCount > INT32_MAX)
    {
      sized = false;
      continue;
    }
    mInBuf[s].Resize(static_cast<int>(inCount));
    mOutBuf[s].Resize(static_cast<int>(outCount));
    sized = sized && mInBuf[s].GetSize() == inCount && mOutBuf[s].GetSize() == outCount;
    // Written here, so that no block is the first to touch their pages.
    for (TypedBuf<double>* buf : {&mInBuf[s], &mOutBuf[s]})
      if (buf->Get())
        std::memset(buf->Get(), 0, sizeof(double) * static_cast<size_t>(buf->GetSize()));
  }
  // Without memory for the buffers nothing can run at a raised rate; ProcessBlock then
  // leaves the outputs silent rather than write through missing buffers.
  mFrames = sized ? frames : 0;

  for (int s = 0; s < kStages; ++s)
  {
    mInLists[s].Empty();
    mOutLists[s].Empty();
  }
  for (int c = 0; c < mInChannels; ++c)
  {
    mUp12.Get(c)->Clear();
    mUp4.Get(c)->Clear();
    mUp3.Get(c)->Clear();
    mUp2.Get(c)->Clear();
    for (int stage = 0; stage < kStages; ++stage)
    {
      const int s = Slot(stage);
      double* base = mFrames ? mInBuf[s].Get() : nullptr;
      mInLists[s].Add(base ? base + static_cast<size_t>(c) * frames * (2 << stage) : nullptr);
    }
  }
  for (int c = 0; c < mOutChannels; ++c)
  {
    mDown12.Get(c)->Clear();
    mDown4.Get(c)->Clear();
    mDown3.Get(c)->Clear();
    mDown2.Get(c)->Clear();
    for (int stage = 0; stage < kStages; ++stage)
    {
      const int s = Slot(stage);
      double* base = mFrames ? mOutBuf[s].Get() : nullptr;
      mOutLists[s].Add(base ? base + static_cast<size_t>(c) * frames * (2 << stage) : nullptr);
    }
  }
  // The lists were rebuilt: select again on the next block.
  mSelectedRate = 0;
}

void HalfBandOversampler::SelectLists()
{
  mSelectedIn = mSelectedOut = nullptr;
  int stage = -1;
  switch (mRate)
  {
    case 2: stage = 0; break;
    case 4: stage = 1; break;
    case 8: stage = 2; break;
    case 16: stage = 3; break;
    default: break;
  }
  if (stage >= 0)
  {
    mSelectedIn = &mInLists[Slot(stage)];
    mSelectedOut = &mOutLists[Slot(stage)];
  }
  mSelectedRate = mRate;
}

void HalfBandOversampler::ProcessBlockWith(double** inputs, double** outputs, int nFrames, int nInChannels,
                                           int nOutChannels, Callback cb, void* ctx)
{
  if (nFrames <= 0)
    return;
  // The all-pass states decay towards zero in silence; the stage function runs under the
  // same flush so that the blocks it calls never stall on denormals either.
  ScopedFlushDenormals ftz;
  if (nInChannels > mInChannels)
    nInChannels = mInChannels;
  if (nOutChannels > mOutChannels)
    nOutChannels = mOutChannels;
  if (nInChannels < 0)
    nInChannels = 0;
  if (nOutChannels < 0)
    nOutChannels = 0;

  if (mRate != mSelectedRate)
    SelectLists();

  if (mRate == 1)
  {
    cb(ctx, inputs, outputs, nFrames);
    return;
  }
  if (!mSelectedIn || mFrames <= 0)
  {
    for (int c = 0; c < nOutChannels; ++c)
      for (int i = 0; i < nFrames; ++i)
        outputs[c][i] = 0.0;
    return;
  }
  // A block longer than the buffers were sized for is processed in pieces that fit.
  for (int offset = 0; offset < nFrames; offset += mFrames)
  {
    const int n = nFrames - offset < mFrames ? nFrames - offset : mFrames;
    ProcessPiece(inputs, outputs, offset, n, nInChannels, nOutChannels, cb, ctx);
  }
}

void HalfBandOversampler::ProcessPiece(double** inputs, double** outputs, int offset, int n, int nIn, int nOut,
                                       Callback cb, void* ctx)
{
  double** in2 = mInLists[Slot(0)].GetList();
  double** in4 = mInLists[Slot(1)].GetList();
  double** in8 = mInLists[Slot(2)].GetList();
  double** in16 = mInLists[Slot(3)].GetList();
  for (int c = 0; c < nIn; ++c)
  {
    UpPass(*mUp12.Get(c), *mUp4.Get(c), inputs[c] + offset, mRate >= 4 ? in4[c] : in2[c], n, mRate >= 4);
    if (mRate >= 8)
      mUp3.Get(c)->Process(in4[c], in8[c], 4 * n);
    if (mRate == 16)
      mUp2.Get(c)->Process(in8[c], in16[c], 8 * n);
  }

  double** selIn = mSelectedIn->GetList();
  double** selOut = mSelectedOut->GetList();
  double** callIn = mCallIn.GetList();
  double** callOut = mCallOut.GetList();
  for (int s = 0; s < mRate; ++s)
  {
    for (int c = 0; c < mInChannels; ++c)
      callIn[c] = selIn[c] + static_cast<size_t>(s) * n;
    for (int c = 0; c < mOutChannels; ++c)
      callOut[c] = selOut[c] + static_cast<size_t>(s) * n;
    cb(ctx, callIn, callOut, n);
  }

  double** out2 = mOutLists[Slot(0)].GetList();
  double** out4 = mOutLists[Slot(1)].GetList();
  double** out8 = mOutLists[Slot(2)].GetList();
  double** out16 = mOutLists[Slot(3)].GetList();
  for (int c = 0; c < nOut; ++c)
  {
    if (mRate == 16)
      mDown2.Get(c)->Process(out16[c], out8[c], 8 * n);
    if (mRate >= 8)
      mDown3.Get(c)->Process(out8[c], out4[c], 4 * n);
    DownPass(*mDown4.Get(c), *mDown12.Get(c), mRate >= 4 ? out4[c] : out2[c], outputs[c] + offset, n, mRate >= 4);
  }

  for (int c = 0; c < nIn; ++c)
  {
    mUp12.Get(c)->ClearIfNotFinite();
    mUp4.Get(c)->ClearIfNotFinite();
    mUp3.Get(c)->ClearIfNotFinite();
    mUp2.Get(c)->ClearIfNotFinite();
  }
  for (int c = 0; c < nOut; ++c)
  {
    mDown12.Get(c)->ClearIfNotFinite();
    mDown4.Get(c)->ClearIfNotFinite();
    mDown3.Get(c)->ClearIfNotFinite();
    mDown2.Get(c)->ClearIfNotFinite();
  }
}

} // namespace plugkit
