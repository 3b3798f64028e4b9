#pragma once
// What a running driver asks of its host besides buffers: to be reset (its buffer size or
// latency changed, it lost samples) or that its sample rate changed. The driver asks from its
// own thread, where nothing may wait (the audio library's own handler of a rate change waits
// there for buffers that thread would deliver): the request is only recorded, and the program's
// UI thread takes it, closes the stream and opens it again.

#include "asio.h"

namespace plugkit::asio {

/** The callbacks the driver gets in place of the library's: its buffer switches go straight to
 * the library's, the requests above are recorded, and every other message goes to the
 * library's handler. runningRate is the rate the buffers are made for (0 when unknown): drivers
 * also report their rate when only their sync status changed, and a report of that rate asks
 * for nothing. Valid until the next call (UI thread, while no buffers exist). */
ASIOCallbacks* HostCallbacks(const ASIOCallbacks& library, ASIOSampleRate runningRate);

/** Whether the driver has asked, since the last call or since its buffers were created, for the
 * stream to be made again. Any thread. */
bool TakeRestartRequest();

} // namespace plugkit::asio
