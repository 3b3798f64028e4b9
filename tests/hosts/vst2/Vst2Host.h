#pragma once
// Our VST2 test host: it creates the plug-in through the module's VSTPluginMain (under Windows
// from the loaded KorvelGravelstomp.dll, natively the entry linked into the test program), talks
// to it through the AEffect record, and answers and records every audioMaster call.

#include <cstdint>
#include <string>
#include <vector>

#include "plugkit/VST2/abi/VstAbi.h"

namespace vst2host {

using EntryFunc = vst2::AEffect* (*)(vst2::audioMasterCallback);

/** The module's entry: under Windows from the DLL (null with *error set when it does not load or
 * has no VSTPluginMain), natively the linked-in VSTPluginMain. */
EntryFunc ModuleEntry(std::string* error = nullptr);

/** Under Windows the DLL the tests load: the one PLUGKIT_VST2_MODULE names in the environment,
 * else the one built in this tree. */
std::string ModulePath();

/** One recorded audioMaster call. */
struct HostCallRecord
{
  int32_t opcode = 0;
  int32_t index = 0;
  intptr_t value = 0;
  float opt = 0.f;
};

class Vst2Host
{
public:
  /** Creates one plug-in through entry (ModuleEntry() when null). */
  explicit Vst2Host(EntryFunc entry = nullptr);
  /** effClose, unless Close() already ran. */
  ~Vst2Host();
  Vst2Host(const Vst2Host&) = delete;
  Vst2Host& operator=(const Vst2Host&) = delete;

  vst2::AEffect* Effect() const { return mEffect; }
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.f);
  /** effOpen, 48 kHz, block 512, mains on: what a host does before processing. */
  void OpenAndStart(float sampleRate = 48000.f, int blockSize = 512);
  void Close();

  // --- What the host answers
  std::string productString = "KorvelVst2Host";
  intptr_t vendorVersion = 10203;
  /** Served for audioMasterGetTime while timeAvailable. */
  vst2::VstTimeInfo time = {};
  bool timeAvailable = true;
  intptr_t processLevel = vst2::kVstProcessLevelRealtime;
  intptr_t sizeWindowAnswer = 1;
  intptr_t processEventsAnswer = 1;

  // --- What the host was asked
  std::vector<HostCallRecord> calls;
  int Count(int32_t opcode) const;
  /** The recorded calls with this opcode, in order. */
  std::vector<HostCallRecord> CallsOf(int32_t opcode) const;
  /** The time-request value of the last audioMasterGetTime. */
  intptr_t lastTimeRequest = 0;

private:
  static intptr_t Callback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
  intptr_t Answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

  vst2::AEffect* mEffect = nullptr;
};

} // namespace vst2host
