// The driver's requests, recorded on its thread for the UI thread.

#include "AsioDriverRequests.h"

#include <atomic>
#include <cmath>

namespace plugkit::asio {

namespace {

using MessageFunc = long (*)(long selector, long value, void* message, double* opt);

ASIOCallbacks gCallbacks = {};
// The library's message handler: a driver may send messages from any of its threads.
std::atomic<MessageFunc> gLibraryMessage{nullptr};
std::atomic<bool> gRestart{false};

bool AsksForRestart(long selector)
{
  return selector == kAsioResetRequest || selector == kAsioBufferSizeChange || selector == kAsioResyncRequest ||
      selector == kAsioLatenciesChanged;
}

std::atomic<ASIOSampleRate> gRunningRate{0.0};

void OnSampleRateChanged(ASIOSampleRate rate)
{
  // Within a hertz is the same nominal rate: a driver's measured clock may read a little off.
  const ASIOSampleRate running = gRunningRate.load(std::memory_order_acquire);
  if (running > 0.0 && std::fabs(rate - running) < 1.0)
    return;
  gRestart.store(true, std::memory_order_release);
}

long OnMessage(long selector, long value, void* message, double* opt)
{
  if (selector == kAsioSelectorSupported && AsksForRestart(value))
    return 1;
  if (AsksForRestart(selector))
  {
    // Answered as handled (1): the host makes the buffers again itself, at the size the
    // driver then takes.
    gRestart.store(true, std::memory_order_release);
    return 1;
  }
  const MessageFunc library = gLibraryMessage.load(std::memory_order_acquire);
  return library ? library(selector, value, message, opt) : 0;
}

} // namespace

ASIOCallbacks* HostCallbacks(const ASIOCallbacks& library, ASIOSampleRate runningRate)
{
  gLibraryMessage.store(library.asioMessage, std::memory_order_release);
  gRunningRate.store(std::isfinite(runningRate) ? runningRate : 0.0, std::memory_order_release);
  gCallbacks.bufferSwitch = library.bufferSwitch;
  gCallbacks.bufferSwitchTimeInfo = library.bufferSwitchTimeInfo;
  gCallbacks.sampleRateDidChange = &OnSampleRateChanged;
  gCallbacks.asioMessage = &OnMessage;
  // A request of the buffers disposed before these belonged to the stream they served.
  gRestart.store(false, std::memory_order_release);
  return &gCallbacks;
}

bool TakeRestartRequest() { return gRestart.exchange(false, std::memory_order_acq_rel); }

} // namespace plugkit::asio
