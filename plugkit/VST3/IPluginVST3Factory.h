#pragma once
// What GetPluginFactory hands a VST3 host: one factory per module describing one audio-effect
// class, whose instances the product's creation function makes under the process-wide
// creation lock. A deliverable's GetPluginFactory calls GetVST3PluginFactory with its
// description.

#include <cstdint>

#include "plugkit/PluginConfig.h"
#include "pluginterfaces/base/ipluginbase.h"

namespace plugkit {

class IPluginVST3;

struct VST3ModuleDescription
{
  const char* vendor = "";
  const char* url = "";
  const char* email = "";
  /** The class id's four words: two fixed ones, the maker code and the unique id. */
  uint32_t classIdWords[4] = {};
  const char* className = "";
  const char* category = "Audio Module Class";
  uint32_t classFlags = 2; // simple mode supported
  const char* subCategories = "Fx";
  const char* classVendor = "";
  const char* version = "";
  /** The SDK text this wrapper was written against; not the subset's own macro. */
  const char* sdkVersion = "VST 3.6.13";
};

/** Makes the plug-in object; the factory calls it under the creation lock. */
using VST3CreatePluginFunc = IPluginVST3* (*)(const InstanceInfo& info);

/** The class id bytes in the SDK's COM-compatible order (first word little-endian, the second
 * as two little-endian halves, high half first, the last two big-endian), on every platform. */
void MakeVST3ClassId(const uint32_t words[4], Steinberg::TUID out);

/** The module's factory, built by the first call (racing first calls are safe) and kept for
 * the module's life; every call returns it with one more reference for the caller (null only
 * when it cannot be built: no exception reaches the host). */
Steinberg::IPluginFactory* GetVST3PluginFactory(const VST3ModuleDescription& description, VST3CreatePluginFunc create);

/** The create function registered with the class: a new plug-in object's IAudioProcessor
 * interface with its one reference, or null. */
Steinberg::FUnknown* CreateVST3Instance(void* context);

} // namespace plugkit
