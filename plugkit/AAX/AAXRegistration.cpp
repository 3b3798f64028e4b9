/*
 * Implements the AAX module's registration procedures. They describe the effects into the host's
 * collection and hand back its plug-in definition, refuse components and class factories, count
 * live objects, install and remove the global host services, and report the library version. Any
 * exception thrown while registering is posted as a trace and turned into a result code rather
 * than escaping to the host.
 */
#include "plugkit/AAX/AAXRegistration.h"

#include <exception>

#include "aax-library/AAX_CGlobalHostServices.h"
#include "aax-library/AAX_HostIds.h"
#include "aax-library/AAX_VDescriptors.h"
#include "plugkit/AAX/IPluginAAX_Describe.h"

namespace plugkit {

namespace {

// The priority every caught exception's trace is posted with.
constexpr uint32_t kTracePriority = 0x08000000u;

} // namespace

AAX_Result AAXRegisterPlugin(IACFUnknown* host, void** definition)
{
  try
  {
    AAX_VCollection collection(host);
    AAX_CheckedResult result = DescribeEffects(&collection);
    // The output is nulled before the query, so a failed query hands the host no stale pointer.
    if (definition)
      *definition = nullptr;
    IACFUnknown* hostCollection = collection.GetIUnknown();
    if (!hostCollection || !definition || hostCollection->QueryInterface(IID_AAXPluginDefinition, definition) != 0)
      result = AAX_ERROR_NULL_OBJECT;
    return AAX_SUCCESS;
  }
  catch (const AAX::Exception::ResultError& e)
  {
    // Library result errors keep their own code; every other exception is reported as unknown.
    AAX_CGlobalHostServices::PostTrace(kTracePriority, "AAXRegisterPlugin exception caught: %s", e.What().c_str());
    return e.Result();
  }
  catch (const AAX::Exception::Any& e)
  {
    AAX_CGlobalHostServices::PostTrace(kTracePriority, "AAXRegisterPlugin exception caught: %s", e.What().c_str());
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
  catch (const std::exception& e)
  {
    AAX_CGlobalHostServices::PostTrace(kTracePriority, "AAXRegisterPlugin exception caught: %s", e.what());
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
  catch (...)
  {
    AAX_CGlobalHostServices::PostTrace(kTracePriority, "AAXRegisterPlugin exception caught: unknown");
    return AAX_ERROR_UNKNOWN_EXCEPTION;
  }
}

AAX_Result AAXRegisterNoComponent(void** component)
{
  // A null output pointer is tolerated, and success is returned either way.
  if (component)
    *component = nullptr;
  return AAX_SUCCESS;
}

AAX_Result AAXRefuseClassFactory(void** factory)
{
  if (factory)
    *factory = nullptr;
  // The output is nulled, and the unimplemented code tells the host that no class factory exists.
  return AAX_ERROR_UNIMPLEMENTED;
}

// The library's live-object count is passed straight back as the result value.
AAX_Result AAXCountLiveObjects() { return CACFUnknown::GetLiveObjectCount(); }

AAX_Result AAXInstallHostServices(IACFUnknown* host)
{
  // A wrapper already installed stays; a null host object removes it.
  AAX_CGlobalHostServices::Install(host);
  return AAX_SUCCESS;
}

AAX_Result AAXRemoveHostServices()
{
  // Install is called only while services exist, so a second removal does nothing.
  if (AAX_CGlobalHostServices::Get())
    AAX_CGlobalHostServices::Install(nullptr);
  return AAX_SUCCESS;
}

AAX_Result AAXWriteSDKVersion(uint64_t* version)
{
  // A null pointer gets nothing written but still succeeds.
  if (version)
    *version = kAAXSDKVersion;
  return AAX_SUCCESS;
}

} // namespace plugkit
