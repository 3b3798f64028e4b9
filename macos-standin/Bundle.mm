// CFBundle over macOS-shaped bundle folders: Info.plist read with GNUstep's property-list
// reader; the known bundles found from the loaded shared objects or registered by tests.

#include <CoreFoundation/CoreFoundation.h>

#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CFObject.h"
#include "StandinBundle.h"

#import <Foundation/Foundation.h>

namespace {

struct Bundle final : StandinCFObject
{
  Bundle() : StandinCFObject(Kind::Bundle, true) {} // permanent, never released
  std::string path;                                 // the bundle folder, without a trailing "/"
  std::string executable;                           // CFBundleExecutable, "" when none
  CFStringRef identifier = nullptr;                 // owned; null when none
};

struct Bundles
{
  std::mutex lock;
  std::vector<std::unique_ptr<Bundle>> known;
  Bundle* main = nullptr;
  bool mainChosen = false;
};

Bundles& All()
{
  static Bundles* bundles = new Bundles; // lives to the end of the process, as bundles do
  return *bundles;
}

bool IsFolder(const std::string& path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RealPath(const std::string& path)
{
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The bundle folder of a file in its Contents/MacOS folder; "" for any other file.
std::string BundleOfExecutable(const std::string& file)
{
  const std::string marker = "/Contents/MacOS/";
  const size_t at = file.rfind(marker);
  if (at == std::string::npos || at == 0 || file.find('/', at + marker.size()) != std::string::npos)
    return std::string();
  return file.substr(0, at);
}

// The known bundle at a folder (resolved), made and listed when its Info.plist reads. Lock held.
Bundle* Load(Bundles& all, const std::string& folder)
{
  const std::string path = RealPath(folder);
  if (path.empty() || !IsFolder(path))
    return nullptr;
  for (const auto& known : all.known)
  {
    if (known->path == path)
      return known.get();
  }
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  NSString* plist = [NSString stringWithUTF8String:(path + "/Contents/Info.plist").c_str()];
  NSDictionary* info = [NSDictionary dictionaryWithContentsOfFile:plist];
  Bundle* made = nullptr;
  if (info)
  {
    auto bundle = std::make_unique<Bundle>();
    bundle->path = path;
    id identifier = [info objectForKey:@"CFBundleIdentifier"];
    if ([identifier isKindOfClass:[NSString class]])
      bundle->identifier = standin::MakeString([identifier UTF8String]);
    id executable = [info objectForKey:@"CFBundleExecutable"];
    if ([executable isKindOfClass:[NSString class]])
      bundle->executable = [executable UTF8String];
    made = bundle.get();
    all.known.push_back(std::move(bundle));
  }
  [pool release];
  return made;
}

// Every loaded shared object that sits in a bundle's Contents/MacOS folder. Lock held.
void LoadFromSharedObjects(Bundles& all)
{
  std::vector<std::string> folders;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && info->dlpi_name[0])
        {
          const std::string folder = BundleOfExecutable(info->dlpi_name);
          if (!folder.empty())
            static_cast<std::vector<std::string>*>(data)->push_back(folder);
        }
        return 0;
      },
      &folders);
  for (const std::string& folder : folders)
    Load(all, folder);
}

CFURLRef MakeURL(const std::string& path)
{
  return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const uint8_t*>(path.data()),
                                                 static_cast<CFIndex>(path.size()), true);
}

const Bundle* AsBundle(CFBundleRef ref)
{
  Bundles& all = All();
  std::lock_guard<std::mutex> guard(all.lock);
  for (const auto& known : all.known)
  {
    if (known.get() == ref)
      return known.get();
  }
  return nullptr;
}

} // namespace

namespace standin {

bool RegisterBundle(const char* path)
{
  if (!path)
    return false;
  Bundles& all = All();
  std::lock_guard<std::mutex> guard(all.lock);
  return Load(all, path) != nullptr;
}

bool SetMainBundle(const char* path)
{
  Bundles& all = All();
  std::lock_guard<std::mutex> guard(all.lock);
  all.mainChosen = path != nullptr;
  all.main = path ? Load(all, path) : nullptr;
  return !path || all.main;
}

} // namespace standin

extern "C" {

CFBundleRef CFBundleGetMainBundle(void)
{
  Bundles& all = All();
  std::lock_guard<std::mutex> guard(all.lock);
  if (!all.mainChosen)
  {
    all.mainChosen = true;
    const std::string self = RealPath("/proc/self/exe");
    const std::string folder = BundleOfExecutable(self);
    all.main = folder.empty() ? nullptr : Load(all, folder);
  }
  return all.main;
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef identifier)
{
  if (!identifier)
    return nullptr;
  CFBundleGetMainBundle();
  Bundles& all = All();
  std::lock_guard<std::mutex> guard(all.lock);
  LoadFromSharedObjects(all);
  for (const auto& known : all.known)
  {
    if (known->identifier && CFEqual(known->identifier, identifier))
      return known.get();
  }
  return nullptr;
}

CFStringRef CFBundleGetIdentifier(CFBundleRef ref)
{
  const Bundle* bundle = AsBundle(ref);
  return bundle ? bundle->identifier : nullptr;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef ref)
{
  const Bundle* bundle = AsBundle(ref);
  return bundle ? MakeURL(bundle->path) : nullptr;
}

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef ref)
{
  const Bundle* bundle = AsBundle(ref);
  return bundle ? MakeURL(bundle->path + "/Contents/Resources") : nullptr;
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef ref)
{
  const Bundle* bundle = AsBundle(ref);
  if (!bundle || bundle->executable.empty())
    return nullptr;
  const std::string file = bundle->path + "/Contents/MacOS/" + bundle->executable;
  return access(file.c_str(), F_OK) == 0 ? MakeURL(file) : nullptr;
}

} // extern "C"
