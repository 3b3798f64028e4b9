/*
 * Wraps the host's services for traces and failed assertions, creating up to three interface
 * versions from the host's component factory and sending each call to the one version that offers
 * it.
 */
#include "aax-library/AAX_VHostServices.h"

#include "aax-library/AAX_HostFactory.h"

AAX_VHostServices::AAX_VHostServices(IACFUnknown* host)
{
  ACFInterfaceRef<IACFComponentFactory> factory = AAX_QueryComponentFactory(host, true);
  // Each version is created on its own, so any of them may stay empty while the others work.
  AAX_CreateWithFactory(factory.get(), CID_AAXHostServices, IID_AAXHostServicesV1, mV1);
  AAX_CreateWithFactory(factory.get(), CID_AAXHostServices, IID_AAXHostServicesV2, mV2);
  AAX_CreateWithFactory(factory.get(), CID_AAXHostServices, IID_AAXHostServicesV3, mV3);
}

AAX_VHostServices::~AAX_VHostServices()
{
  // Released newest version first.
  mV3.reset();
  mV2.reset();
  mV1.reset();
}

AAX_Result AAX_VHostServices::ReportFailedAssertion(const char* file, int32_t line, const char* condition,
                                                    int32_t flags)
{
  // A missing third version gives AAX_ERROR_NULL_OBJECT, while a missing second version below
  // gives AAX_ERROR_UNIMPLEMENTED.
  if (!mV3)
    return AAX_ERROR_NULL_OBJECT;
  return mV3->HandleAssertFailure(file, line, condition, flags);
}

AAX_Result AAX_VHostServices::PostTrace(uint32_t priority, const char* message)
{
  if (!mV1)
    return AAX_ERROR_NULL_OBJECT;
  return mV1->Trace(priority, message);
}

AAX_Result AAX_VHostServices::PostDualPriorityTrace(uint32_t tracePriority, uint32_t stackTracePriority,
                                                    const char* message)
{
  if (!mV2)
    return AAX_ERROR_UNIMPLEMENTED;
  return mV2->StackTrace(tracePriority, stackTracePriority, message);
}
