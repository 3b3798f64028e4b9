#pragma once
// Channel configurations a plug-in supports, as parsed from its channel I/O text.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plugkit {

enum EIODirection
{
  kInput = 0,
  kOutput = 1,
};

constexpr int kNumIODirections = 2;

/** Channel count that stands for "*": any number of channels. */
constexpr int kWildcardChannels = -64;

/** One bus of a configuration. */
struct BusSpec
{
  EIODirection mDirection = kInput;
  int32_t mNChans = 0;
};

/** One supported channel configuration: its input and output buses in the order written. */
class ChannelIOConfig
{
public:
  void AddBus(EIODirection dir, int nChans) { mBuses[dir].push_back(BusSpec{dir, nChans}); }

  int NBuses(EIODirection dir) const { return static_cast<int>(mBuses[dir].size()); }

  /** The bus, or null outside 0 .. NBuses - 1. */
  const BusSpec* GetBusInfo(EIODirection dir, int index) const
  {
    return (index >= 0 && index < NBuses(dir)) ? &mBuses[dir][static_cast<size_t>(index)] : nullptr;
  }

  /** The bus's channel count, 0 for a bus that does not exist. */
  int NChansOnBus(EIODirection dir, int index) const
  {
    const BusSpec* bus = GetBusInfo(dir, index);
    return bus ? bus->mNChans : 0;
  }

  /** Sum of the channel counts of the direction's buses (a wildcard counts -64). */
  int GetTotalNChannels(EIODirection dir) const
  {
    int total = 0;
    for (const BusSpec& bus : mBuses[dir])
      total += bus.mNChans;
    return total;
  }

  bool ContainsWildcard(EIODirection dir) const
  {
    for (const BusSpec& bus : mBuses[dir])
    {
      if (bus.mNChans == kWildcardChannels)
        return true;
    }
    return false;
  }

private:
  std::vector<BusSpec> mBuses[kNumIODirections];
};

} // namespace plugkit
