// The Windows program's devices: RtAudio and RtMidi, and the timer period the MIDI output's
// sending thread needs.

#include <windows.h>

#include <mmsystem.h>

#include "plugkit/APP/AppHost.h"
#include "plugkit/APP/rt/RtAudioBackend.h"
#include "plugkit/APP/rt/RtMidiBackend.h"

namespace plugkit {

namespace {

// The finest period the multimedia timer offers (1 ms on every current system); asked once.
UINT FinestTimerPeriod()
{
  static const UINT period = [] {
    TIMECAPS caps{};
    return timeGetDevCaps(&caps, sizeof(caps)) == MMSYSERR_NOERROR && caps.wPeriodMin > 0 ? caps.wPeriodMin : 1u;
  }();
  return period;
}

} // namespace

AppBackends DefaultAppBackends()
{
  AppBackends b;
  b.mMakeAudio = &MakeRtAudioBackend;
  b.mMakeMidiIn = &MakeRtMidiIn;
  b.mMakeMidiOut = &MakeRtMidiOut;
  b.mMidiTimer.mRaise = [] { timeBeginPeriod(FinestTimerPeriod()); };
  b.mMidiTimer.mRestore = [] { timeEndPeriod(FinestTimerPeriod()); };
  b.mAudioLibraryVersion = RtAudioVersion();
  return b;
}

} // namespace plugkit
