#pragma once
// What every VST2 module's VSTPluginMain does once the product's creation function (under the
// creation lock) returned: the record handed to the host.

#include "plugkit/VST2/IPluginVST2.h"

namespace plugkit {

/** Null for a failed creation; else every preset slot the product left empty takes the current
 * state as "Empty", the record reports at least one program, and the idle timer starts (after
 * the product's constructor, so a tick never reaches a half-built object). */
vst2::AEffect* FinishVST2Creation(IPluginVST2* plug);

} // namespace plugkit
