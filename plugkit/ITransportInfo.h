#pragma once
// The host's transport state, filled by the format wrapper before each block.

#include <cstdint>

namespace plugkit {

struct ITransportInfo
{
  double mTempo = 120.0;     // beats per minute
  double mSamplePos = -1.0;  // samples since the start of the timeline
  double mPPQPos = -1.0;     // position in quarter notes
  double mLastBar = -1.0;    // quarter-note position of the last bar start
  double mCycleStart = -1.0; // loop start in quarter notes
  double mCycleEnd = -1.0;   // loop end in quarter notes
  int32_t mNumerator = 4;
  int32_t mDenominator = 4;
  bool mIsPlaying = false;
  bool mIsLooping = false;
};

} // namespace plugkit
