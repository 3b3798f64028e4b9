#pragma once

// The one entry through which every assertion and trace of the AAX code
// reaches the host. Without installed host services everything is dropped
// and reported as success.

#include <cstdint>

#include "aax-library/AAX_Result.h"

class IACFUnknown;
class AAX_VHostServices;

class AAX_CGlobalHostServices
{
public:
  // A non-null host creates the wrapper when none exists; null deletes an existing one.
  static void Install(IACFUnknown* host);
  static AAX_VHostServices* Get();

  static AAX_Result ReportFailedAssertion(const char* file, int32_t line, const char* condition, int32_t flags);
  static AAX_Result PostTrace(uint32_t priority, const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  static AAX_Result PostDualPriorityTrace(uint32_t tracePriority, uint32_t stackTracePriority, const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 3, 4)))
#endif
      ;
};
