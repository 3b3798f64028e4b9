// Mesa keeps process-long allocations (the heap of the code it generates) in its DRI driver's
// globals and unloads the driver when the last display using it ends. A program that ends its
// display at exit, so that the driver's threads are gone before LeakSanitizer's check, keeps the
// driver loaded first: its globals then keep those allocations reachable instead of leaving them
// to read as leaks.
#pragma once

namespace plugkit {
namespace gui {

// Marks every Mesa DRI driver loaded in the process never to be unloaded. Does nothing where no
// such driver is loaded, and outside Linux.
void KeepGLDriverLoaded();

} // namespace gui
} // namespace plugkit
