/*
 * Implements the plug-in string over one std::string, whose text the boundary interface exposes
 * through Get. Every incoming C string passes through OrEmpty, so a null pointer is stored as
 * empty text. Number text is written and parsed with the classic locale, so the decimal point and
 * digits stay the same whatever the user's locale. Positional edits hand position and count
 * straight to std::string, which throws std::out_of_range when position passes the length and cuts
 * a count that runs past the end.
 */
#include "aax-library/AAX_CString.h"

#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

// Writes 0x, then the bits of number as lowercase unsigned hex, zero-padded to at least width
// digits. For example, 255 with width 4 gives 0x00ff, and -1 with width 4 gives 0xffffffff because
// setw never truncates.
std::string HexText(int32_t number, int32_t width)
{
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << "0x";
  out << std::hex << std::right << std::setfill('0') << std::setw(width) << static_cast<uint32_t>(number);
  return out.str();
}

std::string IntText(int32_t number)
{
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << number;
  return out.str();
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

// Both arguments must be non-null; callers pass Get or OrEmpty results, neither of which is null.
int CompareTexts(const char* a, const char* b)
{
  return std::strcmp(a, b); // strcmp compares as unsigned char
}

} // namespace

// A negative precision counts as 0. For example, 3.7 at precision -2 gives 4, and 2.5 at precision
// 2 gives 2.50.
std::string AAX_FormatFixed(double number, int32_t precision)
{
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(precision < 0 ? 0 : precision) << number;
  return out.str();
}

AAX_CString::AAX_CString(const char* text) : mString(OrEmpty(text)) {}
AAX_CString::AAX_CString(const std::string& text) : mString(text) {}
AAX_CString::AAX_CString(const AAX_CString& other) : AAX_IString(), mString(other.mString) {}
AAX_CString::AAX_CString(AAX_CString&& other) noexcept : AAX_IString(), mString(std::move(other.mString))
{
  // A moved-from std::string is only guaranteed valid, not empty, so it is cleared to leave other
  // empty.
  other.mString.clear();
}
AAX_CString::AAX_CString(const AAX_IString& other) : mString(OrEmpty(other.Get())) {}

uint32_t AAX_CString::Length() const { return static_cast<uint32_t>(mString.size()); }

uint32_t AAX_CString::MaxLength() const { return kMaxStringLength; }

const char* AAX_CString::Get() const { return mString.c_str(); }

void AAX_CString::Set(const char* text) { mString = OrEmpty(text); }

AAX_IString& AAX_CString::operator=(const AAX_IString& other)
{
  // Another plug-in string or a host string alike: through its Get slot.
  if (&other != this)
    mString = OrEmpty(other.Get());
  return *this;
}

AAX_IString& AAX_CString::operator=(const char* text)
{
  Set(text);
  return *this;
}

AAX_CString& AAX_CString::operator=(const AAX_CString& other)
{
  if (&other != this)
    mString = other.mString;
  return *this;
}

AAX_CString& AAX_CString::operator=(AAX_CString&& other) noexcept
{
  // Without this check a self-move would clear the text it had just kept.
  if (&other != this)
  {
    mString = std::move(other.mString);
    other.mString.clear();
  }
  return *this;
}

AAX_CString& AAX_CString::operator=(const std::string& text)
{
  mString = text;
  return *this;
}

// Goes through Get, so other's text stops at its first zero byte.
AAX_CString& AAX_CString::Append(const AAX_CString& other) { return Append(other.Get()); }

AAX_CString& AAX_CString::Append(const char* text)
{
  mString += OrEmpty(text);
  return *this;
}

AAX_CString& AAX_CString::AppendNumber(double number, int32_t precision)
{
  mString += AAX_FormatFixed(number, precision);
  return *this;
}

AAX_CString& AAX_CString::AppendNumber(int32_t number)
{
  mString += IntText(number);
  return *this;
}

AAX_CString& AAX_CString::AppendHex(int32_t number, int32_t width)
{
  mString += HexText(number, width);
  return *this;
}

AAX_CString& AAX_CString::Insert(uint32_t position, const AAX_CString& other) { return Insert(position, other.Get()); }

AAX_CString& AAX_CString::Insert(uint32_t position, const char* text)
{
  mString.insert(position, OrEmpty(text));
  return *this;
}

AAX_CString& AAX_CString::InsertNumber(uint32_t position, double number, int32_t precision)
{
  mString.insert(position, AAX_FormatFixed(number, precision));
  return *this;
}

AAX_CString& AAX_CString::InsertNumber(uint32_t position, int32_t number)
{
  mString.insert(position, IntText(number));
  return *this;
}

AAX_CString& AAX_CString::InsertHex(uint32_t position, int32_t number, int32_t width)
{
  mString.insert(position, HexText(number, width));
  return *this;
}

AAX_CString& AAX_CString::Replace(uint32_t position, uint32_t count, const AAX_CString& other)
{
  return Replace(position, count, other.Get());
}

AAX_CString& AAX_CString::Replace(uint32_t position, uint32_t count, const char* text)
{
  mString.replace(position, count, OrEmpty(text));
  return *this;
}

AAX_CString& AAX_CString::Erase(uint32_t position, uint32_t count)
{
  // A count past the end erases to the end.
  mString.erase(position, count);
  return *this;
}

void AAX_CString::SubString(uint32_t position, uint32_t count, AAX_IString* out) const
{
  // A null out is ignored; a count past the end takes the rest of the text.
  if (out)
    out->Set(mString.substr(position, count).c_str());
}

bool AAX_CString::ToDouble(double* out) const
{
  // Reads one leading number after skipping whitespace and ignores what follows. "12.5 dB" gives
  // 12.5 and true, while "dB" gives 0 and false.
  std::istringstream in(mString.c_str());
  in.imbue(std::locale::classic());
  double v = 0.0;
  if (!(in >> v))
  {
    if (out)
      *out = 0.0;
    return false;
  }
  if (out)
    *out = v;
  return true;
}

bool AAX_CString::ToInteger(int32_t* out) const
{
  // Only an integer part is read, so "7.9" gives 7 and true. A number outside int32_t fails and
  // gives 0.
  std::istringstream in(mString.c_str());
  in.imbue(std::locale::classic());
  int32_t v = 0;
  if (!(in >> v))
  {
    if (out)
      *out = 0;
    return false;
  }
  if (out)
    *out = v;
  return true;
}

bool AAX_CString::operator==(const AAX_CString& other) const { return CompareTexts(Get(), other.Get()) == 0; }

bool AAX_CString::operator==(const char* text) const { return CompareTexts(Get(), OrEmpty(text)) == 0; }

bool AAX_CString::operator<(const AAX_CString& other) const { return CompareTexts(Get(), other.Get()) < 0; }

bool AAX_CString::operator>(const AAX_CString& other) const { return CompareTexts(Get(), other.Get()) > 0; }
