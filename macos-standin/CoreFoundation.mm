// Core Foundation stand-in: objects, strings, URLs, data, arrays, dictionaries and the clock.
// The run-loop timers are in RunLoopTimer.mm.

#include "CFObject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#import <Foundation/Foundation.h>

using standin::As;
using Kind = StandinCFObject::Kind;

namespace {
StandinCFObject sDefaultAllocator(Kind::Allocator, true);
standin::CFString sCommonModes("kCFRunLoopCommonModes", true);
standin::CFString sDefaultMode("kCFRunLoopDefaultMode", true);
} // namespace

extern "C" {

const CFAllocatorRef kCFAllocatorDefault = &sDefaultAllocator;
const CFStringRef kCFRunLoopCommonModes = &sCommonModes;
const CFStringRef kCFRunLoopDefaultMode = &sDefaultMode;
const CFArrayCallBacks kCFTypeArrayCallBacks = {0};
const CFSetCallBacks kCFTypeSetCallBacks = {0};
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0};

CFTypeRef CFRetain(CFTypeRef object)
{
  if (object)
    static_cast<const StandinCFObject*>(object)->mRefs.fetch_add(1, std::memory_order_relaxed);
  return object;
}

void CFRelease(CFTypeRef object)
{
  auto* o = const_cast<StandinCFObject*>(static_cast<const StandinCFObject*>(object));
  if (o && o->mRefs.fetch_sub(1, std::memory_order_acq_rel) == 1 && !o->mPermanent)
    delete o;
}

CFIndex CFGetRetainCount(CFTypeRef object)
{
  return object ? static_cast<const StandinCFObject*>(object)->mRefs.load(std::memory_order_relaxed) : 0;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding)
{
  if (!text || encoding != kCFStringEncodingUTF8)
    return nullptr;
  return new standin::CFString(text);
}

CFIndex CFStringGetLength(CFStringRef string)
{
  const auto* s = As<standin::CFString>(string, Kind::String);
  return s ? static_cast<CFIndex>(s->mText.size()) : 0;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex size, CFStringEncoding encoding)
{
  const auto* s = As<standin::CFString>(string, Kind::String);
  if (!s || !buffer || encoding != kCFStringEncodingUTF8 || static_cast<size_t>(size) <= s->mText.size())
    return false;
  std::memcpy(buffer, s->mText.c_str(), s->mText.size() + 1);
  return true;
}

const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding)
{
  // CF crashes on a null string; the stand-in stops at once with a clear message.
  if (!string)
    standin::Misuse("CFStringGetCStringPtr", "null string");
  const auto* s = As<standin::CFString>(string, Kind::String);
  if (!s || encoding != kCFStringEncodingUTF8)
    return nullptr;
  // CF hands out UTF-8 directly only for text it keeps in 8-bit ASCII storage; text beyond
  // ASCII lives in UTF-16 there, and the caller must copy it (CFStringGetCString).
  for (const unsigned char c : s->mText)
    if (c >= 0x80)
      return nullptr;
  return s->mText.c_str();
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding)
{
  // Three bytes of UTF-8 at most for each unit of the length.
  return encoding == kCFStringEncodingUTF8 && length >= 0 ? length * 3 : kCFNotFound;
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b)
{
  if (a == b)
    return true;
  const auto* sa = As<standin::CFString>(a, Kind::String);
  const auto* sb = As<standin::CFString>(b, Kind::String);
  if (sa && sb)
    return sa->mText == sb->mText;
  const auto* ua = As<standin::CFURL>(a, Kind::URL);
  const auto* ub = As<standin::CFURL>(b, Kind::URL);
  return ua && ub && ua->mPath == ub->mPath;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef path, CFURLPathStyle style, Boolean)
{
  const auto* s = As<standin::CFString>(path, Kind::String);
  if (!s || style != kCFURLPOSIXPathStyle || s->mText.empty())
    return nullptr;
  return new standin::CFURL(s->mText);
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const uint8_t* path, CFIndex length, Boolean)
{
  if (!path || length <= 0)
    return nullptr;
  return new standin::CFURL(std::string(reinterpret_cast<const char*>(path), static_cast<size_t>(length)));
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, uint8_t* buffer, CFIndex size)
{
  const auto* u = As<standin::CFURL>(url, Kind::URL);
  if (!u || !buffer || static_cast<size_t>(size) <= u->mPath.size())
    return false;
  std::memcpy(buffer, u->mPath.c_str(), u->mPath.size() + 1);
  return true;
}

CFDataRef CFDataCreate(CFAllocatorRef, const uint8_t* bytes, CFIndex length)
{
  if (length < 0 || (!bytes && length > 0))
    return nullptr;
  return new standin::CFData(std::vector<uint8_t>(bytes, bytes + length));
}

CFIndex CFDataGetLength(CFDataRef data)
{
  const auto* d = As<standin::CFData>(data, Kind::Data);
  return d ? static_cast<CFIndex>(d->mBytes.size()) : 0;
}

const uint8_t* CFDataGetBytePtr(CFDataRef data)
{
  const auto* d = As<standin::CFData>(data, Kind::Data);
  return d ? d->mBytes.data() : nullptr;
}

CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex count,
                         const CFArrayCallBacks* callBacks)
{
  CFMutableArrayRef array = CFArrayCreateMutable(allocator, count, callBacks);
  for (CFIndex i = 0; i < count; ++i)
    CFArrayAppendValue(array, values[i]);
  return array;
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity, const CFArrayCallBacks*)
{
  auto* array = new standin::CFArray;
  array->mValues.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0);
  return array;
}

void CFArrayAppendValue(CFMutableArrayRef array, const void* value)
{
  if (!array || array->mKind != Kind::Array)
    return;
  static_cast<standin::CFArray*>(array)->mValues.push_back(CFRetain(value));
}

CFIndex CFArrayGetCount(CFArrayRef array)
{
  const auto* a = As<standin::CFArray>(array, Kind::Array);
  return a ? static_cast<CFIndex>(a->mValues.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index)
{
  const auto* a = As<standin::CFArray>(array, Kind::Array);
  if (!a || index < 0 || static_cast<size_t>(index) >= a->mValues.size())
    return nullptr;
  return a->mValues[static_cast<size_t>(index)];
}

CFSetRef CFSetCreate(CFAllocatorRef allocator, const void** values, CFIndex count, const CFSetCallBacks*)
{
  CFMutableArrayRef set = CFArrayCreateMutable(allocator, count, nullptr);
  for (CFIndex i = 0; i < count; ++i)
  {
    if (!CFSetContainsValue(set, values[i]))
      CFArrayAppendValue(set, values[i]);
  }
  return set;
}

Boolean CFSetContainsValue(CFSetRef set, const void* value)
{
  const CFIndex n = CFArrayGetCount(set);
  for (CFIndex i = 0; i < n; ++i)
  {
    if (CFEqual(CFArrayGetValueAtIndex(set, i), value))
      return true;
  }
  return false;
}

CFIndex CFSetGetCount(CFSetRef set) { return CFArrayGetCount(set); }

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values, CFIndex count,
                                   const CFDictionaryKeyCallBacks*, const CFDictionaryValueCallBacks*)
{
  auto* dictionary = new standin::CFDictionary;
  for (CFIndex i = 0; i < count; ++i)
  {
    dictionary->mKeys.push_back(CFRetain(keys[i]));
    dictionary->mValues.push_back(CFRetain(values[i]));
  }
  return dictionary;
}

const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key)
{
  const auto* d = As<standin::CFDictionary>(dictionary, Kind::Dictionary);
  if (!d)
    return nullptr;
  for (size_t i = 0; i < d->mKeys.size(); ++i)
  {
    if (CFEqual(d->mKeys[i], key))
      return d->mValues[i];
  }
  return nullptr;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary)
{
  const auto* d = As<standin::CFDictionary>(dictionary, Kind::Dictionary);
  return d ? static_cast<CFIndex>(d->mKeys.size()) : 0;
}

CFAbsoluteTime CFAbsoluteTimeGetCurrent(void) { return [NSDate timeIntervalSinceReferenceDate]; }

} // extern "C"

namespace standin {

CFArray::~CFArray()
{
  for (CFTypeRef value : mValues)
    CFRelease(value);
}

CFDictionary::~CFDictionary()
{
  for (CFTypeRef key : mKeys)
    CFRelease(key);
  for (CFTypeRef value : mValues)
    CFRelease(value);
}

std::string Text(CFStringRef string)
{
  const auto* s = As<CFString>(string, StandinCFObject::Kind::String);
  return s ? s->mText : std::string();
}

CFStringRef MakeString(const std::string& text) { return new CFString(text); }

void Misuse(const char* call, const char* what)
{
  std::fprintf(stderr, "%s: %s (Core Foundation crashes here)\n", call, what);
  std::abort();
}

} // namespace standin
