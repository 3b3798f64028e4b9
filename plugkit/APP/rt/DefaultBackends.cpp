// The Windows program's devices: RtAudio and RtMidi.

#include "plugkit/APP/AppHost.h"
#include "plugkit/APP/rt/RtAudioBackend.h"
#include "plugkit/APP/rt/RtMidiBackend.h"

namespace plugkit {

AppBackends DefaultAppBackends()
{
  AppBackends b;
  b.mMakeAudio = &MakeRtAudioBackend;
  b.mMakeMidiIn = &MakeRtMidiIn;
  b.mMakeMidiOut = &MakeRtMidiOut;
  b.mAudioLibraryVersion = RtAudioVersion();
  return b;
}

} // namespace plugkit
