#pragma once
// The installed ASIO drivers and the one loaded driver. Drivers register under
// HKEY_LOCAL_MACHINE\SOFTWARE\ASIO\<name> with the string values "CLSID" (the driver's class
// id, whose InprocServer32 names its DLL) and "Description" (the name shown; the key's name
// when absent); plain or expandable strings. The list is read afresh on every count, so a driver
// installed or removed while the program runs is seen at the next scan. Every listed name is
// unique and fits in 31 bytes (AsioDriverNames.h), and a driver is loaded by that name, looked
// up afresh.
//
// There is one loaded driver per process (ASIO allows one at a time): every AsioDrivers object
// acts on it, and the ASIO... calls of asio.h reach it.

#include "asio.h"

class AsioDrivers
{
public:
  AsioDrivers() = default;
  /** Leaves the loaded driver alone: at static destruction COM is already gone. */
  ~AsioDrivers() = default;

  /** Reads the registry; the number of drivers found. */
  long asioGetNumDev();
  /** The listed name of driver driverID of the last read (cut to maxLen - 1 bytes on a
   * character boundary for a field shorter than 32 bytes). ASE_NotPresent for an index out of
   * range. */
  ASIOError asioGetDriverName(int driverID, char* driverName, int maxLen);
  /** The loaded driver's name; false when none is loaded. */
  bool getCurrentDriverName(char* name);
  /** Releases the loaded driver, then creates the driver listed under the name through its
   * class id (the caller's thread must have entered a COM apartment). False when none is listed
   * under it or it cannot be created. */
  bool loadDriver(char* name);
  /** Releases the loaded driver, if any. */
  void removeCurrentDriver();
};
