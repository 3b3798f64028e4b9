// Resources of the test build: files. A name is found as given, else by its last path part in
// the build's resource folders, matching letter case loosely as the module resources do.

#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <string>

#include "plugkit/Resources.h"

namespace plugkit {

namespace {

bool FileExists(const std::string& path)
{
  // Existence is tested by opening the file for binary reading, so a file that exists but cannot
  // be opened counts as absent.
  if (FILE* f = std::fopen(path.c_str(), "rb"))
  {
    std::fclose(f);
    return true;
  }
  return false;
}

bool FindInFolder(const std::string& folder, const char* name, std::string& found)
{
  DIR* dir = opendir(folder.c_str());
  if (!dir)
    return false;
  bool ok = false;
  while (dirent* e = readdir(dir))
  {
    // The comparison ignores letter case, and the first match in readdir order wins.
    if (strcasecmp(e->d_name, name) == 0)
    {
      found = folder + "/" + e->d_name;
      ok = true;
      break;
    }
  }
  closedir(dir);
  return ok;
}

} // namespace

EResourceSource LocateResource(const char* name, const char* type, StringBuf& location, const char* bundleID,
                               void* module, const char* sharedSubPath)
{
  (void)type;
  (void)bundleID;
  (void)module;
  (void)sharedSubPath;
  if (!name || !name[0])
    return kNotFound;
  // A name that opens as given, either absolute or relative to the working directory, is used
  // unchanged.
  if (FileExists(name))
  {
    location.Set(name);
    return kFilePath;
  }
  // Only the last path part is searched for in the folders.
  const char* base = name;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\')
      base = p + 1;
  // KORVEL_RESOURCE_DIRS is a '|'-separated list searched in order, and empty entries are skipped:
  // "a||b" tries "a", then "b".
  const std::string folders = KORVEL_RESOURCE_DIRS;
  size_t start = 0;
  while (start <= folders.size())
  {
    const size_t end = folders.find('|', start);
    const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string found;
    if (!folder.empty() && FindInFolder(folder, base, found))
    {
      location.Set(found.c_str());
      return kFilePath;
    }
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return kNotFound;
}

const unsigned char* LoadEmbeddedResource(const char* name, const char* type, int& size, void* module)
{
  (void)name;
  (void)type;
  (void)size;
  (void)module;
  // Nothing is embedded in the test build, so every lookup returns null.
  return nullptr;
}

} // namespace plugkit
