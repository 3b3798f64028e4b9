#pragma once
// The process's one loaded ASIO driver, shared by the driver list (which loads and releases it)
// and the host-side calls (which act on it). UI thread only, as the audio library uses it.

#include <string>

#include "iasiodrv.h"

namespace plugkit::asio {

struct LoadedDriver
{
  IASIO* driver = nullptr;
  std::string name;
};

LoadedDriver& Loaded();

} // namespace plugkit::asio
