// Fonts of IGuiWin: system fonts by family and style, file, resource and memory fonts installed
// privately into the process, and the GDI fonts the native edit box draws with.

#include <cstring>

#include "graphics/platforms/windows/WinFonts.h"

namespace plugkit {
namespace gui {

namespace {

// GDI's table tag of a font collection ("ttcf", read as a little-endian DWORD).
constexpr DWORD kCollectionTableTag = 0x66637474;

int CALLBACK FoundFamilyProc(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM param)
{
  *reinterpret_cast<bool*>(param) = true;
  return 0; // the first match is enough
}

} // namespace

// --- Caches -------------------------------------------------------------------------------

StaticCache<FontResourceHandle>& InstalledFontCache()
{
  static StaticCache<FontResourceHandle> sInstalledFonts;
  return sInstalledFonts;
}

StaticCache<EditBoxFont>& EditBoxFontCache()
{
  static StaticCache<EditBoxFont> sEditBoxFonts;
  return sEditBoxFonts;
}

// --- FontResourceHandle ---------------------------------------------------------------------

FontResourceHandle::FontResourceHandle(const void* data, int size)
{
  if (data && size > 0)
  {
    DWORD count = 0;
    mHandle = AddFontMemResourceEx(const_cast<void*>(data), static_cast<DWORD>(size), nullptr, &count);
  }
}

FontResourceHandle::~FontResourceHandle()
{
  if (mHandle)
    RemoveFontMemResourceEx(mHandle);
}

// --- System fonts and the face choice ---------------------------------------------------------

HFONT CreateSystemFont(const char* family, int weight, bool italic, bool underline, uint8_t quality,
                       bool onlyIfInstalled)
{
  if (!family)
    family = "";
  HDC dc = GetDC(nullptr);
  LOGFONTA lf = {};
  lf.lfWeight = weight;
  lf.lfItalic = italic ? TRUE : FALSE;
  lf.lfUnderline = underline ? TRUE : FALSE;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = 0;
  strncpy(lf.lfFaceName, family, LF_FACESIZE - 1);

  HFONT font = nullptr;
  bool found = !onlyIfInstalled;
  if (onlyIfInstalled)
    EnumFontFamiliesExA(dc, &lf, FoundFamilyProc, reinterpret_cast<LPARAM>(&found), 0);
  if (found)
    font = CreateFontIndirectA(&lf);
  if (font)
  {
    // GDI quietly substitutes a face it has for one it lacks: that is not the font asked for.
    char face[64] = {};
    HGDIOBJ old = SelectObject(dc, font);
    GetTextFaceA(dc, sizeof(face), face);
    SelectObject(dc, old);
    if (strcmp(face, lf.lfFaceName) != 0)
    {
      DeleteObject(font);
      font = nullptr;
    }
  }
  ReleaseDC(nullptr, dc);
  return font;
}

void ChooseFontFace(FontData& font, const char* wantedStyle)
{
  if (!wantedStyle)
    wantedStyle = "";
  // A single font is the one face GDI chose for the request; its own style name may well differ
  // from the asked-for one (DejaVu Sans calls its regular face "Book"), and refusing it would
  // leave an installed family that never draws. Only a collection's faces are told apart by name.
  const bool collection = font.GetSize() >= 4 && memcmp(font.GetBytes(), "ttcf", 4) == 0;
  if (!collection)
  {
    const FontFileInfo single(font.GetBytes(), font.GetSize(), 0);
    SetFontFaceIndex(font, single.IsValid() ? 0 : -1);
    return;
  }
  for (int face = 0;; ++face)
  {
    FontFileInfo info(font.GetBytes(), font.GetSize(), face);
    if (!info.IsValid())
    {
      SetFontFaceIndex(font, -1);
      return;
    }
    const char* style = info.GetStyle();
    if (style[0] && (!wantedStyle[0] || strcmp(style, wantedStyle) == 0))
    {
      SetFontFaceIndex(font, face);
      return;
    }
  }
}

// --- IGuiWin::Font ------------------------------------------------------------------------------

IGuiWin::Font::Font(HFONT font, const char* styleName, bool system) : PlatformFont(system), mFont(font)
{
  mStyleName.Set(styleName ? styleName : "");
}

IGuiWin::Font::~Font()
{
  if (mFont)
    DeleteObject(mFont);
}

std::unique_ptr<FontData> IGuiWin::Font::GetFontData() const
{
  std::unique_ptr<FontData> data(new FontData());
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc)
    return data;
  HGDIOBJ old = SelectObject(dc, mFont);
  const DWORD size = ::GetFontData(dc, 0, 0, nullptr, 0);
  if (size != GDI_ERROR && size > 0 && size < 0x7fffffff)
  {
    std::unique_ptr<FontData> record(new FontData(static_cast<int>(size)));
    if (record->GetSize() == static_cast<int>(size))
    {
      DWORD read = ::GetFontData(dc, kCollectionTableTag, 0, record->GetBytes(), size);
      if (read != size)
        read = ::GetFontData(dc, 0, 0, record->GetBytes(), size);
      if (read == size)
      {
        ChooseFontFace(*record, mStyleName.Get());
        data = std::move(record);
      }
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return data;
}

// --- Loading ----------------------------------------------------------------------------------

PlatformFontPtr IGuiWin::LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style)
{
  (void)fontID;
  HFONT font = CreateSystemFont(fontName, style == kTextStyleBold ? FW_BOLD : FW_NORMAL, style == kTextStyleItalic,
                                false, 0, true);
  if (!font)
    return nullptr;
  const char* styleName = style == kTextStyleBold ? "Bold" : style == kTextStyleItalic ? "Italic" : "Regular";
  return PlatformFontPtr(new Font(font, styleName, true));
}

PlatformFontPtr IGuiWin::LoadPlatformFont(const char* fontID, void* pData, int dataSize)
{
  StaticCache<FontResourceHandle>& installed = InstalledFontCache();
  ScopedLock lock(installed.GetMutex());
  std::unique_ptr<FontResourceHandle> handle(new FontResourceHandle(pData, dataSize));
  HFONT font = nullptr;
  if (pData && handle->IsInstalled())
  {
    FontFileInfo info(static_cast<const unsigned char*>(pData), dataSize, 0);
    const char* family = info.IsValid() ? info.GetFamily() : "";
    font = CreateSystemFont(family, info.IsBold() ? FW_BOLD : FW_NORMAL, info.IsItalic(), info.IsUnderline(), 0, false);
  }
  if (!font)
    return nullptr; // the handle goes, and with it the installation
  // The installation lives as long as the cache.
  installed.Add(handle.release(), fontID, 1.0);
  return PlatformFontPtr(new Font(font, "", false));
}

PlatformFontPtr IGuiWin::LoadPlatformFont(const char* fontID, const char* fileNameOrResID)
{
  StaticCache<FontResourceHandle>& installed = InstalledFontCache();
  ScopedLock lock(installed.GetMutex());
  StringBuf location;
  const EResourceSource source = LocateResource(fileNameOrResID, "ttf", location, nullptr, mModule, nullptr);
  if (source == kFilePath)
  {
    HANDLE file = CreateFileA(location.Get(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return nullptr;
    PlatformFontPtr result;
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping)
    {
      LARGE_INTEGER size = {};
      void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      if (view && GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x7fffffff)
        result = LoadPlatformFont(fontID, view, static_cast<int>(size.QuadPart));
      if (view)
        UnmapViewOfFile(view);
      CloseHandle(mapping);
    }
    CloseHandle(file);
    return result;
  }
  if (source == kEmbedded)
  {
    int size = 0;
    const unsigned char* bytes = LoadEmbeddedResource(location.Get(), "ttf", size, mModule);
    if (!bytes)
      return nullptr;
    return LoadPlatformFont(fontID, const_cast<unsigned char*>(bytes), size);
  }
  return nullptr;
}

void IGuiWin::CachePlatformFont(const char* fontID, const PlatformFont& font)
{
  StaticCache<EditBoxFont>& editFonts = EditBoxFontCache();
  ScopedLock lock(editFonts.GetMutex());
  if (editFonts.Find(fontID, 1.0))
    return;
  LOGFONTW lf = {};
  HFONT source = static_cast<HFONT>(font.GetDescriptor());
  if (!source || !GetObjectW(source, sizeof(lf), &lf))
    return;
  if (HFONT copy = CreateFontIndirectW(&lf))
    editFonts.Add(new EditBoxFont(copy), fontID, 1.0);
}

} // namespace gui
} // namespace plugkit
