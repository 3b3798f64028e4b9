#pragma once
// Stereo room reverb: a feedback network of 140 fixed delay lines (70 per channel) whose
// lengths are the periods of the resonant modes of a rectangular room (axial, tangential and
// oblique), with all-pass diffusers before and after the network and a stereo-width stage.
#include <cstdint>
#include <vector>

#include "dsp/AudioProcessor.h"
#include "dsp/RoomLanes.h"
#include "dsp/SimpleDelay.h"
#include "dsp/filters/Rbj.h"

namespace plugkit {

// Room dimensions in metres.
struct RoomDimensions
{
  double x = 0.0, y = 0.0, z = 0.0;
};

class DWNReverb : public AudioProcessor
{
public:
  static constexpr int kLinesPerGroup = 10; // N the arrays hold
  static constexpr int kDiffusers = 5;

  DWNReverb();

  // Sizes every line for the working rate (two seconds of storage each, usable as far as the
  // largest room reaches), designs the diffusers and brings the damping, low-cut and
  // room-mode periods to the new rate.
  // Allocates: configuration only.
  void Update() override;
  // The largest room the owner will set. Each line's storage is made usable for its period in
  // that room whenever the rate is set, so that a room change on the audio thread never asks
  // the system for memory; a larger room holds each line to that period. Every mode period
  // grows with each dimension, so rooms whose dimensions all lie within it (also while the
  // owner sets them one at a time) are covered. The default is the effect's largest room.
  // Configuration only.
  void SetLargestRoom(const RoomDimensions& room);
  // Stores the host rate and reconfigures the lines for it.
  void SetSampleRate(double rate) override;
  // The network is stereo: the channel count stays 2.
  void SetChannels(int) override { AudioProcessor::SetChannels(2); }
  void ProcessSamples(double* interleaved, int nFrames) override;

protected:
  // Its input chain leaves the frames as they are, so they stay the dry frames until the width
  // stage mixes the wet ones into them: no dry copy, and no guard of its own.
  void ProcessFiniteAndMix(double* interleaved, int nFrames) override;

public:
  // Line periods from the room dimensions mX, mY, mZ (metres); clears the line memory.
  void UpdateRoomModes();
  // Damping low-pass of every line at 15000 - x * 14000 Hz (x is remembered for rate changes).
  void SetDamping(double x);
  // Low-cut high-pass of every line at x^2 * 380 + 20 Hz (x is remembered for rate changes).
  void SetLowCut(double x);

  // Read access for tests and diagnostics, with the walks and filter states the running lines
  // carry between blocks given back to them first.
  const SimpleDelay& GetAxial(int i)
  {
    SyncLines();
    return mAxial[i];
  }
  const SimpleDelay& GetTangential(int i)
  {
    SyncLines();
    return mTangential[i];
  }
  const SimpleDelay& GetOblique(int i)
  {
    SyncLines();
    return mOblique[i];
  }

  // Settings the owner writes.
  double mX = 0.0, mY = 0.0, mZ = 0.0;     // room dimensions, metres
  double mDecay = 0.892;                   // g, applied to the line memory every frame
  double mGain = 1.0;                      // k, weight of the common feedback term
  double mWidth = 1.0;                     // stereo width (the output level limit)
  int32_t mLinesPerGroup = kLinesPerGroup; // lines run per group, held to 1..10

private:
  // Calls apply(line, delay in ms) for every line with its delay in a room of X x Y x Z.
  template <class Apply>
  void ForEachLineDelay(double X, double Y, double Z, Apply apply);
  // Gives every line the storage its period in the largest room needs, and the history as
  // much as the longest of them, all in one new block (what they hold is kept).
  void PrepareStorage();
  // One piece of at most the scratch length. `guard`: non-finite input samples read as
  // silence. `mix`: null, the wet frames replace the input; else {wet, dry gain}, the input
  // becomes wet * mix[0] + input * mix[1].
  void ProcessPiece(double* interleaved, int nFrames, bool guard, const double* mix);
  // Runs the network on the split channels, in runs no longer than the shortest line cycle.
  void RunNetwork(double* L, double* R, int nFrames);
  // Hands the lanes of n lines per group their lines' filters and walks, which they then carry
  // from block to block (the lines' own copies fall behind until SyncLines): reading them from
  // 140 line objects on every block cost more than some of the blocks' processing.
  void LoadLanes(int n);
  // Gives the lines back what the lanes carry. Anything but RunNetwork that reads or changes
  // the lines' walks, filters, periods or storage calls it first.
  void SyncLines();
  void ClearNetwork();
  // The lanes of the lines that run with n lines per group, in the order their pairs run
  // (left line, then its right partner); returns their number.
  int ListLanes(int n, SimpleDelay** lanes);
  // Puts the values the lanes hold aside back into the lines, then adds the shared terms kept
  // in the history to what the lines that ran hold, so that every stored value is whole and
  // in place again; needed before periods, storage or the lines that run change.
  void FoldHistory();
  // Starts an empty history as long as the longest cycle (every stored value whole).
  void RestartHistory();
  void DesignDamping();
  void DesignLowCut();

  SimpleDelay mAxial[6 * kLinesPerGroup];
  SimpleDelay mTangential[6 * kLinesPerGroup];
  SimpleDelay mOblique[2 * kLinesPerGroup];
  filters::RbjAllPass<2> mOutputDiffusers[kDiffusers];
  filters::RbjAllPass<2> mInputDiffusers[kDiffusers];
  int32_t mLineIndex = 0;
  // Line memory (each line's previous output) lives in mRun.mem, left and right of each line
  // pair side by side, in the order the pairs run.
  double mSumL = 0.0;
  double mSumR = 0.0;

  RoomDimensions mLargestRoom;
  double mDampingSetting = 0.6;
  double mLowCutSetting = 0.5;
  bool mModesSet = false;
  std::vector<double> mLeft;
  std::vector<double> mRight;
  std::vector<double> mWet; // interleaved wet frames of a piece that is mixed
  room::LaneFilters mLanes;
  room::Run mRun;
  bool mLanesLoaded = false;   // the lanes carry the running lines' filters and walks
  int32_t mLoadedGroups = 0;   // lines per group the lanes stand for
  int32_t mLoadedMinCycle = 1; // their shortest cycle (at least 1)
  // Per frame, the shared feedback term the lines left out of what they stored; the frames up
  // to mHistoryAt, of which the last mHistoryNeed are kept (the longest cycle).
  PreparedArray mHistory;
  // The memory of every line and of the history, taken and touched when the rate or the
  // largest room is set: processing and room changes never meet a fresh page.
  MemoryBlock mStorage;
  int32_t mStorageRate = 0; // the working rate and largest room it was laid out for
  RoomDimensions mStorageRoom;
  int32_t mHistoryAt = 0;
  int32_t mHistoryNeed = 0;
  int32_t mRanGroups = 0;    // lines per group that ran since the history started (0: none)
  bool mHistoryOwed = false; // some stored value still lacks its term
};

// The effect's room: gain, damping, low cut, decay and line grouping as the product sets them
// at every rate change. Size and mix stay with the caller.
void ConfigureEffectRoom(DWNReverb& room, double sampleRate);

// The effect's room for a "Room size" of 1..10 (held to that range): X = 3 (size - 1) / 9 + 3,
// Y = 1.6 X, Z = 2.33 X.
RoomDimensions EffectRoomDimensions(double size);

} // namespace plugkit
