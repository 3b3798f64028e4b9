/*
 * Declares the module-wide host services interface and the wrapper that routes trace and assertion
 * calls to the host.
 */
#pragma once

// The module-wide host services: traces and assertion reports.

#include "aax-library/AAX_HostInterfaces.h"

class AAX_IHostServices
{
public:
  virtual ~AAX_IHostServices() = default;
  virtual AAX_Result ReportFailedAssertion(const char* file, int32_t line, const char* condition, int32_t flags) = 0;
  virtual AAX_Result PostTrace(uint32_t priority, const char* message) = 0;
  virtual AAX_Result PostDualPriorityTrace(uint32_t tracePriority, uint32_t stackTracePriority,
                                           const char* message) = 0;
};

// Each call uses one fixed version: assertions the third, PostTrace the first, dual-priority
// traces the second.
class AAX_VHostServices final : public AAX_IHostServices
{
public:
  explicit AAX_VHostServices(IACFUnknown* host);
  ~AAX_VHostServices() override;

  AAX_Result ReportFailedAssertion(const char* file, int32_t line, const char* condition, int32_t flags) override;
  AAX_Result PostTrace(uint32_t priority, const char* message) override;
  AAX_Result PostDualPriorityTrace(uint32_t tracePriority, uint32_t stackTracePriority, const char* message) override;

private:
  // Each ref may be empty independently of the others, because the constructor creates each one
  // separately.
  ACFInterfaceRef<IACFHostServicesV1> mV1;
  ACFInterfaceRef<IACFHostServicesV2> mV2;
  ACFInterfaceRef<IACFHostServicesV3> mV3;
};
