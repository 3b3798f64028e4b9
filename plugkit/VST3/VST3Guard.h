#pragma once
// What every entry a VST3 host calls must hold to: no C++ exception crosses into the host (a
// host built with another compiler, or none that expects one, crashes), and a normalized value
// from the host is made usable before anything indexes or shapes with it.

#include <cmath>

#include "plugkit/HostGuard.h"

namespace plugkit {
namespace vst3 {

using plugkit::Guarded;

/** A host's normalized value clamped to 0..1; NaN counts as the parameter's default. */
inline double UsableNormalized(double value, double defaultNormalized)
{
  if (std::isnan(value))
    value = std::isnan(defaultNormalized) ? 0.0 : defaultNormalized;
  return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

} // namespace vst3
} // namespace plugkit
