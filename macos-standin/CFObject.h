#pragma once
// The object model behind the Core Foundation stand-in: every CF object of the stand-ins
// (strings, URLs, data, arrays, dictionaries, run-loop timers, CoreGraphics and CoreText
// objects) is one of these, reference-counted, deleted by the release that ends its last
// reference. Constants are permanent and never deleted.

#include <CoreFoundation/CoreFoundation.h>

#include <atomic>
#include <string>
#include <vector>

struct StandinCFObject
{
  enum class Kind
  {
    Allocator,
    String,
    URL,
    Data,
    Array,
    Dictionary,
    RunLoop,
    RunLoopTimer,
    DataProvider,
    CGFont,
    CTFont,
    CTFontDescriptor,
    Bundle,
  };

  explicit StandinCFObject(Kind kind, bool permanent = false) : mKind(kind), mPermanent(permanent) {}
  virtual ~StandinCFObject() = default;
  StandinCFObject(const StandinCFObject&) = delete;
  StandinCFObject& operator=(const StandinCFObject&) = delete;

  const Kind mKind;
  const bool mPermanent;
  mutable std::atomic<long> mRefs{1};
};

namespace standin {

struct CFString final : StandinCFObject
{
  explicit CFString(std::string text, bool permanent = false)
      : StandinCFObject(Kind::String, permanent), mText(std::move(text))
  {}
  const std::string mText;
};

struct CFURL final : StandinCFObject
{
  explicit CFURL(std::string path) : StandinCFObject(Kind::URL), mPath(std::move(path)) {}
  const std::string mPath;
};

struct CFData final : StandinCFObject
{
  explicit CFData(std::vector<uint8_t> bytes) : StandinCFObject(Kind::Data), mBytes(std::move(bytes)) {}
  const std::vector<uint8_t> mBytes;
};

// Holds one reference to each element (and, for a dictionary, to each key).
struct CFArray final : StandinCFObject
{
  CFArray() : StandinCFObject(Kind::Array) {}
  ~CFArray() override;
  std::vector<CFTypeRef> mValues;
};

struct CFDictionary final : StandinCFObject
{
  CFDictionary() : StandinCFObject(Kind::Dictionary) {}
  ~CFDictionary() override;
  std::vector<CFTypeRef> mKeys;
  std::vector<CFTypeRef> mValues;
};

/** The object behind a reference when it is of that kind; null otherwise (or for null). */
template <class T>
const T* As(CFTypeRef ref, StandinCFObject::Kind kind)
{
  const auto* object = static_cast<const StandinCFObject*>(ref);
  return object && object->mKind == kind ? static_cast<const T*>(object) : nullptr;
}

/** The text of a CF string; empty for null or another kind. */
std::string Text(CFStringRef string);
/** A new CF string (one reference, the caller's). */
CFStringRef MakeString(const std::string& text);

/** A call Core Foundation would crash on (a null object, say): the process stops here with the
 * call's name, so a test sees the fault where GNUstep would let it pass. */
[[noreturn]] void Misuse(const char* call, const char* what);

} // namespace standin
