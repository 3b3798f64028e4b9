#pragma once
// A close of the main window destroys the host and the plug-in. Code of the program's that handles
// a message may run a modal loop of someone else's (the editor's file dialogs, boxes, colour
// chooser and menus, the program's own boxes, the ASIO driver's settings window), and that loop
// dispatches whatever reaches the thread, a close from outside included ("End task", an
// installer). Serving it there would free what the code beneath the loop still uses.
//
// So the program counts the message handlers of its own on the UI thread's stack, whoever opens
// a loop beneath them: the message loop for every message it hands to a window other than the main
// window (the editor and its controls, timers), and the main window and Preferences for each
// message they handle. A close asked while another handler is on the stack is remembered, and
// asked of the main window again once the last handler has returned, when it closes as any other.
// UI thread only.

namespace plugkit {

/** While one lives, a handler of the program's runs; handlers nest. The last to end asks the main
 * window again for a close that was remembered meanwhile. */
class MessageHandlerScope
{
public:
  MessageHandlerScope();
  ~MessageHandlerScope();
  MessageHandlerScope(const MessageHandlerScope&) = delete;
  MessageHandlerScope& operator=(const MessageHandlerScope&) = delete;
};

/** While one lives, the loop that runs is the program's own Preferences dialog, opened by the
 * main window's command handler, which is written to survive a close: that one handler is set
 * aside, so a close under the dialog alone is served at once (it destroys the dialog with the
 * main window). Any handler beneath it (one of the program's that sent the command) still counts,
 * and a close then waits for it to return; so do the handlers that the dialog's loop dispatches. */
class CloseSafeLoopScope
{
public:
  CloseSafeLoopScope();
  ~CloseSafeLoopScope();
  CloseSafeLoopScope(const CloseSafeLoopScope&) = delete;
  CloseSafeLoopScope& operator=(const CloseSafeLoopScope&) = delete;

private:
  int mSetAside;
};

/** Asked by the main window's handler before it closes (it counts itself): true when another
 * handler is on the stack, and the close is then remembered until the last one returns. */
bool DeferMainWindowClose();

} // namespace plugkit
