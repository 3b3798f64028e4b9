#pragma once
// RtMidi (WinMM) behind AppHost's MIDI seam (Windows build).

#include <memory>

#include "plugkit/APP/MidiBackend.h"

namespace plugkit {

/** Null on a library error (printed). */
std::unique_ptr<IMidiInBackend> MakeRtMidiIn();
std::unique_ptr<IMidiOutBackend> MakeRtMidiOut();

} // namespace plugkit
