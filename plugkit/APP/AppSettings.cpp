#include "plugkit/APP/AppSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugkit/APP/AppFiles.h"
#include "plugkit/PresetFilesIO.h"
#include "plugkit/Utf8Text.h"

namespace plugkit {

namespace {

// What a key takes when the file lacks it (or its number is unusable).
constexpr const char* kFileDefaultInput = "Built-in Input";
constexpr const char* kFileDefaultOutput = "Built-in Output";
constexpr const char* kFileDefaultMidiIn = "no input";
constexpr const char* kFileDefaultMidiOut = "no output";

enum class EKeyKind
{
  kText,
  kUnsigned,
  kChoice, // signed in the file; only the values Preferences offers are usable
};

// The values a kChoice key may take.
struct Choices
{
  const uint32_t* values;
  size_t count;
};

template <size_t N>
constexpr Choices ChoicesOf(const uint32_t (&values)[N])
{
  return {values, N};
}

constexpr Choices kAny = {nullptr, 0};

struct KeyDef
{
  const char* section;
  const char* key;
  EKeyKind kind;
  const char* textDefault;
  uint32_t numberDefault;
  StringBuf AppSettings::*text;
  uint32_t AppSettings::*number;
  Choices choices;
};

// The file's keys, in the order they are written.
const KeyDef kKeys[] = {
    {"audio", "driver", EKeyKind::kUnsigned, nullptr, 0, nullptr, &AppSettings::mDriverType, kAny},
    {"audio", "indev", EKeyKind::kText, kFileDefaultInput, 0, &AppSettings::mAudioInputDevice, nullptr, kAny},
    {"audio", "outdev", EKeyKind::kText, kFileDefaultOutput, 0, &AppSettings::mAudioOutputDevice, nullptr, kAny},
    {"audio", "in1", EKeyKind::kUnsigned, nullptr, 1, nullptr, &AppSettings::mInput1, kAny},
    {"audio", "in2", EKeyKind::kUnsigned, nullptr, 2, nullptr, &AppSettings::mInput2, kAny},
    {"audio", "out1", EKeyKind::kUnsigned, nullptr, 1, nullptr, &AppSettings::mOutput1, kAny},
    {"audio", "out2", EKeyKind::kUnsigned, nullptr, 2, nullptr, &AppSettings::mOutput2, kAny},
    {"audio", "buffer", EKeyKind::kChoice, nullptr, 64, nullptr, &AppSettings::mBufferSize,
     ChoicesOf(AppSettings::kBufferSizes)},
    {"audio", "sr", EKeyKind::kChoice, nullptr, 44100, nullptr, &AppSettings::mSampleRate,
     ChoicesOf(AppSettings::kSampleRates)},
    {"midi", "indev", EKeyKind::kText, kFileDefaultMidiIn, 0, &AppSettings::mMidiInputPort, nullptr, kAny},
    {"midi", "outdev", EKeyKind::kText, kFileDefaultMidiOut, 0, &AppSettings::mMidiOutputPort, nullptr, kAny},
    {"midi", "inchan", EKeyKind::kUnsigned, nullptr, 0, nullptr, &AppSettings::mMidiInChannel, kAny},
    {"midi", "outchan", EKeyKind::kUnsigned, nullptr, 0, nullptr, &AppSettings::mMidiOutChannel, kAny},
};
constexpr int kMaxLineLength = 256; // section and number lines (texts are appended whole)
constexpr int kNumKeys = static_cast<int>(sizeof(kKeys) / sizeof(kKeys[0]));

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Section and key names compare without regard to ASCII case, as INI files do.
bool SameName(const char* a, int aLen, const char* b)
{
  const int bLen = static_cast<int>(std::strlen(b));
  if (aLen != bLen)
    return false;
  for (int i = 0; i < aLen; ++i)
    if (Lower(a[i]) != Lower(b[i]))
      return false;
  return true;
}

// Decimal digits only, with a sign where allowed, nothing else; false when it does not fit or
// is not among the key's choices.
bool ParseNumber(const char* text, int length, EKeyKind kind, Choices choices, uint32_t& value)
{
  int i = 0;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-'))
  {
    if (kind == EKeyKind::kUnsigned && text[i] == '-')
      return false;
    negative = text[i] == '-';
    ++i;
  }
  if (i == length)
    return false;
  uint64_t v = 0;
  for (; i < length; ++i)
  {
    if (text[i] < '0' || text[i] > '9')
      return false;
    v = v * 10 + static_cast<uint64_t>(text[i] - '0');
    if (v > 0xFFFFFFFFull)
      return false;
  }
  if (kind == EKeyKind::kChoice)
  {
    if (negative)
      return false;
    bool offered = false;
    for (size_t c = 0; c < choices.count && !offered; ++c)
      offered = choices.values[c] == v;
    if (!offered)
      return false;
  }
  value = static_cast<uint32_t>(v);
  return true;
}

struct Line
{
  const char* text;
  int length;
};

// The line from pos up to (not including) its end, blanks trimmed at both ends; pos moves past
// the line break.
Line NextLine(const char* text, int length, int& pos)
{
  int start = pos;
  while (pos < length && text[pos] != '\n' && text[pos] != '\r')
    ++pos;
  int end = pos;
  while (pos < length && (text[pos] == '\n' || text[pos] == '\r'))
    ++pos;
  while (start < end && IsBlank(text[start]))
    ++start;
  while (end > start && IsBlank(text[end - 1]))
    --end;
  return {text + start, end - start};
}

} // namespace

void AppSettings::SetDefaults()
{
  mAudioInputDevice.Set("Default Device");
  mAudioOutputDevice.Set("Default Device");
  mMidiInputPort.Set("off");
  mMidiOutputPort.Set("off");
  mDriverType = 0;
  mSampleRate = 44100;
  mBufferSize = 64;
  mMidiInChannel = 0;
  mMidiOutChannel = 0;
  mInput1 = 1;
  mInput2 = 2;
  mOutput1 = 1;
  mOutput2 = 2;
}

std::string AppSettings::FittedName(const std::string& name)
{
  std::string fitted = name.substr(0, name.find('\0'));
  fitted.resize(Utf8CutLength(fitted.data(), fitted.size(), kMaxTextLength));
  for (char& c : fitted)
    if (c == '\r' || c == '\n')
      c = ' ';
  return fitted;
}

bool AppSettings::operator==(const AppSettings& o) const
{
  return std::strcmp(mAudioInputDevice.Get(), o.mAudioInputDevice.Get()) == 0 &&
      std::strcmp(mAudioOutputDevice.Get(), o.mAudioOutputDevice.Get()) == 0 &&
      std::strcmp(mMidiInputPort.Get(), o.mMidiInputPort.Get()) == 0 &&
      std::strcmp(mMidiOutputPort.Get(), o.mMidiOutputPort.Get()) == 0 && mDriverType == o.mDriverType &&
      mSampleRate == o.mSampleRate && mBufferSize == o.mBufferSize && mMidiInChannel == o.mMidiInChannel &&
      mMidiOutChannel == o.mMidiOutChannel && mInput1 == o.mInput1 && mInput2 == o.mInput2 && mOutput1 == o.mOutput1 &&
      mOutput2 == o.mOutput2;
}

void ParseSettingsText(const char* text, int length, AppSettings& settings)
{
  // Every key starts at its file default; the first usable occurrence in its section wins.
  bool found[kNumKeys] = {};
  for (const KeyDef& k : kKeys)
  {
    if (k.text)
      (settings.*k.text).Set(k.textDefault);
    else
      settings.*k.number = k.numberDefault;
  }
  if (!text)
    length = 0;

  Line section = {nullptr, -1}; // none yet: keys before the first section header are ignored
  int pos = 0;
  while (pos < length)
  {
    const Line line = NextLine(text, length, pos);
    if (line.length == 0 || line.text[0] == ';')
      continue;
    if (line.text[0] == '[')
    {
      const void* close = std::memchr(line.text, ']', static_cast<size_t>(line.length));
      section = close ? Line{line.text + 1, static_cast<int>(static_cast<const char*>(close) - line.text) - 1}
                      : Line{nullptr, -1};
      continue;
    }
    const void* eq = std::memchr(line.text, '=', static_cast<size_t>(line.length));
    if (!eq || section.length < 0)
      continue;
    int keyLen = static_cast<int>(static_cast<const char*>(eq) - line.text);
    while (keyLen > 0 && IsBlank(line.text[keyLen - 1]))
      --keyLen;
    const char* value = static_cast<const char*>(eq) + 1;
    int valueLen = static_cast<int>(line.text + line.length - value);
    while (valueLen > 0 && IsBlank(value[0]))
    {
      ++value;
      --valueLen;
    }
    // A value in double quotes is taken without them.
    if (valueLen >= 2 && value[0] == '"' && value[valueLen - 1] == '"')
    {
      ++value;
      valueLen -= 2;
    }
    for (int i = 0; i < kNumKeys; ++i)
    {
      const KeyDef& k = kKeys[i];
      if (found[i] || !SameName(section.text, section.length, k.section) || !SameName(line.text, keyLen, k.key))
        continue;
      if (k.text)
      {
        // No NUL may cut the text short unnoticed: it ends there, as a C reader would see it.
        const void* nul = std::memchr(value, '\0', static_cast<size_t>(valueLen));
        const int len = nul ? static_cast<int>(static_cast<const char*>(nul) - value) : valueLen;
        StringBuf& field = settings.*k.text;
        field.Set("");
        const size_t kept = Utf8CutLength(value, static_cast<size_t>(len), AppSettings::kMaxTextLength);
        if (kept > 0)
          field.Append(value, static_cast<int>(kept));
        found[i] = true;
      }
      else
      {
        uint32_t number = 0;
        if (ParseNumber(value, valueLen, k.kind, k.choices, number))
        {
          settings.*k.number = number;
          found[i] = true;
        }
      }
      break;
    }
  }
}

void FormatSettingsFile(const AppSettings& settings, StringBuf& out)
{
  out.Set("");
  const char* section = "";
  for (const KeyDef& k : kKeys)
  {
    if (std::strcmp(section, k.section) != 0)
    {
      section = k.section;
      out.AppendFormatted(kMaxLineLength, "[%s]\r\n", section);
    }
    if (k.text)
    {
      // Appended whole, never through a bounded format: a cut there would lose the line break.
      // Blanks at either end and a value in quotes survive the reader inside quotes.
      const std::string value = AppSettings::FittedName((settings.*k.text).Get());
      const bool quoted = !value.empty() &&
          (IsBlank(value.front()) || IsBlank(value.back()) ||
           (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
      out.Append(k.key);
      out.Append(quoted ? "=\"" : "=");
      out.Append(value.c_str());
      out.Append(quoted ? "\"\r\n" : "\r\n");
    }
    else if (k.kind == EKeyKind::kUnsigned)
      out.AppendFormatted(kMaxLineLength, "%s=%u\r\n", k.key, static_cast<unsigned>(settings.*k.number));
    else
      out.AppendFormatted(kMaxLineLength, "%s=%i\r\n", k.key, static_cast<int>(settings.*k.number));
  }
}

bool ReadSettingsFile(const char* path, AppSettings& settings)
{
  IStateChunk file;
  if (!ReadFileToChunk(path, file))
    return false;
  ParseSettingsText(reinterpret_cast<const char*>(file.GetData()), file.Size(), settings);
  return true;
}

bool WriteSettingsFile(const char* path, const AppSettings& settings)
{
  StringBuf text(nullptr, 0, 128);
  FormatSettingsFile(settings, text);
  return WriteFileReplacing(path, text.Get(), static_cast<size_t>(text.GetLength()));
}

} // namespace plugkit
