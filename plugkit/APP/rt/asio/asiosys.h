#pragma once
// The platform switches of the ASIO host interface. Only one platform is served here: 64-bit
// Windows, where every call into a driver uses the one x64 calling convention (a 32-bit build
// would need the drivers' thiscall convention handled, which this layer does not do).

#if !defined(_WIN64)
#error "This ASIO host interface serves 64-bit Windows only."
#endif

#include <windows.h>

#include <objbase.h> // COM: drivers are in-process COM servers
