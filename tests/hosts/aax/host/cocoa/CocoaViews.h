#pragma once
// The host side of the macOS-form module's editor on GNUstep: the view container's native view
// is the content view of a window of the host's, so the editor's IGuiMac opens its OpenGL view
// inside a real NSView. Plain C++: views travel as untyped pointers.

#include <vector>

namespace aaxhost {
namespace cocoa {

/** An autorelease pool for the calls a test makes into the editor (a host's event loop has
 * one around every event it hands on). */
class AutoreleasePool
{
public:
  AutoreleasePool();
  ~AutoreleasePool();
  AutoreleasePool(const AutoreleasePool&) = delete;
  AutoreleasePool& operator=(const AutoreleasePool&) = delete;

private:
  void* mPool;
};

/** From now on every view container hands its editor an NSView: the content view of a
 * borderless 1200 by 700 window at the screen's origin, closed with the container. */
void UseCocoaViews();

/** Runs the main run loop until done() answers true or the timeout (seconds) has passed; the
 * last answer. */
bool RunLoopUntil(bool (*done)(void* context), void* context, double timeout);

/** Records every tick of the module's run-loop timers of that interval (milliseconds) from now
 * on: how many fired and how many of them ran on a thread other than the main one. On GNUstep
 * the module's Core Foundation run-loop timers fire through an NSTimer whose target is the
 * stand-in's trampoline class; false when the module has no such class (it schedules no
 * run-loop timer). One interval per process; calling it again starts the counts anew. */
bool RecordRunLoopTimerTicks(double intervalMs);
int RecordedTicks();
int RecordedTicksOffMainThread();

/** The editor's view inside a container's native view (its first subview), or null. */
void* EditorView(void* parent);
/** Whether the container's native view holds no view any more. */
bool ParentIsEmpty(void* parent);

/** A view's frame size in view points. */
void ViewSize(void* view, double& width, double& height);

/** A mouse drag in an editor view: the pointer put at the first point, down there, moved in
 * steps, up at the last (view points, top-left origin as the editor's flipped view counts them). */
void Drag(void* view, double fromX, double fromY, double toX, double toY, int steps);

// The pixels of an editor's OpenGL view, read from its context's back buffer after the last
// frame it drew. Rows top-down, RGBA.
struct ViewPixels
{
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  bool read = false;
  /** Pixels that differ from the one at the top left corner (the panel's background there). */
  int CountNotLike(int x0, int y0) const;
};
ViewPixels ReadPixels(void* view);

} // namespace cocoa
} // namespace aaxhost
