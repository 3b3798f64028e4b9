/*
 * Walks the process's loaded objects, collects each one whose name ends in "_dri.so", and reopens
 * it with RTLD_NODELETE so the loader never unmaps it; outside Linux the function does nothing.
 */
#include "graphics/nanovg/gl/KeepGLDriverLoaded.h"

#if defined(__linux__)

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace plugkit {
namespace gui {

void KeepGLDriverLoaded()
{
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        const std::string suffix = "_dri.so";
        // The name must be strictly longer than the suffix, so the main program's empty name is
        // skipped.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
          static_cast<std::vector<std::string>*>(found)->push_back(name);
        return 0;
      },
      &drivers);
  // RTLD_NOLOAD only flags an object that is already loaded and never loads a new one.
  for (const std::string& driver : drivers)
    dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace gui
} // namespace plugkit

#else

namespace plugkit {
namespace gui {

void KeepGLDriverLoaded() {}

} // namespace gui
} // namespace plugkit

#endif
