#pragma once
// Butterworth and Chebyshev type II designs: analog prototype, cutoff pre-warped for the
// bilinear transform, and a cascade of biquads (an odd order ends with one first-order
// section stored as a biquad). Each section is normalised to unit gain in the pass band.
//
// Each function writes at most maxStages sections into out and returns how many it wrote;
// zero means pass-through. Cutoffs are fractions of the sample rate. Out-of-range input
// never yields an unstable or NaN filter:
//  - order below 1, non-finite arguments, or a stop-band attenuation not above 0 dB: pass-through;
//  - a low-pass at or above half the sample rate: pass-through; at or below 0: silence;
//  - a high-pass at or below 0: pass-through; at or above half the sample rate: silence;
//  - an order beyond 2 * maxStages is reduced to it.

#include "dsp/filters/Biquad.h"

namespace plugkit {
namespace filters {

int DesignButterworthLowPass(int order, double cutoff, BiquadCoeffs* out, int maxStages);
int DesignButterworthHighPass(int order, double cutoff, BiquadCoeffs* out, int maxStages);
int DesignChebyIILowPass(int order, double cutoff, double stopBandDb, BiquadCoeffs* out, int maxStages);

} // namespace filters
} // namespace plugkit
