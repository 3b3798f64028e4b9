// Parameter changes: the mirrors the audio thread reads, the DSP settings each parameter
// drives, and the tempo-synced delay times.

#include <cmath>
#include <thread>

#include "plugin/KorvelGravelstomp.h"

namespace korvel {

using namespace plugkit;

namespace {

// The delay lines' fixed ring length; longer delays are held just inside it.
constexpr double kDelayLineLength = static_cast<double>(FractionalDelayLine::kDefaultLength);

} // namespace

void KorvelGravelstomp::OnParamChange(int paramIdx)
{
  const IParam* param = GetParam(paramIdx);
  if (!param || paramIdx >= kNumParams)
    return;
  mParamValue[paramIdx].exchange(param->Value());
  mParamNormalized[paramIdx].exchange(param->GetNormalized());
  MarkPending(paramIdx);
  ApplyPendingIfIdle();
}

void KorvelGravelstomp::MarkPending(int paramIdx) { mPending.fetch_or(1u << paramIdx, std::memory_order_release); }

bool KorvelGravelstomp::TryOwnDsp()
{
  int expected = kDspFree;
  return mDspOwner.compare_exchange_strong(expected, kDspOther, std::memory_order_acquire);
}

void KorvelGravelstomp::OwnDspWaiting()
{
  // Only for calls that may wait (set-up, tests): a block in progress finishes first.
  while (!TryOwnDsp())
    std::this_thread::yield();
}

void KorvelGravelstomp::ReleaseDsp() { mDspOwner.store(kDspFree, std::memory_order_release); }

void KorvelGravelstomp::ApplyPendingIfIdle()
{
  // A change that arrives while a block runs is left for the next block. Another change that
  // arrives while this thread applies is picked up by the loop.
  while (mPending.load(std::memory_order_acquire) != 0 && TryOwnDsp())
  {
    ApplyPending();
    ReleaseDsp();
  }
}

void KorvelGravelstomp::ApplyPending()
{
  uint32_t bits = mPending.exchange(0u, std::memory_order_acq_rel);
  for (int i = 0; bits != 0u && i < kNumParams; ++i, bits >>= 1)
  {
    if (bits & 1u)
      ApplySetting(i);
  }
}

void KorvelGravelstomp::SetDelayMs(int side, double ms)
{
  FractionalDelayLine& line = side == 0 ? mDelayL : mDelayR;
  // Held to what the line holds, so neither an infinite note length nor a long one at a high
  // rate runs past the ring.
  const double maxMs = (kDelayLineLength - 1.0) * 1000.0 / static_cast<double>(line.mSampleRate);
  if (!std::isfinite(ms) || ms < 0.0)
    ms = 0.0;
  if (ms > maxMs)
    ms = maxMs;
  mDelayMs[side] = ms;
  line.SetDelay(ms);
}

bool KorvelGravelstomp::TempoUsable() const
{
  // Below 1 BPM the whole-number tempo is 0 and every note infinitely long; beyond int's range
  // (or not a number) the conversion to whole beats is undefined.
  const double tempo = GetTempo();
  return tempo >= 1.0 && tempo < 2147483648.0;
}

double KorvelGravelstomp::NoteValueToMs(int noteIdx) const
{
  // Read once: the host's tempo may change between a check and a second read.
  const double tempo = GetTempo();
  if (!(tempo >= 1.0 && tempo < 2147483648.0))
    return 0.0;
  // Whole beats per minute.
  const double q = 60000.0 / static_cast<double>(static_cast<int>(tempo));
  constexpr double kTriplet = 0.666; // as the product has always counted triplets
  switch (noteIdx)
  {
    case 0: return q * 8.0;
    case 1: return q * 4.0;
    case 2: return q + q;
    case 3: return (q + q) * 1.5;
    case 4: return (q + q) * kTriplet;
    case 5: return q;
    case 6: return q * 1.5;
    case 7: return q * kTriplet;
    case 8: return q * 0.5;
    case 9: return q * 0.5 * 1.5;
    case 10: return q * 0.5 * kTriplet;
    case 11: return q * 0.25;
    case 12: return q * 0.25 * 1.5;
    case 13: return q * 0.25 * kTriplet;
    case 14: return q * 0.125;
    case 15: return q * 0.125 * 1.5;
    case 16: return q * 0.125 * kTriplet;
    default: return 0.0;
  }
}

void KorvelGravelstomp::ApplySetting(int paramIdx)
{
  const double n = mParamNormalized[paramIdx].load();
  const double v = mParamValue[paramIdx].load();
  const bool synced = mParamNormalized[kParamDelaySync].load() != 0.0;
  // A synced delay keeps its length while the host's tempo is unusable.
  const bool tempoUsable = TempoUsable();
  const auto setNote = [this, tempoUsable](int side, int param) {
    if (tempoUsable)
      SetDelayMs(side, std::trunc(NoteValueToMs(static_cast<int>(mParamValue[param].load()))));
  };

  switch (paramIdx)
  {
    case kParamPedalDrive: mOverdrive.SetDrive(n); break;
    case kParamPedalTone: mOverdrive.SetTone(n); break;
    case kParamPedalLevel: mOverdrive.SetLevel(n); break;
    case kParamAmpDistortion: mAmp.SetDistortion(n); break;
    case kParamAmpBass: mAmp.SetBass(n); break;
    case kParamAmpMiddle: mAmp.SetMiddle(n); break;
    case kParamAmpTreble: mAmp.SetTreble(n); break;
    case kParamAmpHighTreble: mAmp.SetHighTreble(n); break;
    case kParamAmpVolume: mAmp.SetVolume(n); break;
    case kParamDelaySync:
      if (!synced)
      {
        SetDelayMs(0, mParamValue[kParamDelayTimeLeft].load());
        SetDelayMs(1, mParamValue[kParamDelayTimeRight].load());
      }
      else
      {
        setNote(0, kParamDelayNoteLeft);
        setNote(1, kParamDelayNoteRight);
      }
      break;
    case kParamDelayNoteLeft:
      if (synced)
        setNote(0, kParamDelayNoteLeft);
      break;
    case kParamDelayNoteRight:
      if (synced)
        setNote(1, kParamDelayNoteRight);
      break;
    case kParamDelayTimeLeft:
      if (!synced)
        SetDelayMs(0, v);
      break;
    case kParamDelayTimeRight:
      if (!synced)
        SetDelayMs(1, v);
      break;
    case kParamDelayFeedback:
      mDelayL.mFeedback = n;
      mDelayR.mFeedback = n;
      break;
    case kParamRoomSize:
    {
      const double f = 3.0 * n + 3.0;
      mRoomReverb.mX = f;
      mRoomReverb.UpdateRoomModes();
      mRoomReverb.mY = 1.6 * f;
      mRoomReverb.UpdateRoomModes();
      mRoomReverb.mZ = 2.33 * f;
      mRoomReverb.UpdateRoomModes();
      break;
    }
    case kParamReverbAmount: mRoomReverb.SetMix(n * 0.5); break;
    default: break; // read by the block path
  }
}

} // namespace korvel
