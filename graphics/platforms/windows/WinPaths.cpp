/*
 * Resolves Windows shell folders into UTF-8 paths: KnownFolderPath asks the shell for a CSIDL
 * folder in UTF-16 and converts it, the named helpers choose the folder id and append their
 * subfolders, and ModuleFolderPath keeps a module's file name up to its last backslash.
 */
#include "graphics/platforms/windows/WinPaths.h"

#include <windows.h>
#include <shlobj.h>

#include "graphics/platforms/windows/WinText.h"

namespace plugkit {

void KnownFolderPath(StringBuf& path, int folderID, int flags)
{
  wchar_t wide[1024] = {};
  // Cleared first, so a failed shell call leaves "" rather than the caller's old text.
  path.Set("");
  if (FAILED(SHGetFolderPathW(nullptr, folderID | flags, nullptr, SHGFP_TYPE_CURRENT, wide)))
    return;
  UTF16ToUTF8(path, wide);
}

void SupportFolderPath(StringBuf& path, bool system)
{
  KnownFolderPath(path, system ? CSIDL_COMMON_APPDATA : CSIDL_LOCAL_APPDATA);
}

void DesktopPath(StringBuf& path) { KnownFolderPath(path, CSIDL_DESKTOPDIRECTORY); }

void HomeFolderPath(StringBuf& path) { KnownFolderPath(path, CSIDL_PROFILE); }

void AppSupportFolderPath(StringBuf& path, const char* name)
{
  StringBuf folder;
  KnownFolderPath(folder, CSIDL_LOCAL_APPDATA);
  // An unresolved folder gives "\name"; a null name gives the folder with a trailing backslash.
  path.SetFormatted(256, "%s\\%s", folder.Get(), name ? name : "");
}

void PresetsFolderPath(StringBuf& path, const char* maker, const char* plugin, bool system)
{
  StringBuf folder;
  KnownFolderPath(folder, system ? CSIDL_COMMON_APPDATA : CSIDL_PERSONAL);
  path.SetFormatted(256, "%s\\VST3 Presets\\%s\\%s", folder.Get(), maker ? maker : "", plugin ? plugin : "");
}

void ModuleFolderPath(void* module, StringBuf& path)
{
  path.Set("");
  // Read as UTF-16 and converted: an ANSI name mangles folders with characters outside the
  // code page, and a name that fills the buffer is cut, not a path.
  wchar_t wide[1024];
  const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(module), wide, 1024);
  if (n == 0 || n >= 1024)
    return;
  StringBuf name;
  UTF16ToUTF8(name, wide);
  const char* text = name.Get();
  const char* lastSlash = nullptr;
  for (const char* p = text; *p; ++p)
    if (*p == '\\')
      lastSlash = p;
  // No backslash, or a trailing one, leaves path empty.
  if (!lastSlash || lastSlash[1] == 0)
    return;
  // Keeps the backslash: "C:\Host\app.exe" gives 8 bytes, "C:\Host\".
  path.Set(text, static_cast<int>(lastSlash - text) + 1);
}

void HostFolderPath(StringBuf& path) { ModuleFolderPath(nullptr, path); }

void PluginFolderPath(StringBuf& path, void* module) { ModuleFolderPath(module, path); }

} // namespace plugkit
