#pragma once

// The registration functions behind the module's seven exports (entry/ACFExports.cpp). Each
// export runs one of these inside a handler that turns any escaping exception into 0x8000FFFF.

#include <cstdint>

#include "aax-library/AAX_Result.h"
#include "aax-library/ACFUnknown.h"

namespace plugkit {

/** The library version the plug-in was built against. */
constexpr uint64_t kAAXSDKVersion = 0x0000020300D5E5B4ull;

/** Describes the effects to the host's collection and hands back its plug-in definition. */
AAX_Result AAXRegisterPlugin(IACFUnknown* host, void** definition);
/** No components: writes null, returns 0. */
AAX_Result AAXRegisterNoComponent(void** component);
/** No class factory: writes null, returns -20009. */
AAX_Result AAXRefuseClassFactory(void** factory);
/** The number of live plug-in objects; 0 when the module may be unloaded. */
AAX_Result AAXCountLiveObjects();
/** Installs the host services on a non-null host object (the first one stays); null removes
 * them. */
AAX_Result AAXInstallHostServices(IACFUnknown* host);
AAX_Result AAXRemoveHostServices();
AAX_Result AAXWriteSDKVersion(uint64_t* version);

} // namespace plugkit
