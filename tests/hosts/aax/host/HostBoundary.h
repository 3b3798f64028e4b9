#pragma once

// Host-made objects of the two interfaces that cross the module boundary with
// a destructor (the string and the transport), laid out as the host's compiler
// lays them out, and the slot numbers of those interfaces in the host's view.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/hosts/aax/host/FakeHost.h"

namespace aaxhost {

// The string interface: destructor(s), Length, MaxLength, Get, Set, then the two
// assignments; the Windows host compiler puts the one from a text first.
namespace string_slots {
constexpr int kLength = kDestructorSlots + 0;
constexpr int kMaxLength = kDestructorSlots + 1;
constexpr int kGet = kDestructorSlots + 2;
constexpr int kSet = kDestructorSlots + 3;
#ifdef _WIN32
constexpr int kAssignText = 5;
constexpr int kAssignString = 6;
#else
constexpr int kAssignString = 6;
constexpr int kAssignText = 7;
#endif
} // namespace string_slots

// The transport interface: destructor(s), then operations 1 to 14.
constexpr int TransportSlot(int operation) { return kDestructorSlots + operation - 1; }

// Deletes a plug-in object of one of these interfaces through its slot 0 (Windows:
// the one deleting destructor with flag 1) or slot 1 (the platform's deleting destructor).
void DeleteThroughTable(void* object);

// A host string.
struct HostString
{
  const void* const* vtbl;
  std::string text;
  std::vector<std::string> log; // one entry per slot reached: "Length", "Get", ...
  int* destroyedFlag = nullptr;

  explicit HostString(const std::string& initial = "");
};

// A host transport object that answers operations 1 to 6 with these values.
struct HostTransport
{
  const void* const* vtbl;
  double tempo = 120.0;
  int32_t numerator = 4, denominator = 4;
  bool playing = false;
  int64_t ticks = 0;
  bool looping = false;
  int64_t loopStart = 0, loopEnd = 0;
  int64_t samplePosition = 0;
  int32_t result = 0;
  std::vector<int> log;                        // operation numbers reached
  std::vector<std::vector<void*>> genericArgs; // arguments of operations 7 to 14

  HostTransport();
};

} // namespace aaxhost
