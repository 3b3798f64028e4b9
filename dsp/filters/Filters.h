#pragma once
// Everything of the filter layer in one include.

#include "dsp/filters/Biquad.h"
#include "dsp/filters/Butterworth.h"
#include "dsp/filters/Cascade.h"
#include "dsp/filters/ChebyshevII.h"
#include "dsp/filters/PoleZeroDesign.h"
#include "dsp/filters/Rbj.h"
