#pragma once
// RtAudio behind AppHost's audio seam (Windows build).

#include <memory>
#include <string>

#include "plugkit/APP/AudioBackend.h"

namespace plugkit {

/** The RtAudio object for a driver type (1 ASIO, else DirectSound); null when the library was
 * built without that driver (RtAudio would hand back another one) or cannot make the object. */
std::unique_ptr<IAudioBackend> MakeRtAudioBackend(uint32_t driverType);

/** The version of the audio library this program is built with. */
std::string RtAudioVersion();

} // namespace plugkit
