// The standalone program's settings-file reader on arbitrary bytes (a damaged or hand-edited
// "settings.ini"): it never fails, every text it keeps fits a stored name, the buffer size and
// rate are among the offered ones, and the file written from what it read reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plugkit/APP/AppSettings.h"

using plugkit::AppSettings;

namespace {

bool Offered(uint32_t value, const uint32_t* values, size_t count)
{
  for (size_t i = 0; i < count; ++i)
    if (values[i] == value)
      return true;
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 16))
    return 0;
  AppSettings read;
  plugkit::ParseSettingsText(reinterpret_cast<const char*>(data), static_cast<int>(size), read);
  for (const plugkit::StringBuf* name :
       {&read.mAudioInputDevice, &read.mAudioOutputDevice, &read.mMidiInputPort, &read.mMidiOutputPort})
  {
    if (name->GetLength() > AppSettings::kMaxTextLength || AppSettings::FittedName(name->Get()) != name->Get())
      std::abort();
  }
  constexpr size_t nSizes = sizeof(AppSettings::kBufferSizes) / sizeof(AppSettings::kBufferSizes[0]);
  constexpr size_t nRates = sizeof(AppSettings::kSampleRates) / sizeof(AppSettings::kSampleRates[0]);
  if (!Offered(read.mBufferSize, AppSettings::kBufferSizes, nSizes) ||
      !Offered(read.mSampleRate, AppSettings::kSampleRates, nRates))
    std::abort();

  plugkit::StringBuf text(nullptr, 0, 128);
  plugkit::FormatSettingsFile(read, text);
  AppSettings back;
  plugkit::ParseSettingsText(text.Get(), text.GetLength(), back);
  if (back != read)
    std::abort();
  return 0;
}
