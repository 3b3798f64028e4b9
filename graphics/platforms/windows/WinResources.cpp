// Resources embedded in the module: SVG artwork under the type "SVG", fonts under "TTF", each
// named by its upper-cased file name with the resource script's double quotes kept in the name.

#include <windows.h>

#include <cctype>
#include <string>

#include "graphics/platforms/windows/WinResources.h"
#include "graphics/platforms/windows/WinText.h"

namespace plugkit {

namespace {

std::string Lower(const char* text)
{
  // A null text gives an empty string; each byte is passed to tolower as unsigned char, so bytes
  // above 127 never reach it as negative values.
  std::string s(text ? text : "");
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(const char* text)
{
  std::string s(text ? text : "");
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool FileExists(const char* path)
{
  wchar_t wide[1024];
  // A count above 1024 means the path did not fit and the buffer was left empty; an empty first
  // unit also catches a null or unconvertible path.
  if (UTF8ToUTF16(wide, path, 1024) > 1024 || !wide[0])
    return false;
  const DWORD attributes = GetFileAttributesW(wide);
  // Directories count as missing, so only a file is returned as a path.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

BOOL CALLBACK FindResourceNameProc(HMODULE module, LPCSTR type, LPSTR resourceName, LONG_PTR param)
{
  (void)module;
  (void)type;
  auto* search = reinterpret_cast<ResourceSearch*>(param);
  // Resources numbered by integer id have no name to compare, so they are skipped and the
  // enumeration continues.
  if (IS_INTRESOURCE(resourceName))
    return TRUE;
  const std::string stored(resourceName);
  // The module keeps the script's quotes around the name.
  if (stored.size() < 2)
    return TRUE;
  // For example, a stored name "KNOB.SVG" in quotes becomes "knob.svg".
  const std::string candidate = Lower(stored.substr(1, stored.size() - 2).c_str());
  if (candidate != Lower(search->wanted))
    return TRUE;
  search->found.Set(candidate.c_str());
  search->matched = true;
  // FALSE stops the enumeration at this first match.
  return FALSE;
}

EResourceSource LocateResource(const char* name, const char* type, StringBuf& location, const char* bundleID,
                               void* module, const char* sharedSubPath)
{
  (void)bundleID;
  (void)sharedSubPath;
  if (!name || !name[0])
    return kNotFound;

  ResourceSearch search;
  search.wanted = name;
  // Types are looked up upper-cased, so "svg" finds resources stored under "SVG".
  const std::string enumType = Upper(type);
  EnumResourceNamesA(static_cast<HMODULE>(module), enumType.c_str(), &FindResourceNameProc,
                     reinterpret_cast<LONG_PTR>(&search));
  if (search.matched)
  {
    // The quotes go back around the lower-cased name, restoring the quoted form the module stores.
    location.SetFormatted(260, "\"%s\"", search.found.Get());
    return kEmbedded;
  }
  // A file on disk is tried only when no embedded resource matched.
  if (FileExists(name))
  {
    location.Set(name);
    return kFilePath;
  }
  return kNotFound;
}

const unsigned char* LoadEmbeddedResource(const char* name, const char* type, int& size, void* module)
{
  if (!name || !name[0])
    return nullptr;
  const std::string upperType = Upper(type);
  HMODULE handle = static_cast<HMODULE>(module);
  HRSRC info = FindResourceA(handle, name, upperType.c_str());
  if (!info)
    return nullptr;
  const DWORD bytes = SizeofResource(handle, info);
  if (bytes < 8)
    return nullptr;
  HGLOBAL loaded = LoadResource(handle, info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data)
  {
    size = 0;
    return nullptr;
  }
  size = static_cast<int>(bytes);
  return static_cast<const unsigned char*>(data);
}

} // namespace plugkit
