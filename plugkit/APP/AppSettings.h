#pragma once
// The standalone program's device choices: one record, kept by AppHost in three copies
// (working, backup, active), and its file "settings.ini" with an [audio] and a [midi] section.
//
// The file is read and written by our own INI reader and writer on every platform, so a first
// start, a partial file and a damaged one behave the same natively and under Windows:
// - a key that is missing, a number that does not parse, and a sample rate or buffer size that
//   is not one Preferences offers take that key's file default; every other key keeps its value
//   (a size or rate the audio library was never meant to see does not reach it);
// - texts are cut to 99 bytes without splitting a UTF-8 character; device and port names are
//   fitted the same way before they are stored (FittedName), so the file reads back as written;
// - the whole file is written at once, 13 keys in a fixed order, through a temporary file that
//   then replaces the old one (a failed write leaves the previous file as it was).

#include <cstdint>
#include <string>

#include "plugkit/StringBuf.h"

namespace plugkit {

struct AppSettings
{
  /** Texts longer than this are cut when read from the file. */
  static constexpr int kMaxTextLength = 99;
  /** The buffer sizes Preferences offers, in its order. */
  static constexpr uint32_t kBufferSizes[] = {32, 64, 96, 128, 192, 256, 512, 1024, 2048, 4096, 8192};
  /** Every rate the audio library lists for a device (Preferences offers those of the chosen
   * devices). */
  static constexpr uint32_t kSampleRates[] = {4000,  5512,  8000,  9600,  11025, 16000,  22050,
                                              32000, 44100, 48000, 88200, 96000, 176400, 192000};

  StringBuf mAudioInputDevice{nullptr, 0, 128};
  StringBuf mAudioOutputDevice{nullptr, 0, 128};
  StringBuf mMidiInputPort{nullptr, 0, 128};
  StringBuf mMidiOutputPort{nullptr, 0, 128};
  uint32_t mDriverType = 0; // 0 DirectSound, 1 ASIO
  uint32_t mSampleRate = 44100;
  uint32_t mBufferSize = 64;
  uint32_t mMidiInChannel = 0; // 0 all, 1 .. 16 one channel
  uint32_t mMidiOutChannel = 0;
  uint32_t mInput1 = 1; // 1-based device channels; stored and shown only
  uint32_t mInput2 = 2;
  uint32_t mOutput1 = 1;
  uint32_t mOutput2 = 2;

  AppSettings() { SetDefaults(); }

  /** The record defaults: "Default Device" twice, "off" twice, DirectSound, 44100 Hz, 64 frames,
   * all MIDI channels, device channels 1 and 2. */
  void SetDefaults();

  /** The name as a settings field holds it: cut to kMaxTextLength bytes on a UTF-8 boundary,
   * line breaks as blanks (a line break would end the key in the file). The host lists device
   * and port names in this form (the Preferences lists are filled from them), so every name it
   * stores or compares with a stored one is fitted; the file is written from it too. */
  static std::string FittedName(const std::string& name);

  bool operator==(const AppSettings& other) const;
  bool operator!=(const AppSettings& other) const { return !(*this == other); }
};

/** Reads the file's 13 keys into settings, each missing or unusable key taking its file default
 * (which differs from the record default for the four texts: "Built-in Input", "Built-in
 * Output", "no input", "no output"). False, with settings untouched, when the file cannot be
 * opened. */
bool ReadSettingsFile(const char* path, AppSettings& settings);

/** Writes the whole file from settings; false when it could not be written. */
bool WriteSettingsFile(const char* path, const AppSettings& settings);

/** The file's text for settings (what WriteSettingsFile writes). */
void FormatSettingsFile(const AppSettings& settings, StringBuf& out);

/** Parses the text of a settings file into settings (as ReadSettingsFile). */
void ParseSettingsText(const char* text, int length, AppSettings& settings);

} // namespace plugkit
