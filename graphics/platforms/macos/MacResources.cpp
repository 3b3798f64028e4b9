/*
 * Finds a resource file on disk by name and type, trying the bundle with the given identifier,
 * then a shared folder under the user's Music folder, then the name itself as a path. Both
 * searches take only names whose extension matches the type, ignoring case. They build the
 * candidate from the name's stem plus the type as given, so "Logo.PNG" of type "png" is looked for
 * as "Logo.png". Only an existing file that is not a directory counts. LoadEmbeddedResource always
 * returns null.
 */
#include "graphics/platforms/macos/MacResources.h"

#include <CoreFoundation/CoreFoundation.h>

#include <strings.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <string>

#include "graphics/platforms/macos/MacPaths.h"
#include "plugkit/Resources.h"

namespace plugkit {

namespace {

bool FileExists(const std::string& path)
{
  struct stat st;
  // An empty path and a directory both count as missing.
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// True when the name's extension equals the type, ignoring case; stem is then the name up to
// its last ".".
bool ExtensionMatches(const char* name, const char* type, std::string& stem)
{
  // A name without a dot is compared whole with the type, and its stem is then empty. Example:
  // "img/Knob.svg" with type "SVG" matches with stem "img/Knob".
  const char* dot = std::strrchr(name, '.');
  const char* extension = dot ? dot + 1 : name;
  if (!type || strcasecmp(extension, type) != 0)
    return false;
  stem.assign(name, dot ? static_cast<size_t>(dot - name) : 0);
  return true;
}

std::string PathOfURL(CFURLRef url)
{
  char buffer[PATH_MAX];
  std::string path;
  // A path that does not fit the buffer or cannot be represented gives "".
  if (url && CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<uint8_t*>(buffer), sizeof(buffer)))
    path = buffer;
  // The URL is released here, so callers pass a freshly copied URL and must not use it again.
  if (url)
    CFRelease(url);
  return path;
}

// The path without its last count components ("" when it has fewer).
std::string DropComponents(std::string path, int count)
{
  // Each step cuts at the last slash: "/A/Host.app/Contents/PlugIns/Ext.appex" minus 2 components
  // gives "/A/Host.app/Contents". A path with too few slashes gives "".
  while (count-- > 0)
  {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
      return std::string();
    path.erase(slash);
  }
  return path;
}

} // namespace

bool FindResourceInBundle(const char* name, const char* type, StringBuf& path, const char* bundleID)
{
  // The path is cleared first so that every false return leaves it empty.
  path.Set("");
  std::string stem;
  if (!name || !ExtensionMatches(name, type, stem) || !bundleID || !bundleID[0])
    return false;
  // The identifier string is released once the lookup is done; the bundle comes from a Get call
  // and is not released.
  CFStringRef identifier = CFStringCreateWithCString(kCFAllocatorDefault, bundleID, kCFStringEncodingUTF8);
  CFBundleRef bundle = identifier ? CFBundleGetBundleWithIdentifier(identifier) : nullptr;
  if (identifier)
    CFRelease(identifier);
  if (!bundle)
    return false;
  // An AUv3 extension lives in the PlugIns folder of the application that carries the resources.
  const std::string folder = IsAUv3Bundle()
      ? DropComponents(PathOfURL(CFBundleCopyBundleURL(bundle)), 2) + "/Resources/"
      : PathOfURL(CFBundleCopyResourcesDirectoryURL(bundle)) + "/";
  // The stem keeps any folders of the name, so "img/Knob.svg" is looked for as "img/Knob.svg"
  // inside the resource folder.
  const std::string candidate = folder + stem + "." + type;
  if (!FileExists(candidate))
    return false;
  path.Set(candidate.c_str());
  return true;
}

bool FindResourceInSharedFolder(const char* name, const char* type, StringBuf& path, const char* sharedSubPath)
{
  path.Set("");
  std::string stem;
  if (!name || !ExtensionMatches(name, type, stem) || !sharedSubPath || !sharedSubPath[0])
    return false;
  // Only the last component of the stem is kept: "img/Knob.svg" with sub-path "Maker/Plug" is
  // looked for as Music/Maker/Plug/Resources/Knob.svg.
  const size_t slash = stem.rfind('/');
  const std::string base = slash == std::string::npos ? stem : stem.substr(slash + 1);
  StringBuf music;
  MusicFolderPath(music);
  const std::string candidate = std::string(music.Get()) + "/" + sharedSubPath + "/Resources/" + base + "." + type;
  if (!FileExists(candidate))
    return false;
  path.Set(candidate.c_str());
  return true;
}

EResourceSource LocateResource(const char* name, const char* type, StringBuf& location, const char* bundleID,
                               void* /* module: bundles are found by identifier */, const char* sharedSubPath)
{
  // The tries run in order (bundle, shared folder, literal path), and the first hit wins with its
  // full path in location.
  location.Set("");
  if (!name || !name[0])
    return kNotFound;
  if (FindResourceInBundle(name, type, location, bundleID))
    return kFilePath;
  if (FindResourceInSharedFolder(name, type, location, sharedSubPath))
    return kFilePath;
  if (FileExists(name))
  {
    location.Set(name);
    return kFilePath;
  }
  return kNotFound;
}

const unsigned char* LoadEmbeddedResource(const char*, const char*, int&, void*)
{
  return nullptr; // macOS modules embed no resources
}

} // namespace plugkit
