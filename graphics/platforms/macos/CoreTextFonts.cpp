/*
 * Builds CoreText fonts from a located file, a memory block or an installed family and style, and
 * keeps their descriptors in a shared cache. File and memory loads both end in FontFromProvider,
 * which turns a data provider into a CoreText font and stores its descriptor with that provider in
 * a CoreTextFont. Name loads take the descriptor and file URL of the first readable match instead.
 * A CoreTextFont later gives the provider's bytes to FontData with a face index, and
 * CacheCoreTextFont stores the descriptor with an em ratio read from those bytes. CFHolder
 * releases Core Foundation references on early returns and gives one up once a CoreTextFont owns
 * it.
 */
#include "graphics/platforms/macos/CoreTextFonts.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "plugkit/Resources.h"

namespace plugkit {
namespace gui {

namespace {

// Releases a Core Foundation reference at the end of a scope.
class CFHolder
{
public:
  explicit CFHolder(CFTypeRef ref = nullptr) : mRef(ref) {}
  ~CFHolder()
  {
    if (mRef)
      CFRelease(mRef);
  }
  // Copying is deleted so one reference can never be released by two holders.
  CFHolder(const CFHolder&) = delete;
  CFHolder& operator=(const CFHolder&) = delete;
  CFTypeRef Get() const { return mRef; }
  // Hands the reference on.
  CFTypeRef Release()
  {
    CFTypeRef ref = mRef;
    mRef = nullptr;
    return ref;
  }

private:
  CFTypeRef mRef;
};

// A font over a provider: the CoreText font's descriptor with the provider, or null (the
// provider is released then).
PlatformFontPtr FontFromProvider(CGDataProviderRef provider)
{
  // The provider is held from the start so every failure path below releases it; a null provider
  // just gives null.
  CFHolder heldProvider(provider);
  if (!provider)
    return nullptr;
  CFHolder graphicsFont(CGFontCreateWithDataProvider(provider));
  if (!graphicsFont.Get())
    return nullptr;
  CFHolder font(CTFontCreateWithGraphicsFont(static_cast<CGFontRef>(const_cast<void*>(graphicsFont.Get())), 0.0,
                                             nullptr, nullptr));
  if (!font.Get())
    return nullptr;
  CTFontDescriptorRef descriptor = CTFontCopyFontDescriptor(static_cast<CTFontRef>(font.Get()));
  if (!descriptor)
    return nullptr;
  // On success the provider's reference moves into the CoreTextFont instead of being released
  // here, and the descriptor, a Copy result, is already owned. The graphics font and CTFont go at
  // the end of the scope. The empty style keeps GetFontData at face 0.
  heldProvider.Release();
  return PlatformFontPtr(new CoreTextFont(descriptor, provider, false, ""));
}

const char* StyleName(ETextStyle style)
{
  switch (style)
  {
    case kTextStyleBold: return "Bold";
    case kTextStyleItalic: return "Italic";
    // Any other style value, including combined ones, falls back to "Regular".
    default: return "Regular";
  }
}

CFStringRef MakeCFString(const char* text)
{
  // A null text becomes an empty CFString instead of a null argument.
  return CFStringCreateWithCString(kCFAllocatorDefault, text ? text : "", kCFStringEncodingUTF8);
}

} // namespace

CoreTextFont::CoreTextFont(CTFontDescriptorRef descriptor, CGDataProviderRef provider, bool system,
                           const char* styleName)
    : PlatformFont(system), mDescriptor(descriptor), mProvider(provider)
{
  mStyle.Set(styleName ? styleName : "");
}

CoreTextFont::~CoreTextFont()
{
  if (mDescriptor)
    CFRelease(mDescriptor);
  if (mProvider)
    CGDataProviderRelease(mProvider);
}

std::unique_ptr<FontData> CoreTextFont::GetFontData() const
{
  auto data = std::make_unique<FontData>();
  CFHolder bytes(CGDataProviderCopyData(mProvider));
  CFDataRef cfBytes = static_cast<CFDataRef>(bytes.Get());
  const CFIndex size = cfBytes ? CFDataGetLength(cfBytes) : 0;
  // Empty FontData comes back when the provider yields no bytes, more than INT_MAX of them
  // (SetBytes takes an int size), or SetBytes fails.
  if (size <= 0 || size > INT_MAX || !data->SetBytes(CFDataGetBytePtr(cfBytes), static_cast<int>(size)))
    return data;
  // Only fonts from LoadCoreTextFontByName carry a style name, so file and memory fonts use face
  // 0; a system font whose style names no face gets -1.
  const int face = mStyle.GetLength() > 0 ? FindFontFaceByStyle(data->GetBytes(), data->GetSize(), mStyle.Get()) : 0;
  SetFontFaceIndex(*data, face);
  return data;
}

// The entry takes its own reference, so the caller keeps the one it passed; the destructor drops
// it.
CoreTextDescriptorEntry::CoreTextDescriptorEntry(CTFontDescriptorRef descriptor, double emRatio)
    : mDescriptor(static_cast<CTFontDescriptorRef>(CFRetain(descriptor))), mEmRatio(emRatio)
{}

CoreTextDescriptorEntry::~CoreTextDescriptorEntry()
{
  if (mDescriptor)
    CFRelease(mDescriptor);
}

double FontEmRatio(const FontFileInfo& info)
{
  // The subtraction is done in int. Example: 2048 units per em, ascender 1900, descender -500 give
  // a height of 2400 and a ratio of about 0.853.
  const int height = static_cast<int>(info.GetAscender()) - static_cast<int>(info.GetDescender());
  // A header whose ascender does not lie above its descender would give an infinite or negative
  // ratio, and with it a text field font of no usable size.
  if (height <= 0)
    return 1.0;
  return static_cast<double>(info.GetUnitsPerEm()) / height;
}

StaticCache<CoreTextDescriptorEntry>& CoreTextFontCache()
{
  // Constructed on the first call, and the same object is returned to every caller.
  static StaticCache<CoreTextDescriptorEntry> cache;
  return cache;
}

PlatformFontPtr LoadCoreTextFontFromFile(const char* fileNameOrResID, const char* bundleID, const char* sharedSubPath)
{
  StringBuf path(nullptr, 0, 128);
  // Only a plain file path is accepted; any other result of LocateResource gives null.
  if (LocateResource(fileNameOrResID, "ttf", path, bundleID, nullptr, sharedSubPath) != kFilePath)
    return nullptr;
  CFHolder url(CFURLCreateFromFileSystemRepresentation(
      kCFAllocatorDefault, reinterpret_cast<const uint8_t*>(path.Get()), path.GetLength(), false));
  if (!url.Get())
    return nullptr;
  return FontFromProvider(CGDataProviderCreateWithURL(static_cast<CFURLRef>(url.Get())));
}

PlatformFontPtr LoadCoreTextFontFromMemory(const void* data, int size)
{
  if (!data || size <= 0)
    return nullptr;
  // The provider keeps pointing at these bytes after this call returns, so it gets its own copy
  // and the caller's buffer may go.
  void* copy = std::malloc(static_cast<size_t>(size));
  if (!copy)
    return nullptr;
  std::memcpy(copy, data, static_cast<size_t>(size));
  // The provider frees the copy when its last reference goes, also when no font is made.
  return FontFromProvider(
      CGDataProviderCreateWithData(nullptr, copy, static_cast<size_t>(size),
                                   [](void*, const void* bytes, size_t) { std::free(const_cast<void*>(bytes)); }));
}

PlatformFontPtr LoadCoreTextFontByName(const char* family, ETextStyle style)
{
  const char* styleName = StyleName(style);
  CFHolder familyText(MakeCFString(family));
  CFHolder styleText(MakeCFString(styleName));
  const void* keys[] = {kCTFontFamilyNameAttribute, kCTFontStyleNameAttribute};
  const void* values[] = {familyText.Get(), styleText.Get()};
  // Both attributes are also listed as mandatory below, so a match must agree on family and style.
  CFHolder attributes(CFDictionaryCreate(kCFAllocatorDefault, keys, values, 2, &kCFTypeDictionaryKeyCallBacks,
                                         &kCFTypeDictionaryValueCallBacks));
  CFHolder wanted(CTFontDescriptorCreateWithAttributes(static_cast<CFDictionaryRef>(attributes.Get())));
  CFHolder mandatory(CFSetCreate(kCFAllocatorDefault, keys, 2, &kCFTypeSetCallBacks));
  CFHolder matches(CTFontDescriptorCreateMatchingFontDescriptors(static_cast<CTFontDescriptorRef>(wanted.Get()),
                                                                 static_cast<CFSetRef>(mandatory.Get())));
  CFArrayRef list = static_cast<CFArrayRef>(matches.Get());
  const CFIndex n = list ? CFArrayGetCount(list) : 0;
  // Matches without a file URL, or whose URL gives no provider, are skipped; the first readable
  // one wins.
  for (CFIndex i = 0; i < n; ++i)
  {
    auto match = static_cast<CTFontDescriptorRef>(CFArrayGetValueAtIndex(list, i));
    CFHolder url(CTFontDescriptorCopyAttribute(match, kCTFontURLAttribute));
    if (!url.Get())
      continue;
    CGDataProviderRef provider = CGDataProviderCreateWithURL(static_cast<CFURLRef>(url.Get()));
    if (!provider)
      continue;
    // The array owns match, so it is retained once for the CoreTextFont, which also takes the new
    // provider. The style name makes GetFontData pick the face by style.
    return PlatformFontPtr(
        new CoreTextFont(static_cast<CTFontDescriptorRef>(CFRetain(match)), provider, true, styleName));
  }
  return nullptr;
}

void CacheCoreTextFont(const char* fontID, const PlatformFont& font)
{
  StaticCache<CoreTextDescriptorEntry>& cache = CoreTextFontCache();
  // The lock spans the lookup and the add, so two threads caching one ID add a single entry; an
  // existing entry is kept, not replaced.
  ScopedLock lock(cache.GetMutex());
  auto descriptor = static_cast<CTFontDescriptorRef>(font.GetDescriptor());
  if (!descriptor || cache.Find(fontID, 1.0))
    return;
  // The font bytes are read only when a new entry is needed, to compute its em ratio.
  const std::unique_ptr<FontData> data = font.GetFontData();
  cache.Add(new CoreTextDescriptorEntry(descriptor, FontEmRatio(data->GetInfo())), fontID, 1.0);
}

int FindFontFaceByStyle(const unsigned char* data, int size, const char* style)
{
  if (!style)
    style = "";
  // Faces are tried until FontFileInfo reports one invalid. Example: a collection with faces
  // Regular and Bold gives 1 for "Bold" and 0 for an empty style.
  for (int face = 0;; ++face)
  {
    const FontFileInfo info(data, size, face);
    if (!info.IsValid())
      return -1;
    if (!info.GetFamily()[0])
      continue; // a face without a name is no one's choice
    if (!style[0] || std::strcmp(info.GetStyle(), style) == 0)
      return face;
  }
}

} // namespace gui
} // namespace plugkit
