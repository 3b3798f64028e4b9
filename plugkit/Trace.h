#pragma once

// The framework's trace hook. It writes nothing in any build; its arguments
// are still evaluated at the call, so a trace point never changes behaviour
// when a real sink is plugged in later.

namespace plugkit {

template <typename... Args>
inline void Trace(const char* funcName, int line, const char* format, const Args&... args)
{
  (void)funcName;
  (void)line;
  (void)format;
  ((void)args, ...);
}

} // namespace plugkit
