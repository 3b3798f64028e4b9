#include "graphics/platforms/macos/MacPaths.h"

#include <CoreFoundation/CoreFoundation.h>
#include <sysdir.h>

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#import <Foundation/Foundation.h>

namespace plugkit {

namespace {

void SetFromURL(StringBuf& path, CFURLRef url)
{
  char buffer[PATH_MAX];
  if (url && CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<uint8_t*>(buffer), sizeof(buffer)))
    path.Set(buffer);
  if (url)
    CFRelease(url);
}

CFBundleRef BundleWithID(const char* bundleID)
{
  if (!bundleID || !bundleID[0])
    return nullptr;
  CFStringRef identifier = CFStringCreateWithCString(kCFAllocatorDefault, bundleID, kCFStringEncodingUTF8);
  CFBundleRef bundle = CFBundleGetBundleWithIdentifier(identifier);
  CFRelease(identifier);
  return bundle;
}

// The first folder of the search, with "~" expanded.
void StandardFolder(StringBuf& path, sysdir_search_path_directory_t kind, sysdir_search_path_domain_mask_t domain)
{
  path.Set("");
  char found[PATH_MAX] = {};
  if (!sysdir_get_next_search_path_enumeration(sysdir_start_search_path_enumeration(kind, domain), found))
    return;
  if (found[0] == '~')
  {
    HomeFolderPath(path);
    path.Append(found + 1);
  }
  else
    path.Set(found);
}

} // namespace

void BundleExecutablePath(StringBuf& path, const char* bundleID)
{
  if (CFBundleRef bundle = BundleWithID(bundleID))
    SetFromURL(path, CFBundleCopyExecutableURL(bundle));
}

void BundleFolderPath(StringBuf& path, const char* bundleID)
{
  CFBundleRef bundle = BundleWithID(bundleID);
  if (!bundle)
    return;
  StringBuf bundlePath;
  SetFromURL(bundlePath, CFBundleCopyBundleURL(bundle));
  const char* text = bundlePath.Get();
  const char* lastSlash = std::strrchr(text, '/');
  if (lastSlash)
    path.Set(text, static_cast<int>(lastSlash - text) + 1);
}

void BundleResourcesPath(StringBuf& path, const char* bundleID)
{
  path.Set("");
  if (CFBundleRef bundle = BundleWithID(bundleID))
    SetFromURL(path, CFBundleCopyResourcesDirectoryURL(bundle));
}

void HomeFolderPath(StringBuf& path)
{
  // HOME first, as the shell and the tilde have it; the account's folder when it is unset.
  const char* home = std::getenv("HOME");
  if (!home || !home[0])
  {
    const passwd* account = getpwuid(getuid());
    home = account && account->pw_dir ? account->pw_dir : "";
  }
  path.Set(home);
}

void DesktopPath(StringBuf& path) { StandardFolder(path, SYSDIR_DIRECTORY_DESKTOP, SYSDIR_DOMAIN_MASK_USER); }

void MusicFolderPath(StringBuf& path) { StandardFolder(path, SYSDIR_DIRECTORY_MUSIC, SYSDIR_DOMAIN_MASK_USER); }

void PresetsFolderPath(StringBuf& path, const char* maker, const char* plugin, bool local)
{
  StringBuf library;
  StandardFolder(library, SYSDIR_DIRECTORY_LIBRARY, local ? SYSDIR_DOMAIN_MASK_LOCAL : SYSDIR_DOMAIN_MASK_USER);
  path.SetFormatted(1024, "%s/Audio/Presets/%s/%s/", library.Get(), maker ? maker : "", plugin ? plugin : "");
}

void AppSupportFolderPath(StringBuf& path, const char* name)
{
  StringBuf support;
  StandardFolder(support, SYSDIR_DIRECTORY_APPLICATION_SUPPORT, SYSDIR_DOMAIN_MASK_USER);
  path.SetFormatted(1024, "%s/%s", support.Get(), name ? name : "");
}

void SupportFolderPath(StringBuf& path, bool system)
{
  StandardFolder(path, SYSDIR_DIRECTORY_APPLICATION_SUPPORT,
                 system ? SYSDIR_DOMAIN_MASK_SYSTEM : SYSDIR_DOMAIN_MASK_USER);
}

void AppGroupContainerPath(StringBuf& path, const char* groupID)
{
  // Where the system keeps application-group containers; GNUstep has no container call.
  StringBuf library;
  StandardFolder(library, SYSDIR_DIRECTORY_LIBRARY, SYSDIR_DOMAIN_MASK_USER);
  path.SetFormatted(1024, "%s/Group Containers/%s", library.Get(), groupID ? groupID : "");
}

bool IsSandboxed()
{
  StringBuf home;
  HomeFolderPath(home);
  return std::strstr(home.Get(), "Library/Containers/") != nullptr;
}

bool IsOutOfProcessExtension()
{
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  const bool xpc = [[[NSProcessInfo processInfo] processName] rangeOfString:@"XPC"].location != NSNotFound;
  [pool release];
  return xpc;
}

bool IsAUv3Bundle()
{
  // A host run from the command line has a main bundle without identifier, or none. CF hands
  // out a string's text in place only when it keeps it that way: the identifier is copied.
  CFBundleRef main = CFBundleGetMainBundle();
  CFStringRef identifier = main ? CFBundleGetIdentifier(main) : nullptr;
  if (!identifier)
    return false;
  const CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(identifier), kCFStringEncodingUTF8) + 1;
  if (size <= 0)
    return false;
  std::vector<char> text(static_cast<size_t>(size));
  return CFStringGetCString(identifier, text.data(), size, kCFStringEncodingUTF8) &&
      std::strstr(text.data(), "AUv3") != nullptr;
}

} // namespace plugkit
