#pragma once
// Fonts on Windows: GDI fonts for the editor's edit box, and fonts installed privately into the
// process from memory so GDI can use file and resource fonts. Two process-wide caches hold them;
// wherever both are locked, the installed fonts are locked first.

#include <windows.h>

#include <cstdint>

#include "graphics/FontData.h"
#include "graphics/PlatformFont.h"
#include "graphics/StaticCache.h"
#include "graphics/platforms/windows/IGuiWin.h"

namespace plugkit {
namespace gui {

/** A font installed into this process from memory; destroying it removes the installation. */
class FontResourceHandle
{
public:
  FontResourceHandle(const void* data, int size);
  ~FontResourceHandle();
  FontResourceHandle(const FontResourceHandle&) = delete;
  FontResourceHandle& operator=(const FontResourceHandle&) = delete;

  bool IsInstalled() const { return mHandle != nullptr; }

private:
  HANDLE mHandle = nullptr;
};

/** A GDI font kept for the native edit box; the cache owns it, so clearing the cache frees the
 * GDI handle (a host opening and closing editors all day must not run out of handles). */
class EditBoxFont
{
public:
  explicit EditBoxFont(HFONT font) : mFont(font) {}
  ~EditBoxFont()
  {
    if (mFont)
      DeleteObject(mFont);
  }
  EditBoxFont(const EditBoxFont&) = delete;
  EditBoxFont& operator=(const EditBoxFont&) = delete;
  HFONT Get() const { return mFont; }

private:
  HFONT mFont = nullptr;
};

/** The process-wide caches (made on first use, destroyed at process exit). */
StaticCache<FontResourceHandle>& InstalledFontCache();
StaticCache<EditBoxFont>& EditBoxFontCache();

/** A GDI font of a family; null when the family is not installed (with onlyIfInstalled) or GDI
 * substituted another face. */
HFONT CreateSystemFont(const char* family, int weight, bool italic, bool underline, uint8_t quality,
                       bool onlyIfInstalled);

/** Picks the face of a font record: a single font's only face when valid; in a collection the
 * first valid face with a style name that matches wantedStyle (any style name when wantedStyle is
 * empty). Face -1 when no valid face is chosen. */
void ChooseFontFace(FontData& font, const char* wantedStyle);

class IGuiWin::Font : public PlatformFont
{
public:
  Font(HFONT font, const char* styleName, bool system);
  ~Font() override;

  void* GetDescriptor() const override { return mFont; }
  std::unique_ptr<FontData> GetFontData() const override;
  const char* GetStyleName() const { return mStyleName.Get(); }

private:
  HFONT mFont = nullptr;
  StringBuf mStyleName{nullptr, 0, 128};
};

} // namespace gui
} // namespace plugkit
