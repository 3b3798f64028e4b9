#import <AppKit/AppKit.h>
#import <GNUstepGUI/GSDisplayServer.h>

#include "tests/exit_threads/EndGNUstepXAtExit.h"

#include <X11/Xlib.h>

#include <cstdlib>

#include "graphics/nanovg/gl/KeepGLDriverLoaded.h"

namespace plugkit {
namespace test {

namespace {

void CloseConnection()
{
  // The X backend's server device is its X connection.
  GSDisplayServer* server = GSCurrentServer();
  Display* display = server ? static_cast<Display*>([server serverDevice]) : nullptr;
  if (!display)
    return;
  // Closing the connection ends Mesa's GLX screen, which would unload the driver too.
  gui::KeepGLDriverLoaded();
  XCloseDisplay(display);
}

} // namespace

void EndGNUstepXConnectionAtExit()
{
  // Registered after the sanitizer runtime's handler, so it runs before the leak check; and
  // before the module or windows a test then makes, whose own exit work still finds X open.
  static const bool registered = std::atexit(CloseConnection) == 0;
  (void)registered;
}

} // namespace test
} // namespace plugkit
