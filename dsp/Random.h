#pragma once
// Small per-object pseudo-random source for noise and component tolerances. Each DSP object
// owns one, so objects never disturb each other's sequences and tests can seed them.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace plugkit {

class Random
{
public:
  static constexpr int kMax = 32767;

  // Seeded from the clock (and a process-wide counter, so that objects built in the same
  // instant still differ).
  Random() { Seed(TimeSeed()); }
  explicit Random(uint32_t seed) { Seed(seed); }

  void Seed(uint32_t seed) { mState = seed ^ 0x9E3779B9u; }

  // Next value in 0..32767.
  int Next()
  {
    mState = mState * 1664525u + 1013904223u;
    return static_cast<int>((mState >> 16) & 0x7FFFu);
  }

  static uint32_t TimeSeed()
  {
    static std::atomic<uint32_t> counter{0};
    const auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    const uint64_t v = static_cast<uint64_t>(t);
    return static_cast<uint32_t>(v ^ (v >> 32)) + 0x6D2B79F5u * (counter.fetch_add(1) + 1u);
  }

private:
  uint32_t mState = 0;
};

} // namespace plugkit
