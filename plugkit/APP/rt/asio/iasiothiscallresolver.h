#pragma once
// The audio library includes this for 32-bit builds, where drivers expect the thiscall
// convention from callers that do not use it by default. On x64 there is one calling
// convention, so nothing needs resolving: the driver interface is called directly.

#include "asiosys.h"
