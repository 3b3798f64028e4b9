// The resource locator for test programs, which have no module resources: a name is found
// only as a file at that path.

#include <cstdio>

#include "plugkit/Resources.h"

namespace plugkit {

EResourceSource LocateResource(const char* name, const char* type, StringBuf& location, const char* bundleID,
                               void* module, const char* sharedSubPath)
{
  (void)type;
  (void)bundleID;
  (void)module;
  (void)sharedSubPath;
  if (!name || !name[0]) return kNotFound;
  if (FILE* f = std::fopen(name, "rb"))
  {
    std::fclose(f);
    location.Set(name);
    return kFilePath;
  }
  return kNotFound;
}

const unsigned char* LoadEmbeddedResource(const char* name, const char* type, int& size, void* module)
{
  (void)name;
  (void)type;
  (void)size;
  (void)module;
  return nullptr;
}

} // namespace plugkit
