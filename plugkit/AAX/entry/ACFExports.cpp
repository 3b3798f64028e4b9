// The seven functions an AAX module exports. Compiled into the module itself, never into a
// static library (the linker would drop unreferenced exports). Each runs its registration
// function and lets no exception reach the host.

#include <cstdint>

#include "plugkit/AAX/AAXRegistration.h"

#if defined(_WIN32)
#define PLUGKIT_ACF_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUGKIT_ACF_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

constexpr int32_t kUnexpected = static_cast<int32_t>(0x8000FFFFu);

template <class Call>
int32_t Guarded(Call call)
{
  try
  {
    return call();
  }
  catch (...)
  {
    return kUnexpected;
  }
}

} // namespace

PLUGKIT_ACF_EXPORT int32_t ACFRegisterPlugin(IACFUnknown* host, void** definition)
{
  return Guarded([&] { return plugkit::AAXRegisterPlugin(host, definition); });
}

PLUGKIT_ACF_EXPORT int32_t ACFRegisterComponent(IACFUnknown* /*host*/, uint32_t /*index*/, void** component)
{
  return Guarded([&] { return plugkit::AAXRegisterNoComponent(component); });
}

PLUGKIT_ACF_EXPORT int32_t ACFGetClassFactory(IACFUnknown* /*host*/, const acfCLSID& /*clsid*/, const acfIID& /*iid*/,
                                              void** factory)
{
  return Guarded([&] { return plugkit::AAXRefuseClassFactory(factory); });
}

PLUGKIT_ACF_EXPORT int32_t ACFCanUnloadNow(IACFUnknown* /*host*/)
{
  return Guarded([] { return plugkit::AAXCountLiveObjects(); });
}

PLUGKIT_ACF_EXPORT int32_t ACFStartup(IACFUnknown* host)
{
  return Guarded([&] { return plugkit::AAXInstallHostServices(host); });
}

PLUGKIT_ACF_EXPORT int32_t ACFShutdown(IACFUnknown* /*host*/)
{
  return Guarded([] { return plugkit::AAXRemoveHostServices(); });
}

PLUGKIT_ACF_EXPORT int32_t ACFGetSDKVersion(uint64_t* version)
{
  return Guarded([&] { return plugkit::AAXWriteSDKVersion(version); });
}
