#pragma once
// What every entry a host calls must hold to: no C++ exception crosses into the host (a host
// built with another compiler, or one that expects none, crashes or unwinds through frames that
// cannot be unwound). Each format's entries answer the format's own failure value instead.

namespace plugkit {

/** Runs body and returns its result; any exception it throws becomes onError. */
template <typename Result, typename Body>
Result Guarded(Result onError, Body&& body) noexcept
{
  try
  {
    return body();
  }
  catch (...)
  {
    return onError;
  }
}

/** Runs body; any exception it throws ends it, and nothing more happens for that call. */
template <typename Body>
void Guarded(Body&& body) noexcept
{
  try
  {
    body();
  }
  catch (...)
  {}
}

} // namespace plugkit
