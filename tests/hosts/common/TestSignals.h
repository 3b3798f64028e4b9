#pragma once
// Test signals the host tests feed plug-ins: deterministic, band-limited enough for the effect,
// with a small fast component so a copied or dropped sample shows.

#include <cmath>

namespace hosttest {

/** Sample n of the standard test signal (amplitude about 0.51). */
inline double TestSignal(long n) { return 0.5 * std::sin(0.01 * static_cast<double>(n)) + 0.01 * std::sin(1.3 * n); }

} // namespace hosttest
