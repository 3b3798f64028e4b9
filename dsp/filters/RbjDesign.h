#pragma once
// Single-biquad designs after the audio-EQ cookbook formulas (frequencies as fractions of
// the sample rate). Every result is stable: a frequency at or above half the sample rate
// gives the design's limit there (the identity for all four), a frequency at or below zero
// its limit at 0 Hz, and non-finite arguments give the identity.

#include "dsp/filters/Biquad.h"

namespace plugkit {
namespace filters {

BiquadCoeffs DesignRbjLowPass(double freq, double q);
BiquadCoeffs DesignRbjAllPass(double freq, double q);
BiquadCoeffs DesignRbjPeaking(double freq, double gainDb, double q);
BiquadCoeffs DesignRbjHighShelf(double freq, double gainDb, double shelfSlope);

} // namespace filters
} // namespace plugkit
