#pragma once

namespace plugkit {

/** Titles of the 128 MIDI controller parameters a plug-in with MIDI input offers. */
extern const char* const kVST3MidiControllerNames[128];

} // namespace plugkit
