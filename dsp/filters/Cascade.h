#pragma once
// A chain of up to MaxStages biquads run on Channels independent channels.
// All designs in this folder derive from it; frequencies are fractions of the sample rate.

#include "dsp/filters/Biquad.h"

namespace plugkit {
namespace filters {

template <int MaxStages, int Channels>
class Cascade
{
  static_assert(MaxStages >= 1, "a cascade holds at least one stage");
  static_assert(Channels >= 1, "a cascade runs at least one channel");

public:
  Cascade()
  {
    for (int i = 0; i < MaxStages; ++i)
      mStages[i] = kIdentityBiquad;
  }

  int GetNumStages() const { return mNumStages; }
  const BiquadCoeffs& GetStage(int i) const { return mStages[i]; }
  // History of section i on a channel, for code that runs several cascades side by side.
  BiquadState& GetState(int channel, int i) { return mState[channel][i]; }

  // Installs new coefficients. The history of every section is kept, so a redesign while
  // audio runs does not click; sections beyond the new count keep theirs for later reuse.
  void SetStages(const BiquadCoeffs* stages, int count)
  {
    if (count < 0)
      count = 0;
    if (count > MaxStages)
      count = MaxStages;
    for (int i = 0; i < count; ++i)
      mStages[i] = stages[i];
    mNumStages = count;
  }

  // Clears the history of every section on every channel.
  void Reset()
  {
    for (int c = 0; c < Channels; ++c)
      for (int i = 0; i < MaxStages; ++i)
        mState[c][i].Clear();
  }

  // In place, one pointer per channel.
  void Process(int n, double* const* channels)
  {
    for (int c = 0; c < Channels; ++c)
    {
      double* s = channels[c];
      for (int i = 0; i < mNumStages; ++i)
      {
        const BiquadCoeffs k = mStages[i];
        BiquadState st = mState[c][i];
        for (int j = 0; j < n; ++j)
          s[j] = st.Step(k, s[j]);
        mState[c][i] = st;
      }
    }
  }

  // In place on a single channel (only for one-channel filters).
  void Process(int n, double* samples)
  {
    static_assert(Channels == 1, "Process(n, samples) is for one-channel filters");
    double* const channels[1] = {samples};
    Process(n, channels);
  }

  // In place on interleaved frames of Channels values each.
  void ProcessInterleaved(int n, double* frames)
  {
    for (int c = 0; c < Channels; ++c)
    {
      for (int i = 0; i < mNumStages; ++i)
      {
        const BiquadCoeffs k = mStages[i];
        BiquadState st = mState[c][i];
        double* s = frames + c;
        for (int j = 0; j < n; ++j, s += Channels)
          *s = st.Step(k, *s);
        mState[c][i] = st;
      }
    }
  }

  double ProcessSample(int channel, double x)
  {
    for (int i = 0; i < mNumStages; ++i)
      x = mState[channel][i].Step(mStages[i], x);
    return x;
  }

private:
  BiquadCoeffs mStages[MaxStages];
  BiquadState mState[Channels][MaxStages];
  int mNumStages = 0;
};

} // namespace filters
} // namespace plugkit
