#pragma once
// What every VST2 module's VSTPluginMain does: the product made through its creation function
// (under the creation lock), finished, and its record handed to the host.

#include "plugkit/VST2/IPluginVST2.h"

namespace plugkit {

/** The product's creation function: a new plug-in for the host's instance record. */
using VST2PluginMaker = IPluginVST2* (*)(const InstanceInfo& info);

/** Null for a failed creation; else every preset slot the product left empty takes the current
 * state as "Empty", the record reports at least one program, and the idle timer starts (after
 * the product's constructor, so a tick never reaches a half-built object). */
vst2::AEffect* FinishVST2Creation(IPluginVST2* plug);

/** VSTPluginMain's whole work for the host's callback: make, then finish. Nothing escapes to
 * the host: a creation that throws (memory, say) is a refused one, null, with whatever was
 * made of the plug-in deleted again. */
vst2::AEffect* CreateVST2Effect(vst2::audioMasterCallback audioMaster, VST2PluginMaker make) noexcept;

} // namespace plugkit
