#include "dsp/DWNReverb.h"

#include <algorithm>
#include <cmath>

#include "dsp/Denormals.h"
#include "dsp/FiniteGuard.h"
#include "dsp/RoomDiffusers.h"

namespace plugkit {

// Runs that wrap borrow the spare values before a line's storage.
static_assert(room::kMaxRun <= CircularBuffer::kSpareValues, "lines keep too few spare values");

namespace {

constexpr double kDiffuserHz[DWNReverb::kDiffusers] = {2100.0, 3400.0, 5500.0, 8900.0, 14400.0};
constexpr double kDiffuserQ = 0.5;
constexpr double kHalfSpeedOfSound = 171.0;
constexpr double kMaxDelayMs = 2000.0;
// Frames of history beyond the longest cycle: the kept part slides back to the start once per
// this many frames.
constexpr int kHistorySpan = 8192;

// Runs a bank of two-channel one-section all-passes as a chain: hands their sections to
// run(sections, count) and keeps the histories it leaves.
template <class Chain>
void RunDiffusers(filters::RbjAllPass<2> (&bank)[DWNReverb::kDiffusers], Chain run)
{
  room::DiffuserSection sec[DWNReverb::kDiffusers];
  int stages = 0;
  for (auto& d : bank)
    if (d.GetNumStages() > 0)
    {
      const filters::BiquadCoeffs& k = d.GetStage(0);
      const filters::BiquadState& l = d.GetState(0, 0);
      const filters::BiquadState& r = d.GetState(1, 0);
      sec[stages] =
          room::DiffuserSection{k.b0, k.b1, k.b2, k.a1, k.a2, {l.x1, r.x1}, {l.x2, r.x2}, {l.y1, r.y1}, {l.y2, r.y2}};
      ++stages;
    }
  run(sec, stages);
  stages = 0;
  for (auto& d : bank)
    if (d.GetNumStages() > 0)
    {
      const room::DiffuserSection& q = sec[stages];
      filters::BiquadState& l = d.GetState(0, 0);
      filters::BiquadState& r = d.GetState(1, 0);
      l.x1 = q.x1[0];
      l.x2 = q.x2[0];
      l.y1 = q.y1[0];
      l.y2 = q.y2[0];
      r.x1 = q.x1[1];
      r.x2 = q.x2[1];
      r.y1 = q.y1[1];
      r.y2 = q.y2[1];
      ++stages;
    }
}

// Period of a mode in seconds; a mode that does not exist (a dimension not set yet) gives 0.
double ModePeriod(double f)
{
  const double t = 1.0 / f;
  return (std::isfinite(t) && t > 0.0) ? t : 0.0;
}

} // namespace

DWNReverb::DWNReverb() : mLargestRoom(EffectRoomDimensions(10.0))
{
  mLeft.assign(static_cast<size_t>(kChunkFrames), 0.0);
  mRight = mLeft;
  mWet.assign(2 * mLeft.size(), 0.0);
}

void DWNReverb::SetLargestRoom(const RoomDimensions& room)
{
  mLargestRoom = room;
  if (mAxial[0].GetSize() > 0)
  {
    // The walks and what the lines hold stay; only more storage becomes usable.
    FoldHistory();
    PrepareStorage();
    RestartHistory();
  }
}

void DWNReverb::PrepareStorage()
{
  const RoomDimensions& r = mLargestRoom;
  // The effect's reset sets the rate and then the oversampling, each running Update: the
  // second finds its storage laid out already.
  const int rate = GetWorkingRate();
  if (mStorage.Data() && mHistory.Data() && rate == mStorageRate && r.x == mStorageRoom.x && r.y == mStorageRoom.y &&
      r.z == mStorageRoom.z)
    return;
  // Two walks over the lines in the same order: the parts' sizes first, then the parts.
  size_t total = 0;
  int longest = 0;
  ForEachLineDelay(r.x, r.y, r.z, [&](SimpleDelay& line, double ms) {
    const size_t values = line.StorageFor(line.PeriodFor(ms));
    total += MemoryBlock::Footprint(values);
    longest = std::max(longest, static_cast<int>(values) - CircularBuffer::kSpareValues);
  });
  const size_t history = static_cast<size_t>(longest) + kHistorySpan;
  MemoryBlock block;
  if (!block.Allocate(total + MemoryBlock::Footprint(history)))
  {
    // No memory: the lines keep what they have and run without a history.
    mHistory.Resize(0);
    return;
  }
  double* part = block.Data();
  ForEachLineDelay(r.x, r.y, r.z, [&part](SimpleDelay& line, double ms) {
    const size_t values = line.StorageFor(line.PeriodFor(ms));
    line.AdoptStorage(part, values);
    part += MemoryBlock::Footprint(values);
  });
  mHistory.Adopt(part, history);
  // The old block goes only now that everything it held has moved.
  mStorage.Swap(block);
  mStorageRate = rate;
  mStorageRoom = r;
}

void DWNReverb::SetSampleRate(double rate)
{
  const int32_t before = mSampleRate;
  AudioProcessor::SetSampleRate(rate);
  if (mSampleRate != before || mAxial[0].GetSize() == 0)
    Update();
}

void DWNReverb::Update()
{
  const int rate = GetWorkingRate();
  // Resizing keeps what the lines hold, which must then be whole.
  FoldHistory();
  // Usable storage follows below, for the largest room.
  auto configure = [rate](SimpleDelay& line) { line.Configure(rate, kMaxDelayMs, 0.0); };
  std::for_each(std::begin(mAxial), std::end(mAxial), configure);
  std::for_each(std::begin(mTangential), std::end(mTangential), configure);
  std::for_each(std::begin(mOblique), std::end(mOblique), configure);

  for (int i = 0; i < kDiffusers; ++i)
  {
    mOutputDiffusers[i].Setup(kDiffuserHz[i] / rate, kDiffuserQ);
    mInputDiffusers[i].Setup(kDiffuserHz[i] / rate, kDiffuserQ);
  }
  mLineIndex = 0;

  // Every corner and period below is a number of samples or a fraction of the rate, so all of
  // them follow the new rate.
  DesignDamping();
  DesignLowCut();

  const size_t piece = static_cast<size_t>(kChunkFrames) * static_cast<size_t>(mOversampling);
  if (mLeft.size() != piece)
  {
    mLeft.assign(piece, 0.0);
    mRight.assign(piece, 0.0);
    mWet.assign(2 * piece, 0.0);
  }
  const size_t longest = static_cast<size_t>(std::max(mAxial[0].GetSize(), 1));
  // Without the memory the lines store whole values and no history is kept.
  mHistory.Resize(longest + kHistorySpan);
  PrepareStorage();
  if (mModesSet)
    UpdateRoomModes();
  else
    RestartHistory();
}

template <class Apply>
void DWNReverb::ForEachLineDelay(double X, double Y, double Z, Apply apply)
{
  for (int k = 0; k < kLinesPerGroup; ++k)
  {
    const double i = k + 1;
    const double axial[3] = {kHalfSpeedOfSound * i / X, kHalfSpeedOfSound * i / Y, kHalfSpeedOfSound * i / Z};
    const double tangential[3] = {
        kHalfSpeedOfSound * std::sqrt((i / Y) * (i / Y) + (i / Z) * (i / Z)),
        kHalfSpeedOfSound * std::sqrt((i / X) * (i / X) + (i / Z) * (i / Z)),
        kHalfSpeedOfSound * std::sqrt((i / X) * (i / X) + (i / Y) * (i / Y)),
    };
    for (int d = 0; d < 3; ++d)
    {
      const int left = d * kLinesPerGroup + k;
      const int right = left + 3 * kLinesPerGroup;
      const double ta = ModePeriod(axial[d]);
      apply(mAxial[left], ta * 1008.0);
      apply(mAxial[right], ta * 1000.0);
      const double tt = ModePeriod(tangential[d]);
      apply(mTangential[left], tt * 1000.0);
      apply(mTangential[right], tt * 1008.0);
    }
    const double oblique = kHalfSpeedOfSound * std::sqrt((i / Z) * (i / Z) + (i / Y) * (i / Y) + (i / X) * (i / X));
    const double to = ModePeriod(oblique);
    apply(mOblique[k], to * 1001.0);
    apply(mOblique[k + kLinesPerGroup], to * 1003.0);
  }
}

void DWNReverb::UpdateRoomModes()
{
  mModesSet = true;
  FoldHistory();
  ForEachLineDelay(mX, mY, mZ, [](SimpleDelay& line, double ms) { line.SetDelay(ms); });
  std::fill(std::begin(mRun.mem), std::end(mRun.mem), 0.0);
  mSumL = mSumR = 0.0;
  RestartHistory();
}

int DWNReverb::ListLanes(int n, SimpleDelay** lanes)
{
  int idx = 0;
  auto addPair = [&](SimpleDelay& left, SimpleDelay& right) {
    lanes[idx++] = &left;
    lanes[idx++] = &right;
  };
  for (int d = 0; d < 3; ++d)
    for (int k = 0; k < n; ++k)
      addPair(mAxial[d * kLinesPerGroup + k], mAxial[d * kLinesPerGroup + k + 3 * kLinesPerGroup]);
  for (int d = 0; d < 3; ++d)
    for (int k = 0; k < n; ++k)
      addPair(mTangential[d * kLinesPerGroup + k], mTangential[d * kLinesPerGroup + k + 3 * kLinesPerGroup]);
  for (int k = 0; k < n; ++k)
    addPair(mOblique[k], mOblique[k + kLinesPerGroup]);
  return idx;
}

void DWNReverb::FoldHistory()
{
  SyncLines();
  // Every value back at its place in the cycle first.
  room::ReturnHeldValues(mRun, 14 * mRanGroups);
  if (!mHistoryOwed)
    return;
  mHistoryOwed = false;
  const double* h = mHistory.Data();
  if (h == nullptr)
    return;
  h += mHistoryAt;
  SimpleDelay* lanes[room::kMaxLanes];
  const int count = ListLanes(mRanGroups, lanes);
  for (int l = 0; l < count; ++l)
  {
    double* st = lanes[l]->Data();
    if (st == nullptr)
      continue;
    // The walk stands at P: positions before it were written the last P frames, the rest
    // (P up to the cycle's end) in the C - P frames before those.
    const int P = lanes[l]->GetPosition();
    const int C = lanes[l]->GetCycle();
    for (int p = 0; p < P; ++p)
      st[p] += h[p - P];
    for (int p = P; p < C; ++p)
      st[p] += h[p - C - P];
  }
}

void DWNReverb::RestartHistory()
{
  mHistoryOwed = false;
  int need = 0;
  auto longest = [&need](const SimpleDelay& line) { need = std::max(need, line.GetCycle()); };
  std::for_each(std::begin(mAxial), std::end(mAxial), longest);
  std::for_each(std::begin(mTangential), std::end(mTangential), longest);
  std::for_each(std::begin(mOblique), std::end(mOblique), longest);
  // Usable since the rate was set (the largest room's longest cycle): no system call here.
  if (mHistory.Claim(static_cast<size_t>(need) + kHistorySpan) < static_cast<size_t>(need) + kHistorySpan)
    mHistory.Resize(0); // only when the history has no memory at all (already empty: no system call)
  mHistoryNeed = need;
  mHistoryAt = need;
  if (double* h = mHistory.Data())
    std::fill(h, h + need, 0.0);
}

void DWNReverb::SetDamping(double x)
{
  if (!std::isfinite(x))
    return;
  mDampingSetting = x;
  DesignDamping();
}

void DWNReverb::SetLowCut(double x)
{
  if (!std::isfinite(x))
    return;
  mLowCutSetting = x;
  DesignLowCut();
}

void DWNReverb::DesignDamping()
{
  SyncLines();
  const double f = FirstOrderFilter::ToFloat(15000.0 - mDampingSetting * 14000.0);
  auto design = [f](SimpleDelay& line) { line.mDamping.SetLowPass(f, line.mSampleRate); };
  std::for_each(std::begin(mAxial), std::end(mAxial), design);
  std::for_each(std::begin(mTangential), std::end(mTangential), design);
  std::for_each(std::begin(mOblique), std::end(mOblique), design);
}

void DWNReverb::DesignLowCut()
{
  SyncLines();
  const double x = mLowCutSetting;
  const double f = FirstOrderFilter::ToFloat(x * x * 380.0 + 20.0);
  auto design = [f](SimpleDelay& line) { line.mLowCut.SetHighPass(f, line.mSampleRate); };
  std::for_each(std::begin(mAxial), std::end(mAxial), design);
  std::for_each(std::begin(mTangential), std::end(mTangential), design);
  std::for_each(std::begin(mOblique), std::end(mOblique), design);
}

void DWNReverb::ClearNetwork()
{
  SyncLines();
  room::ReturnHeldValues(mRun, 14 * mRanGroups);
  auto clear = [](SimpleDelay& line) {
    line.ClearStorage();
    line.ResetFilters();
  };
  std::for_each(std::begin(mAxial), std::end(mAxial), clear);
  std::for_each(std::begin(mTangential), std::end(mTangential), clear);
  std::for_each(std::begin(mOblique), std::end(mOblique), clear);
  for (int i = 0; i < kDiffusers; ++i)
  {
    mInputDiffusers[i].Reset();
    mOutputDiffusers[i].Reset();
  }
  std::fill(std::begin(mRun.mem), std::end(mRun.mem), 0.0);
  mSumL = mSumR = 0.0;
  RestartHistory();
}

void DWNReverb::ProcessSamples(double* interleaved, int nFrames)
{
  if (nFrames <= 0 || mLeft.empty())
    return;
  ScopedFlushDenormals ftz;
  const int piece = static_cast<int>(mLeft.size());
  for (int done = 0; done < nFrames; done += piece)
  {
    const int len = (nFrames - done) < piece ? (nFrames - done) : piece;
    ProcessPiece(interleaved + static_cast<size_t>(done) * 2, len, true, nullptr);
  }
}

void DWNReverb::ProcessFiniteAndMix(double* interleaved, int nFrames)
{
  if (nFrames <= 0 || mLeft.empty())
    return AudioProcessor::ProcessFiniteAndMix(interleaved, nFrames);
  ScopedFlushDenormals ftz;
  const double mix[2] = {mMix, 1.0 - mMix};
  const int piece = static_cast<int>(mLeft.size());
  for (int done = 0; done < nFrames; done += piece)
  {
    const int len = (nFrames - done) < piece ? (nFrames - done) : piece;
    ProcessPiece(interleaved + static_cast<size_t>(done) * 2, len, false, mix);
  }
}

void DWNReverb::ProcessPiece(double* buf, int nFrames, bool guard, const double* mix)
{
  // The input chain reads the frames (with the guard, non-finite samples as silence) and
  // splits the channels; the output chain joins them again, then the width stage.
  double* L = mLeft.data();
  double* R = mRight.data();
  RunDiffusers(mInputDiffusers, [&](room::DiffuserSection* sec, int count) {
    room::RunInputDiffusers(sec, count, buf, L, R, nFrames, guard);
  });
  RunNetwork(L, R, nFrames);
  double* const wet = mix ? mWet.data() : buf;
  RunDiffusers(mOutputDiffusers, [&](room::DiffuserSection* sec, int count) {
    room::RunOutputDiffusers(sec, count, L, R, wet, nFrames);
  });

  const double w = std::isfinite(mWidth) ? mWidth : 1.0;
  // The last frame through the width stage first: it tells whether the network broke down.
  double last[2] = {wet[2 * nFrames - 2], wet[2 * nFrames - 1]};
  room::WidenStereo(last, 1, w);
  const bool broken =
      !std::isfinite(mSumL) || !std::isfinite(mSumR) || !std::isfinite(last[0]) || !std::isfinite(last[1]);
  if (mix && !broken)
  {
    room::WidenAndMix(wet, buf, nFrames, w, mix[0], mix[1]);
    return;
  }
  room::WidenStereo(wet, nFrames, w);
  if (broken)
  {
    // Only reachable through overflow or non-finite settings: start again from silence.
    ClearNetwork();
    ZeroNonFinite(wet, nFrames * 2);
  }
  if (mix)
    for (int i = 0; i < 2 * nFrames; ++i)
      buf[i] = wet[i] * mix[0] + buf[i] * mix[1];
}

void DWNReverb::RunNetwork(double* L, double* R, int nFrames)
{
  const int N = std::clamp<int32_t>(mLinesPerGroup, 1, kLinesPerGroup);
  const int lines = 7 * N;
  const int lanes = 2 * lines;
  const int padded = (lanes + 7) & ~7;

  if (N != mRanGroups)
  {
    // Lines that start or stop running would read terms of frames they did not see.
    FoldHistory();
    RestartHistory();
    mRanGroups = N;
  }
  if (!mLanesLoaded || mLoadedGroups != N)
    LoadLanes(N);

  // Settings are plain fields; a non-finite one must not reach the network.
  const double g = std::isfinite(mDecay) ? mDecay : 0.0;
  const double gain = std::isfinite(mGain) ? mGain : 0.0;
  const double norm = 1.0 / lines;
  const double cScale = 2.0 / (lines * 2.0);

  double* const history = mHistory.Data();
  int n = 0;
  for (int start = 0; start < nFrames; start += n)
  {
    n = std::min({mLoadedMinCycle, room::kMaxRun, nFrames - start});
    if (history && mHistoryAt + n > mHistoryNeed + kHistorySpan)
    {
      // Keep the last cycle's worth at the start; the rest is never read again.
      std::copy(history + mHistoryAt - mHistoryNeed, history + mHistoryAt, history);
      mHistoryAt = mHistoryNeed;
    }
    room::RunLanes(mLanes, mRun, lanes, padded, n, L + start, R + start, g, cScale, gain, norm,
                   history ? history + mHistoryAt : nullptr);
    if (history)
      mHistoryAt += n;
  }
  mHistoryOwed = mHistoryOwed || (history && nFrames > 0);
  if (n > 0)
  {
    mSumL = mRun.sumL[n - 1];
    mSumR = mRun.sumR[n - 1];
  }
  mLineIndex = lines;
}

void DWNReverb::LoadLanes(int N)
{
  SyncLines(); // lanes that stood for another grouping give their lines back first
  const int lanes = 14 * N;
  const int padded = (lanes + 7) & ~7;
  // Lanes in the order the pairs run: axial groups X, Y, Z (N lines each), tangential groups,
  // oblique lines.
  SimpleDelay* laneLine[room::kMaxLanes];
  ListLanes(N, laneLine);

  room::LaneFilters& f = mLanes;
  int minCycle = room::kMaxRun;
  for (int l = 0; l < lanes; ++l)
  {
    const SimpleDelay& line = *laneLine[l];
    f.lb0[l] = line.mDamping.b0;
    f.lb1[l] = line.mDamping.b1;
    f.la1[l] = line.mDamping.a1;
    f.lx1[l] = line.mDamping.x1;
    f.ly1[l] = line.mDamping.y1;
    f.hb0[l] = line.mLowCut.b0;
    f.hb1[l] = line.mLowCut.b1;
    f.ha1[l] = line.mLowCut.a1;
    f.hx1[l] = line.mLowCut.x1;
    f.hy1[l] = line.mLowCut.y1;
    minCycle = std::min(minCycle, line.GetCycle());
  }
  for (int l = lanes; l < padded; ++l)
  {
    f.lb0[l] = f.lb1[l] = f.la1[l] = f.lx1[l] = f.ly1[l] = 0.0;
    f.hb0[l] = f.hb1[l] = f.ha1[l] = f.hx1[l] = f.hy1[l] = 0.0;
    mRun.mem[l] = 0.0;
  }
  if (minCycle < 1)
    minCycle = 1;

  for (int l = 0; l < lanes; ++l)
  {
    SimpleDelay& line = *laneLine[l];
    mRun.base[l] = line.Data();
    mRun.pos[l] = line.GetPosition();
    mRun.cycle[l] = line.GetCycle();
  }
  mLoadedMinCycle = minCycle;
  mLoadedGroups = N;
  mLanesLoaded = true;
}

void DWNReverb::SyncLines()
{
  if (!mLanesLoaded)
    return;
  mLanesLoaded = false;
  SimpleDelay* laneLine[room::kMaxLanes];
  const int lanes = ListLanes(mLoadedGroups, laneLine);
  const room::LaneFilters& f = mLanes;
  for (int l = 0; l < lanes; ++l)
  {
    SimpleDelay& line = *laneLine[l];
    line.MoveTo(mRun.pos[l]);
    line.mDamping.x1 = f.lx1[l];
    line.mDamping.y1 = f.ly1[l];
    line.mLowCut.x1 = f.hx1[l];
    line.mLowCut.y1 = f.hy1[l];
  }
}

RoomDimensions EffectRoomDimensions(double size)
{
  if (!(size >= 1.0))
    size = 1.0;
  if (size > 10.0)
    size = 10.0;
  RoomDimensions r;
  r.x = 3.0 * (size - 1.0) / 9.0 + 3.0;
  r.y = 1.6 * r.x;
  r.z = 2.33 * r.x;
  return r;
}

void ConfigureEffectRoom(DWNReverb& room, double sampleRate)
{
  room.SetSampleRate(sampleRate);
  room.mGain = 1.0;
  room.SetDamping(0.6);
  room.SetLowCut(0.5);
  room.mDecay = 1.0 - (0.1 * 0.1 * 0.8 + 0.1);
  room.SetOversampling(1);
  room.mLinesPerGroup = 10;
  room.mWidth = 1.0;
}

} // namespace plugkit
