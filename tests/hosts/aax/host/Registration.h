#pragma once

// Registration as the host runs it: a host object with a component factory that makes
// collections, effect and component descriptors, property maps and host services; the
// module's ACFRegisterPlugin driven against it; what the module declared, recorded and
// dumped as text in call order.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/hosts/aax/host/AaxModule.h"
#include "tests/hosts/aax/host/FakeHost.h"

namespace aaxhost {

// One context field as a component declared it.
struct DeclaredField
{
  enum Kind
  {
    kAudioIn,
    kAudioOut,
    kBufferLength,
    kContextField,
    kSideChainIn,
    kMIDINode,
    kPrivateData,
    kDataInPort,
    kMeters
  } kind = kPrivateData;
  uint32_t index = 0;
  uint32_t size = 0;     // private data and data-in ports: bytes
  int32_t nodeType = -1; // MIDI nodes: 0 input, 1 output, 2 global, 3 transport
};

// One algorithm component: its fields, its properties and its native render procedure.
struct DeclaredComponent
{
  std::vector<DeclaredField> fields;
  std::vector<std::pair<int32_t, int32_t>> properties; // in the order they were added
  const void* renderProcedure = nullptr;
  uint32_t procedureId = 0;

  // The value of a property, or `absent` when it was not added.
  int32_t Property(int32_t id, int32_t absent = -1) const;
  uint32_t InputStem() const { return static_cast<uint32_t>(Property(51)); }
  uint32_t OutputStem() const { return static_cast<uint32_t>(Property(52)); }
  // The highest field index declared plus one: the size of the render-info block.
  uint32_t FieldCount() const;
};

class RegistrationHost
{
public:
  // A host whose host object offers a component factory (or none).
  explicit RegistrationHost(bool withFactory = true);

  // Runs ACFRegisterPlugin; keeps the definition interface it hands back (null on failure).
  int32_t Register(const AaxModule& module);

  // The declaration as text, one line per host operation the module called, in call order.
  std::string Dump() const;

  // What the registered effect declared (from the recorded calls).
  const void* Procedure(int32_t kind) const; // 0 effect parameters, 1 editor
  std::vector<DeclaredComponent> Components() const;

  FakeHost host;
  FakeObject& hostObject;
  void* definition = nullptr;

private:
  std::string NameOf(const void* face) const;
  // The ids this host gave the process procedures registered, in call order.
  std::vector<uint32_t> mProcedureIds;
};

// Creates the host objects' classes every loading host offers through its factory.
void DefineHostClasses(FakeHost& host);

} // namespace aaxhost
