#pragma once
// Runs a processing function at 2, 4, 8 or 16 times the caller's rate: every input channel is
// interpolated by a chain of half-band stages (one doubling each), the function sees the
// high-rate signal, and every output channel is decimated back by the mirror chain.

#include "dsp/HalfBandSampler.h"
#include "plugkit/HeapBuf.h"
#include "plugkit/PtrArray.h"

namespace plugkit {

class HalfBandOversampler
{
public:
  // Factor indices: none, 2x, 4x, 8x, 16x.
  enum
  {
    kNone = 0,
    k2x,
    k4x,
    k8x,
    k16x,
    kNumFactors
  };
  static constexpr int kStages = 4;

  HalfBandOversampler(int factor, bool blockMode, int nInChannels, int nOutChannels);
  ~HalfBandOversampler();
  HalfBandOversampler(const HalfBandOversampler&) = delete;
  HalfBandOversampler& operator=(const HalfBandOversampler&) = delete;

  // A changed factor (index 0..4, out-of-range values clamped) resets for 512 frames;
  // an unchanged one leaves the filters alone.
  void SetFactor(int factor);
  int GetFactor() const { return mFactor; }
  int GetRate() const { return mRate; }

  // Sizes the buffers for blocks of up to blockSize frames and clears every filter state.
  void Reset(int blockSize);
  // Largest block processed in one piece; longer blocks are processed in pieces of this size.
  int GetMaxFrames() const { return mFrames; }

  // Calls func(double** inputs, double** outputs, int nFrames) at the high rate: once with
  // the caller's arrays for factor none, else rate times on consecutive slices of nFrames.
  // inputs and outputs may be the same arrays. Channel counts beyond those given at
  // construction are ignored. Allocates nothing.
  template <class F>
  void ProcessBlock(double** inputs, double** outputs, int nFrames, int nInChannels, int nOutChannels, F func)
  {
    ProcessBlockWith(inputs, outputs, nFrames, nInChannels, nOutChannels, &CallFunc<F>, &func);
  }

private:
  using Callback = void (*)(void* ctx, double** inputs, double** outputs, int nFrames);

  template <class F>
  static void CallFunc(void* ctx, double** inputs, double** outputs, int nFrames)
  {
    (*static_cast<F*>(ctx))(inputs, outputs, nFrames);
  }

  void ProcessBlockWith(double** inputs, double** outputs, int nFrames, int nInChannels, int nOutChannels, Callback cb,
                        void* ctx);
  void ProcessPiece(double** inputs, double** outputs, int offset, int n, int nIn, int nOut, Callback cb, void* ctx);
  void SelectLists();

  // Buffer and list slot of each rate: 16x, 8x, 4x, 2x (slot 3 - stage for stage 0 = 2x).
  static int Slot(int stage) { return kStages - 1 - stage; }

  int mFactor = kNone;
  int mSelectedRate = 0;
  int mRate = 1;
  bool mBlockMode;
  int mInChannels;
  int mOutChannels;
  int mFrames = 0;

  TypedBuf<double> mInBuf[kStages];
  TypedBuf<double> mOutBuf[kStages];
  PtrArray<double> mInLists[kStages];
  PtrArray<double> mOutLists[kStages];
  PtrArray<double> mCallIn;
  PtrArray<double> mCallOut;
  PtrArray<double>* mSelectedIn = nullptr;
  PtrArray<double>* mSelectedOut = nullptr;

  PtrArray<HalfBandUpsampler<12>> mUp12;
  PtrArray<HalfBandUpsampler<4>> mUp4;
  PtrArray<HalfBandUpsampler<3>> mUp3;
  PtrArray<HalfBandUpsampler<2>> mUp2;
  PtrArray<HalfBandDownsampler<12>> mDown12;
  PtrArray<HalfBandDownsampler<4>> mDown4;
  PtrArray<HalfBandDownsampler<3>> mDown3;
  PtrArray<HalfBandDownsampler<2>> mDown2;
};

} // namespace plugkit
