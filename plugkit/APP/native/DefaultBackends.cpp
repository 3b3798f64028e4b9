// Native builds have no audio or MIDI library: the program's host sees no devices (tests give
// it fake ones).

#include "plugkit/APP/AppHost.h"

namespace plugkit {

AppBackends DefaultAppBackends() { return AppBackends(); }

} // namespace plugkit
