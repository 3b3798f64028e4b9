#pragma once
// Fonts on macOS. A font's bytes go to the drawing backend; its CoreText descriptor is kept in a
// process-wide cache so the native text field can show the same font. IGuiMac's font operations
// are these functions:
//   LoadPlatformFont (file or resource name) -> LoadCoreTextFontFromFile
//   LoadPlatformFont (family, style)         -> LoadCoreTextFontByName
//   LoadPlatformFont (bytes, size)           -> LoadCoreTextFontFromMemory
//   CachePlatformFont                        -> CacheCoreTextFont
// and every IGuiMac retains CoreTextFontCache() while it lives (the last one empties it).

#include <CoreText/CoreText.h>

#include "graphics/FontData.h"
#include "graphics/PlatformFont.h"
#include "graphics/StaticCache.h"
#include "graphics/records/GuiEnums.h"

namespace plugkit {
namespace gui {

/** A font on its way to the backend: its descriptor and a provider over its bytes (both owned);
 * for a font found among the installed ones (a system font), the style name it was asked for. */
class CoreTextFont : public PlatformFont
{
public:
  /** Takes one reference to each of descriptor and provider. */
  CoreTextFont(CTFontDescriptorRef descriptor, CGDataProviderRef provider, bool system, const char* styleName);
  ~CoreTextFont() override;

  void* GetDescriptor() const override { return const_cast<void*>(static_cast<const void*>(mDescriptor)); }
  /** The provider's bytes; the face is 0, or for a system font the face named by its style
   * (FindFontFaceByStyle; -1 when none reads). */
  std::unique_ptr<FontData> GetFontData() const override;
  const char* GetStyleName() const { return mStyle.Get(); }

private:
  CTFontDescriptorRef mDescriptor = nullptr;
  CGDataProviderRef mProvider = nullptr;
  StringBuf mStyle{nullptr, 0, 128};
};

/** The descriptor of a cached font (retained while the entry lives) and its em ratio: units per
 * em over ascender minus descender, from the font's header. */
class CoreTextDescriptorEntry
{
public:
  CoreTextDescriptorEntry(CTFontDescriptorRef descriptor, double emRatio);
  ~CoreTextDescriptorEntry();
  CoreTextDescriptorEntry(const CoreTextDescriptorEntry&) = delete;
  CoreTextDescriptorEntry& operator=(const CoreTextDescriptorEntry&) = delete;

  CTFontDescriptorRef GetDescriptor() const { return mDescriptor; }
  double GetEmRatio() const { return mEmRatio; }

private:
  CTFontDescriptorRef mDescriptor;
  double mEmRatio;
};

/** Units per em over (ascender - descender) of a face's header; 1 when that height is 0 or
 * less (a broken header), never an infinite or negative ratio. */
double FontEmRatio(const FontFileInfo& info);

/** The process-wide descriptor cache, keyed by font name at scale 1.0 ("Roboto-Regular-1.0x",
 * FNV-1a hashed). Made at first use, emptied and freed at process exit. */
StaticCache<CoreTextDescriptorEntry>& CoreTextFontCache();

/** A font file found as a resource of type "ttf" (LocateResource with the bundle identifier and
 * shared sub-path); null when missing or not a font. */
PlatformFontPtr LoadCoreTextFontFromFile(const char* fileNameOrResID, const char* bundleID, const char* sharedSubPath);
/** An installed font of the family with style 1 "Bold", 2 "Italic", else "Regular": the first
 * match whose file can be read; null when none. */
PlatformFontPtr LoadCoreTextFontByName(const char* family, ETextStyle style);
/** A font over a copy of the bytes; null when they are no font. */
PlatformFontPtr LoadCoreTextFontFromMemory(const void* data, int size);
/** Puts the font's descriptor into the cache under (fontID, 1.0) unless an entry is there. */
void CacheCoreTextFont(const char* fontID, const PlatformFont& font);

/** The face of a font file or collection whose style name is style (exact), or with an empty
 * style the first face with a name; faces are tried from 0 and the first unreadable one ends
 * the search: -1. */
int FindFontFaceByStyle(const unsigned char* data, int size, const char* style);

} // namespace gui
} // namespace plugkit
