// CoreText stand-in: fonts over Core Graphics fonts, descriptors as attribute dictionaries, and
// matching among the installed fonts through fontconfig; face names read with FreeType.

#include <CoreText/CoreText.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>

#include <algorithm>
#include <mutex>

#include "FontFaces.h"

using standin::CGFont;
using standin::CTFont;
using standin::CTFontDescriptor;
using Kind = StandinCFObject::Kind;

namespace {

// Permanent objects behind the exported attribute keys. Dictionary keys are compared by text, so
// these texts are what identify an attribute.
standin::CFString sURL("NSFontURLAttribute", true);
standin::CFString sFamily("NSFontFamilyAttribute", true);
standin::CFString sStyle("NSFontFaceAttribute", true);
standin::CFString sName("NSFontNameAttribute", true);

// The extension after the last dot is compared without regard to case, so "Face.TTF" is accepted.
// A path with no dot is rejected.
bool IsSfntFile(const std::string& path)
{
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos)
    return false;
  const char* ext = path.c_str() + dot + 1;
  return strcasecmp(ext, "ttf") == 0 || strcasecmp(ext, "otf") == 0 || strcasecmp(ext, "ttc") == 0 ||
      strcasecmp(ext, "otc") == 0;
}

// A descriptor over a new dictionary of the given attributes (null values are left out).
CTFontDescriptorRef MakeDescriptor(const standin::FaceNames& names, const std::string& path)
{
  // There is one slot for each of the four attributes that may be added.
  const void* keys[4];
  const void* values[4];
  CFIndex n = 0;
  CFTypeRef made[4] = {};
  // Null values are skipped, so the dictionary holds only the names that exist. made[] remembers
  // each new object so that its creation reference can be released once the dictionary holds its
  // own.
  auto add = [&](CFStringRef key, CFTypeRef value) {
    if (!value)
      return;
    keys[n] = key;
    values[n] = value;
    made[n] = value;
    ++n;
  };
  add(kCTFontFamilyNameAttribute, names.family.empty() ? nullptr : standin::MakeString(names.family));
  add(kCTFontStyleNameAttribute, names.style.empty() ? nullptr : standin::MakeString(names.style));
  add(kCTFontNameAttribute, names.postScript.empty() ? nullptr : standin::MakeString(names.postScript));
  add(kCTFontURLAttribute,
      path.empty()
          ? nullptr
          : CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const uint8_t*>(path.data()),
                                                    static_cast<CFIndex>(path.size()), false));
  CFDictionaryRef attributes = CFDictionaryCreate(kCFAllocatorDefault, keys, values, n, &kCFTypeDictionaryKeyCallBacks,
                                                  &kCFTypeDictionaryValueCallBacks);
  // The dictionary retains each key and value, so dropping the creation references leaves the
  // dictionary as the only owner.
  for (CFIndex i = 0; i < n; ++i)
    CFRelease(made[i]);
  // The descriptor takes over the dictionary's creation reference and releases it in its
  // destructor.
  return new CTFontDescriptor(attributes);
}

const CTFontDescriptor* AsDescriptor(CTFontDescriptorRef ref)
{
  return standin::As<CTFontDescriptor>(ref, Kind::CTFontDescriptor);
}

} // namespace

namespace standin {

bool ReadFaceNames(const void* data, size_t size, int faceIndex, FaceNames& names)
{
  // FreeType's library object is not thread-safe for face creation: one lock for all.
  static std::mutex lock;
  // The library is created on the first call, under the lock, and kept for the life of the
  // process. A failed init is retried on the next call.
  static FT_Library library = nullptr;
  std::lock_guard<std::mutex> guard(lock);
  if (!library && FT_Init_FreeType(&library) != 0)
    return false;
  if (!data || size == 0)
    return false;
  FT_Face face = nullptr;
  // FreeType reads straight from the caller's bytes. The face is closed before returning, so the
  // bytes need only live through this call.
  if (FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data), static_cast<FT_Long>(size), faceIndex, &face) != 0)
    return false;
  // The SFNT flag is read before the face is closed. The names are filled in even when a non-SFNT
  // font makes the result false.
  const bool sfnt = FT_IS_SFNT(face);
  names.family = face->family_name ? face->family_name : "";
  names.style = face->style_name ? face->style_name : "";
  const char* ps = FT_Get_Postscript_Name(face);
  names.postScript = ps ? ps : "";
  FT_Done_Face(face);
  return sfnt;
}

std::vector<InstalledFace> FindInstalledFaces(const std::string& family, const std::string& style)
{
  std::vector<InstalledFace> faces;
  FcPattern* pattern = FcPatternCreate();
  // The pattern constrains only the family. Style is filtered below, because fontconfig's listing
  // would need the style to match exactly.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  for (int i = 0; set && i < set->nfont; ++i)
  {
    FcChar8* file = nullptr;
    FcChar8* firstStyle = nullptr;
    FcChar8* firstFamily = nullptr;
    FcChar8* ps = nullptr;
    int index = 0;
    // Faces that lack a file or a style name are skipped. The index, family and PostScript name
    // are optional and fall back to 0, the requested family and an empty text.
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetString(set->fonts[i], FC_STYLE, 0, &firstStyle) != FcResultMatch)
      continue;
    FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
    FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &firstFamily);
    FcPatternGetString(set->fonts[i], FC_POSTSCRIPT_NAME, 0, &ps);
    const std::string path = reinterpret_cast<const char*>(file);
    const std::string faceStyle = reinterpret_cast<const char*>(firstStyle);
    // The requested style is compared exactly, case included, with the face's first style name
    // only.
    if (!IsSfntFile(path) || (!style.empty() && faceStyle != style))
      continue;
    InstalledFace face;
    face.path = path;
    // For example, an index of 0x10002 gives face 2 of the file.
    face.index = index & 0xFFFF; // the upper bits number variable-font instances
    face.names.family = firstFamily ? reinterpret_cast<const char*>(firstFamily) : family;
    face.names.style = faceStyle;
    face.names.postScript = ps ? reinterpret_cast<const char*>(ps) : "";
    faces.push_back(face);
  }
  if (set)
    FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  // Sorting fixes the order, whatever order fontconfig lists in, so that the same installation
  // always gives the same first match.
  std::sort(faces.begin(), faces.end(), [](const InstalledFace& a, const InstalledFace& b) {
    return a.path != b.path ? a.path < b.path : a.index < b.index;
  });
  return faces;
}

} // namespace standin

extern "C" {

// The exported keys point at the permanent objects above, so retaining or releasing them never
// deletes them.
const CFStringRef kCTFontURLAttribute = &sURL;
const CFStringRef kCTFontFamilyNameAttribute = &sFamily;
const CFStringRef kCTFontStyleNameAttribute = &sStyle;
const CFStringRef kCTFontNameAttribute = &sName;

CTFontDescriptorRef CTFontDescriptorCreateWithAttributes(CFDictionaryRef attributes)
{
  if (!standin::As<standin::CFDictionary>(attributes, Kind::Dictionary))
    return nullptr;
  // The descriptor shares the caller's dictionary through its own reference and does not copy it.
  return new CTFontDescriptor(static_cast<CFDictionaryRef>(CFRetain(attributes)));
}

CFArrayRef CTFontDescriptorCreateMatchingFontDescriptors(CTFontDescriptorRef descriptor, CFSetRef mandatory)
{
  const CTFontDescriptor* d = AsDescriptor(descriptor);
  if (!d)
    return nullptr;
  // When a mandatory set is given, an attribute missing from it counts as absent (empty text),
  // whatever the descriptor holds.
  auto wanted = [&](CFStringRef attribute) {
    if (mandatory && !CFSetContainsValue(mandatory, attribute))
      return std::string();
    return standin::Text(static_cast<CFStringRef>(CFDictionaryGetValue(d->mAttributes, attribute)));
  };
  const std::string family = wanted(kCTFontFamilyNameAttribute);
  // Without a family nothing is matched, and the result is null rather than an empty array.
  if (family.empty())
    return nullptr;
  const std::vector<standin::InstalledFace> faces =
      standin::FindInstalledFaces(family, wanted(kCTFontStyleNameAttribute));
  if (faces.empty())
    return nullptr;
  // The array retains each new descriptor, so each creation reference is released at once. The
  // caller owns the array.
  CFMutableArrayRef matches =
      CFArrayCreateMutable(kCFAllocatorDefault, static_cast<CFIndex>(faces.size()), &kCFTypeArrayCallBacks);
  for (const standin::InstalledFace& face : faces)
  {
    CTFontDescriptorRef match = MakeDescriptor(face.names, face.path);
    CFArrayAppendValue(matches, match);
    CFRelease(match);
  }
  return matches;
}

CFTypeRef CTFontDescriptorCopyAttribute(CTFontDescriptorRef descriptor, CFStringRef attribute)
{
  const CTFontDescriptor* d = AsDescriptor(descriptor);
  return d ? CFRetain(CFDictionaryGetValue(d->mAttributes, attribute)) : nullptr;
}

CTFontRef CTFontCreateWithGraphicsFont(CGFontRef graphicsFont, CGFloat size, const CGAffineTransform*,
                                       CTFontDescriptorRef)
{
  if (!standin::As<CGFont>(graphicsFont, Kind::CGFont))
    return nullptr;
  auto* font = new CTFont;
  font->mGraphicsFont = CGFontRetain(graphicsFont);
  // A size of zero or less becomes 12. The matrix and descriptor arguments are not used.
  font->mSize = size > 0 ? size : 12;
  return font;
}

CTFontRef CTFontCreateWithFontDescriptor(CTFontDescriptorRef descriptor, CGFloat size, const CGAffineTransform* matrix)
{
  const CTFontDescriptor* d = AsDescriptor(descriptor);
  if (!d)
    return nullptr;
  // Only the URL attribute leads to a font; family and name attributes are not consulted. With no
  // URL, or a file that is not a readable SFNT font, the result is null.
  CFURLRef url = static_cast<CFURLRef>(CFDictionaryGetValue(d->mAttributes, kCTFontURLAttribute));
  CGDataProviderRef provider = url ? CGDataProviderCreateWithURL(url) : nullptr;
  CGFontRef graphicsFont = provider ? CGFontCreateWithDataProvider(provider) : nullptr;
  CTFontRef font = graphicsFont ? CTFontCreateWithGraphicsFont(graphicsFont, size, matrix, nullptr) : nullptr;
  // The CTFont holds the graphics font, which holds the provider. Releasing the local references
  // therefore leaves the chain owned by the font alone.
  if (graphicsFont)
    CGFontRelease(graphicsFont);
  if (provider)
    CGDataProviderRelease(provider);
  return font;
}

CTFontDescriptorRef CTFontCopyFontDescriptor(CTFontRef ref)
{
  const auto* font = standin::As<CTFont>(ref, Kind::CTFont);
  if (!font)
    return nullptr;
  const auto* graphicsFont = static_cast<const CGFont*>(font->mGraphicsFont);
  const auto* provider = static_cast<const standin::CGDataProvider*>(graphicsFont->mProvider);
  // mPath is empty for providers made from memory, so their descriptor has no URL attribute.
  return MakeDescriptor(graphicsFont->mNames, provider->mPath);
}

CGFloat CTFontGetSize(CTFontRef ref)
{
  const auto* font = standin::As<CTFont>(ref, Kind::CTFont);
  return font ? font->mSize : 0;
}

CFStringRef CTFontCopyFamilyName(CTFontRef ref)
{
  const auto* font = standin::As<CTFont>(ref, Kind::CTFont);
  // The family name is the one FreeType read when the graphics font was created.
  return font ? standin::MakeString(static_cast<const CGFont*>(font->mGraphicsFont)->mNames.family) : nullptr;
}

} // extern "C"
