#pragma once

// The host's view container as the graphics core calls it in the AAX builds
// (QueryHostModifiers and OfferParameterMouseDown): the AAX library's interface.

#include "aax-library/AAX_VPageTable.h"
