#pragma once
// The display-driver calls behind the vertical-blank thread, with their published records, and
// the clock and sleep it uses. Tests replace all of them through SetVBlankDriverForTests.

#include <windows.h>

namespace plugkit {
namespace gui {

struct D3DKMTOpenAdapterFromHdcArgs
{
  HDC hDc;            // in
  UINT hAdapter;      // out
  LUID adapterLuid;   // out
  UINT vidPnSourceId; // out
};

struct D3DKMTWaitForVerticalBlankEventArgs
{
  UINT hAdapter;
  UINT hDevice; // 0
  UINT vidPnSourceId;
};

struct D3DKMTCloseAdapterArgs
{
  UINT hAdapter;
};

// Each returns 0 on success.
using D3DKMTOpenAdapterFromHdcFunc = LONG(APIENTRY*)(D3DKMTOpenAdapterFromHdcArgs*);
using D3DKMTWaitForVerticalBlankEventFunc = LONG(APIENTRY*)(const D3DKMTWaitForVerticalBlankEventArgs*);
using D3DKMTCloseAdapterFunc = LONG(APIENTRY*)(const D3DKMTCloseAdapterArgs*);

struct VBlankDriver
{
  // With fakeDriver the three functions below stand in for gdi32's (a null one counts as
  // missing); otherwise they are looked up in "gdi32.dll".
  bool fakeDriver = false;
  D3DKMTOpenAdapterFromHdcFunc openAdapter = nullptr;
  D3DKMTWaitForVerticalBlankEventFunc waitForVerticalBlank = nullptr;
  D3DKMTCloseAdapterFunc closeAdapter = nullptr;
  DWORD (*tickCount)() = nullptr;    // null: GetTickCount
  void (*sleep)(DWORD ms) = nullptr; // null: Sleep
};

/** Replaces the driver of vertical-blank threads started from now on (null: the system's).
 * Call it while no thread is being started. */
void SetVBlankDriverForTests(const VBlankDriver* driver);

/** The driver a thread started now would use (the system's unless a test replaced it). */
VBlankDriver CurrentVBlankDriver();

} // namespace gui
} // namespace plugkit
