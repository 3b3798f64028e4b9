// The host-side calls on the loaded driver.

#include <cstddef>
#include <cstring>

#include "AsioDriverRequests.h"
#include "AsioLoadedDriver.h"
#include "asiodrivers.h"

// The records drivers were built against: 4-byte packing on x64.
static_assert(sizeof(ASIOChannelInfo) == 52, "channel info layout");
// Four 4-byte longs plus a 32-byte name: 16 + 32 = 48.
static_assert(sizeof(ASIOClockSource) == 48, "clock source layout");
// On Windows long is 4 bytes, so the buffers follow two longs at 8, and two 8-byte pointers make 8
// + 16 = 24.
static_assert(offsetof(ASIOBufferInfo, buffers) == 8 && sizeof(ASIOBufferInfo) == 24, "buffer info layout");
// sysRef follows 4 + 4 + 32 + 124 = 164 bytes; 164 is a multiple of 4, so the 4-byte packing puts
// no padding before it.
static_assert(offsetof(ASIODriverInfo, sysRef) == 164, "driver info layout");
// 16 reserved bytes, plus time info 8+8+8+8+4+12 = 48, plus time code 8+8+4+64 = 84, gives 148.
static_assert(sizeof(ASIOTime) == 148, "time info layout");

namespace {

// Null when no driver is loaded, which each call below answers with ASE_NotPresent.
IASIO* Driver() { return plugkit::asio::Loaded().driver; }

// Copies at most size - 1 bytes and always writes a terminator; size must be at least 1.
void CopyText(char* to, size_t size, const char* text)
{
  const size_t length = strnlen(text, size - 1);
  std::memcpy(to, text, length);
  to[length] = '\0';
}

} // namespace

ASIOError ASIOInit(ASIODriverInfo* info)
{
  if (!info)
    return ASE_InvalidParameter;
  // Name and version are filled before any check, so the caller finds defined text even without a
  // driver.
  info->driverVersion = 0;
  CopyText(info->name, sizeof(info->name), "No ASIO Driver");
  IASIO* driver = Driver();
  if (!driver)
  {
    CopyText(info->errorMessage, sizeof(info->errorMessage), "No ASIO Driver Found");
    return ASE_NotPresent;
  }
  // A refusing driver stays loaded; removeCurrentDriver or ASIOExit releases it.
  if (!driver->init(info->sysRef))
  {
    // The driver writes its reason into a buffer of the published size; it is ended here.
    char message[124] = {};
    driver->getErrorMessage(message);
    message[sizeof(message) - 1] = '\0';
    CopyText(info->errorMessage, sizeof(info->errorMessage), message);
    return ASE_NotPresent;
  }
  CopyText(info->errorMessage, sizeof(info->errorMessage), "No ASIO Driver Error");
  // The driver writes up to 32 bytes; the last byte is forced to a terminator before copying.
  char name[32] = {};
  driver->getDriverName(name);
  name[sizeof(name) - 1] = '\0';
  CopyText(info->name, sizeof(info->name), name);
  info->driverVersion = driver->getDriverVersion();
  return ASE_OK;
}

ASIOError ASIOExit()
{
  // The driver is stopped before its buffers are disposed, and it is released even if neither call
  // succeeds.
  if (IASIO* driver = Driver())
  {
    driver->stop();
    driver->disposeBuffers();
  }
  AsioDrivers().removeCurrentDriver();
  return ASE_OK;
}

// The body declares a local and returns, so it must be the last statement of the function it is
// used in.
#define PLUGKIT_ASIO_FORWARD(call)                                                                                     \
  IASIO* driver = Driver();                                                                                            \
  return driver ? driver->call : static_cast<ASIOError>(ASE_NotPresent)

ASIOError ASIOStart() { PLUGKIT_ASIO_FORWARD(start()); }
ASIOError ASIOStop() { PLUGKIT_ASIO_FORWARD(stop()); }
ASIOError ASIOGetChannels(long* numInputChannels, long* numOutputChannels)
{
  // With no driver the counts are zeroed, and the macro then returns ASE_NotPresent.
  if (!Driver())
  {
    if (numInputChannels)
      *numInputChannels = 0;
    if (numOutputChannels)
      *numOutputChannels = 0;
  }
  PLUGKIT_ASIO_FORWARD(getChannels(numInputChannels, numOutputChannels));
}
ASIOError ASIOGetLatencies(long* inputLatency, long* outputLatency)
{
  PLUGKIT_ASIO_FORWARD(getLatencies(inputLatency, outputLatency));
}
ASIOError ASIOGetBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity)
{
  PLUGKIT_ASIO_FORWARD(getBufferSize(minSize, maxSize, preferredSize, granularity));
}
ASIOError ASIOCanSampleRate(ASIOSampleRate sampleRate) { PLUGKIT_ASIO_FORWARD(canSampleRate(sampleRate)); }
ASIOError ASIOGetSampleRate(ASIOSampleRate* currentRate) { PLUGKIT_ASIO_FORWARD(getSampleRate(currentRate)); }
ASIOError ASIOSetSampleRate(ASIOSampleRate sampleRate) { PLUGKIT_ASIO_FORWARD(setSampleRate(sampleRate)); }
ASIOError ASIOGetClockSources(ASIOClockSource* clocks, long* numSources)
{
  PLUGKIT_ASIO_FORWARD(getClockSources(clocks, numSources));
}
ASIOError ASIOSetClockSource(long reference) { PLUGKIT_ASIO_FORWARD(setClockSource(reference)); }
ASIOError ASIOGetSamplePosition(ASIOSamples* sPos, ASIOTimeStamp* tStamp)
{
  PLUGKIT_ASIO_FORWARD(getSamplePosition(sPos, tStamp));
}
ASIOError ASIOGetChannelInfo(ASIOChannelInfo* info) { PLUGKIT_ASIO_FORWARD(getChannelInfo(info)); }
ASIOError ASIOCreateBuffers(ASIOBufferInfo* bufferInfos, long numChannels, long bufferSize, ASIOCallbacks* callbacks)
{
  if (!bufferInfos || numChannels <= 0 || bufferSize <= 0 || !callbacks)
    return ASE_InvalidParameter;
  IASIO* driver = Driver();
  if (!driver)
    return ASE_NotPresent;
  // The driver's requests reach the host, not the library's handlers (see AsioDriverRequests.h).
  ASIOSampleRate rate = 0.0;
  // When the rate query fails, 0 is passed, which HostCallbacks takes as unknown: every later rate
  // report then asks for a restart.
  if (driver->getSampleRate(&rate) != ASE_OK)
    rate = 0.0;
  // HostCallbacks also clears any earlier restart request, and the pointer it returns stays valid
  // only until its next call.
  return driver->createBuffers(bufferInfos, numChannels, bufferSize, plugkit::asio::HostCallbacks(*callbacks, rate));
}
ASIOError ASIODisposeBuffers() { PLUGKIT_ASIO_FORWARD(disposeBuffers()); }
ASIOError ASIOControlPanel() { PLUGKIT_ASIO_FORWARD(controlPanel()); }
ASIOError ASIOFuture(long selector, void* params) { PLUGKIT_ASIO_FORWARD(future(selector, params)); }
ASIOError ASIOOutputReady() { PLUGKIT_ASIO_FORWARD(outputReady()); }

#undef PLUGKIT_ASIO_FORWARD
