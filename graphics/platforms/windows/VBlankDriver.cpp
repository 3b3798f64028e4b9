/*
 * Holds the driver that newly started vertical-blank threads copy: a test driver copied into a
 * static and published through an atomic pointer, or a default one that means the system's calls.
 */
#include "graphics/platforms/windows/VBlankDriver.h"

#include <atomic>

namespace plugkit {
namespace gui {

namespace {
std::atomic<const VBlankDriver*> sTestDriver{nullptr};
VBlankDriver sTestDriverCopy;
} // namespace

void SetVBlankDriverForTests(const VBlankDriver* driver)
{
  if (driver)
  {
    sTestDriverCopy = *driver;
    sTestDriver.store(&sTestDriverCopy, std::memory_order_release);
  }
  else
  {
    sTestDriver.store(nullptr, std::memory_order_release);
  }
}

VBlankDriver CurrentVBlankDriver()
{
  const VBlankDriver* driver = sTestDriver.load(std::memory_order_acquire);
  return driver ? *driver : VBlankDriver();
}

} // namespace gui
} // namespace plugkit
