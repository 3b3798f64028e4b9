/*
 * Keeps one process-wide host-services wrapper and routes assertions and traces through it. Each
 * entry point checks the pointer first and returns success when nothing is installed.
 */
#include "aax-library/AAX_CGlobalHostServices.h"

#include <cstdarg>
#include <cstdio>

#include "aax-library/AAX_VHostServices.h"

namespace {
AAX_VHostServices* gHostServices = nullptr;
constexpr size_t kTraceBufferSize = 512;
} // namespace

void AAX_CGlobalHostServices::Install(IACFUnknown* host)
{
  // Installing a host when a wrapper already exists, or passing null when none exists, changes
  // nothing.
  if (!gHostServices && host)
  {
    gHostServices = new AAX_VHostServices(host);
  }
  else if (gHostServices && !host)
  {
    delete gHostServices;
    gHostServices = nullptr;
  }
}

AAX_VHostServices* AAX_CGlobalHostServices::Get() { return gHostServices; }

AAX_Result AAX_CGlobalHostServices::ReportFailedAssertion(const char* file, int32_t line, const char* condition,
                                                          int32_t flags)
{
  if (!gHostServices)
    return AAX_SUCCESS;
  return gHostServices->ReportFailedAssertion(file, line, condition, flags);
}

AAX_Result AAX_CGlobalHostServices::PostTrace(uint32_t priority, const char* format, ...)
{
  if (!gHostServices)
    return AAX_SUCCESS;
  // A longer text is cut to the buffer; vsnprintf never writes past it.
  char text[kTraceBufferSize];
  va_list args;
  va_start(args, format);
  // vsnprintf always terminates the buffer when its size is non-zero, so the host receives a
  // terminated string even for cut text.
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  return gHostServices->PostTrace(priority, text);
}

AAX_Result AAX_CGlobalHostServices::PostDualPriorityTrace(uint32_t tracePriority, uint32_t stackTracePriority,
                                                          const char* format, ...)
{
  if (!gHostServices)
    return AAX_SUCCESS;
  // Formatted as in PostTrace. The va_list is used only between va_start and va_end, so it is
  // consumed before the host call.
  char text[kTraceBufferSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  return gHostServices->PostDualPriorityTrace(tracePriority, stackTracePriority, text);
}
