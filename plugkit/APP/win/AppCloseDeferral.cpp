#include "plugkit/APP/win/AppCloseDeferral.h"

#include <windows.h>

#include "plugkit/APP/win/AppDialogs.h"

namespace plugkit {

namespace {

// UI thread only, and process-wide rather than the host's: the host is destroyed by the close
// while the main window's own handler is still on the stack.
int gHandlers = 0;
bool gCloseDeferred = false;

} // namespace

MessageHandlerScope::MessageHandlerScope() { ++gHandlers; }

MessageHandlerScope::~MessageHandlerScope()
{
  if (--gHandlers > 0 || !gCloseDeferred)
    return;
  gCloseDeferred = false;
  // Through the main window's queue: served by whichever loop runs next, with nothing of ours
  // beneath it.
  if (HWND main = GetMainWindow())
    PostMessageW(main, WM_CLOSE, 0, 0);
}

// Only the handler that opens the dialog, the innermost, survives a close; the opener counts
// itself, so there is one to set aside.
CloseSafeLoopScope::CloseSafeLoopScope() : mSetAside(gHandlers > 0 ? 1 : 0) { gHandlers -= mSetAside; }

CloseSafeLoopScope::~CloseSafeLoopScope() { gHandlers += mSetAside; }

bool DeferMainWindowClose()
{
  if (gHandlers <= 1)
    return false;
  gCloseDeferred = true;
  return true;
}

} // namespace plugkit
