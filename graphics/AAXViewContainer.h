#pragma once

// The host's view container as the graphics core calls it in the AAX builds:
// a click on a parameter control is first offered to the host.

#if __has_include("aax-library/AAX_IViewContainer.h")
#include "aax-library/AAX_IViewContainer.h"
#else
#include "graphics/standins/AAX_IViewContainer.h"
#endif
