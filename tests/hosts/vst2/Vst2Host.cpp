/*
 * Hosts one VST2 plug-in for tests. ModuleEntry finds the entry function, loading it from a DLL
 * under Windows and using the linked-in one elsewhere. The constructor calls that entry with the
 * static Callback, and Dispatch forwards opcodes to the returned record's dispatcher. Every call
 * the plug-in makes back goes through Callback to the owning host's Answer, which logs it in calls
 * and replies from public fields a test sets beforehand. Count and CallsOf then search that log.
 */
#include "tests/hosts/vst2/Vst2Host.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
extern "C" vst2::AEffect* VSTPluginMain(vst2::audioMasterCallback audioMaster);
#endif

namespace vst2host {

namespace {
// The host whose plug-in is being created: calls made from inside VSTPluginMain come before the
// record (and its user field) reaches the host.
thread_local Vst2Host* tCreating = nullptr;
} // namespace

// An empty variable counts as unset, so the built-in path is used.
std::string ModulePath()
{
  const char* chosen = std::getenv("PLUGKIT_VST2_MODULE");
  return chosen && chosen[0] ? chosen : PLUGKIT_VST2_MODULE;
}

EntryFunc ModuleEntry(std::string* error)
{
#ifdef _WIN32
  // Static, so the path is read and the library loaded at the first call only; later changes to
  // the environment have no effect.
  static HMODULE module = LoadLibraryA(ModulePath().c_str());
  auto entry =
      module ? reinterpret_cast<EntryFunc>(reinterpret_cast<void*>(GetProcAddress(module, "VSTPluginMain"))) : nullptr;
  // The message tells a failed load from a loaded module without the symbol.
  if (!entry && error)
    *error = (module ? "no VSTPluginMain in " : "cannot load ") + ModulePath();
  return entry;
#else
  (void)error;
  return &VSTPluginMain;
#endif
}

Vst2Host::Vst2Host(EntryFunc entry)
{
  time.sampleRate = 48000.0;
  time.tempo = 120.0;
  time.timeSigNumerator = 4;
  time.timeSigDenominator = 4;
  if (!entry)
    entry = ModuleEntry();
  if (!entry)
    return;
  // Set only while the entry runs, so a callback made inside it, before user is set, still reaches
  // this host, and later callbacks never see a stale host.
  tCreating = this;
  mEffect = entry(&Vst2Host::Callback);
  tCreating = nullptr;
  if (mEffect)
    mEffect->user = this;
}

Vst2Host::~Vst2Host() { Close(); }

void Vst2Host::Close()
{
  // Nulling afterwards means a second Close, such as the destructor's, sends no further effClose.
  if (mEffect)
    mEffect->dispatcher(mEffect, vst2::effClose, 0, 0, nullptr, 0.f);
  mEffect = nullptr;
}

intptr_t Vst2Host::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  return mEffect ? mEffect->dispatcher(mEffect, opcode, index, value, ptr, opt) : 0;
}

void Vst2Host::OpenAndStart(float sampleRate, int blockSize)
{
  Dispatch(vst2::effOpen);
  Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, sampleRate);
  Dispatch(vst2::effSetBlockSize, 0, blockSize);
  Dispatch(vst2::effMainsChanged, 0, 1);
}

int Vst2Host::Count(int32_t opcode) const
{
  int n = 0;
  for (const HostCallRecord& c : calls)
    n += c.opcode == opcode ? 1 : 0;
  return n;
}

std::vector<HostCallRecord> Vst2Host::CallsOf(int32_t opcode) const
{
  std::vector<HostCallRecord> out;
  for (const HostCallRecord& c : calls)
  {
    if (c.opcode == opcode)
      out.push_back(c);
  }
  return out;
}

intptr_t Vst2Host::Callback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  Vst2Host* host = (effect && effect->user) ? static_cast<Vst2Host*>(effect->user) : tCreating;
  return host ? host->Answer(opcode, index, value, ptr, opt) : 0;
}

intptr_t Vst2Host::Answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
  // Logged before the switch, so unknown opcodes are counted too; ptr is not kept.
  calls.push_back({opcode, index, value, opt});
  switch (opcode)
  {
    case vst2::audioMasterVersion: return 2400;
    case vst2::audioMasterGetTime:
      lastTimeRequest = value;
      // The plug-in gets the address of the member time, valid while this host lives.
      return timeAvailable ? reinterpret_cast<intptr_t>(&time) : 0;
    case vst2::audioMasterProcessEvents: return processEventsAnswer;
    case vst2::audioMasterSizeWindow: return sizeWindowAnswer;
    case vst2::audioMasterGetCurrentProcessLevel: return processLevel;
    case vst2::audioMasterGetProductString:
      if (ptr)
      {
        // A longer productString is cut to kVstMaxProductStrLen - 1 characters; an empty one
        // writes only the terminator and still answers 1.
        std::strncpy(static_cast<char*>(ptr), productString.c_str(), vst2::kVstMaxProductStrLen - 1);
        static_cast<char*>(ptr)[vst2::kVstMaxProductStrLen - 1] = '\0';
      }
      return ptr ? 1 : 0;
    case vst2::audioMasterGetVendorVersion: return vendorVersion;
    case vst2::audioMasterAutomate:
    case vst2::audioMasterWantMidi:
    case vst2::audioMasterIOChanged:
    case vst2::audioMasterUpdateDisplay:
    case vst2::audioMasterBeginEdit:
    case vst2::audioMasterEndEdit: return 1;
    default: return 0;
  }
}

} // namespace vst2host
