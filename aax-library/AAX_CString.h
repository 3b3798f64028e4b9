/*
 * Declares AAX_CString, the plug-in's implementation of the boundary string interface over one
 * std::string, with editing, number formatting, parsing and comparison on top. Across the boundary
 * only C strings travel, through Get and Set. A moved-from AAX_CString is left empty.
 * AAX_FormatFixed is shared so other code can build the same number text that AppendNumber writes.
 */
#pragma once

// The plug-in's string: a growable byte string behind the boundary string
// interface, with the number helpers the display delegates and chunk parser use.

#include <cstdint>
#include <string>

#include "aax-library/AAX_IString.h"

class AAX_CString final : public AAX_IString
{
public:
  // This is what MaxLength reports; the stored text is never checked against it.
  static constexpr uint32_t kMaxStringLength = 0xFFFFFFFEu;

  AAX_CString() = default;
  // These constructors are not explicit, so a C string, std::string or any boundary string
  // converts implicitly where an AAX_CString is expected. A null C string becomes empty.
  AAX_CString(const char* text);
  AAX_CString(const std::string& text);
  AAX_CString(const AAX_CString& other);
  AAX_CString(AAX_CString&& other) noexcept;
  AAX_CString(const AAX_IString& other);
  ~AAX_CString() = default;

  AAX_IMPLEMENT_BOUNDARY_DESTRUCTOR(AAX_CString)

  // The boundary interface.
  uint32_t Length() const override;
  uint32_t MaxLength() const override;
  const char* Get() const override;
  void Set(const char* text) override;
  AAX_IString& operator=(const AAX_IString& other) override;
  AAX_IString& operator=(const char* text) override;

  AAX_CString& operator=(const AAX_CString& other);
  AAX_CString& operator=(AAX_CString&& other) noexcept;
  AAX_CString& operator=(const std::string& text);
  void Swap(AAX_CString& other) { mString.swap(other.mString); }

  const std::string& StdString() const { return mString; }
  // Gives direct write access to the stored text. The text is the only state, so edits made here
  // need no other upkeep.
  std::string& StdString() { return mString; }
  const char* CString() const { return mString.c_str(); }
  // The index is not checked; it must stay below Length.
  char operator[](uint32_t index) const { return mString[index]; }
  char& operator[](uint32_t index) { return mString[index]; }
  void Clear() { mString.clear(); }
  bool Empty() const { return mString.empty(); }

  AAX_CString& Append(const AAX_CString& other);
  AAX_CString& Append(const char* text);
  AAX_CString& operator+=(const AAX_CString& other) { return Append(other); }
  // Goes through c_str, so the appended text stops at any embedded zero byte.
  AAX_CString& operator+=(const std::string& text) { return Append(text.c_str()); }
  AAX_CString& operator+=(const char* text) { return Append(text); }
  AAX_CString& AppendNumber(double number, int32_t precision);
  AAX_CString& AppendNumber(int32_t number);
  AAX_CString& AppendHex(int32_t number, int32_t width);
  AAX_CString& Insert(uint32_t position, const AAX_CString& other);
  AAX_CString& Insert(uint32_t position, const char* text);
  AAX_CString& InsertNumber(uint32_t position, double number, int32_t precision);
  AAX_CString& InsertNumber(uint32_t position, int32_t number);
  AAX_CString& InsertHex(uint32_t position, int32_t number, int32_t width);
  AAX_CString& Replace(uint32_t position, uint32_t count, const AAX_CString& other);
  AAX_CString& Replace(uint32_t position, uint32_t count, const char* text);
  AAX_CString& Erase(uint32_t position, uint32_t count);
  void SubString(uint32_t position, uint32_t count, AAX_IString* out) const;

  bool ToDouble(double* out) const;
  bool ToInteger(int32_t* out) const;

  // Lookup operations nothing in the system uses: they always answer -1.
  uint32_t Find(const char*) const { return 0xFFFFFFFFu; }
  uint32_t FindLast(const char*) const { return 0xFFFFFFFFu; }
  uint32_t FindFirstOf(const char*) const { return 0xFFFFFFFFu; }
  uint32_t FindLastOf(const char*) const { return 0xFFFFFFFFu; }
  uint32_t FindCaseInsensitive(const char*) const { return 0xFFFFFFFFu; }
  uint32_t FindLastCaseInsensitive(const char*) const { return 0xFFFFFFFFu; }

  bool operator==(const AAX_CString& other) const;
  bool operator!=(const AAX_CString& other) const { return !(*this == other); }
  bool operator==(const char* text) const;
  bool operator!=(const char* text) const { return !(*this == text); }
  // Compares whole std::string contents, while the C-string and AAX_CString forms compare only up
  // to the first zero byte with strcmp.
  bool operator==(const std::string& text) const { return mString == text; }
  bool operator!=(const std::string& text) const { return !(*this == text); }
  // Orders byte by byte as unsigned char, so bytes above 127 sort after ASCII.
  bool operator<(const AAX_CString& other) const;
  bool operator>(const AAX_CString& other) const;

private:
  std::string mString;
};

// The text of a number as AppendNumber writes it.
std::string AAX_FormatFixed(double number, int32_t precision);
