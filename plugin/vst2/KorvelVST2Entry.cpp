// The VST2 module's entry: one KorvelGravelstomp per call, made through MakePlug under the
// creation lock, handed to the host as its AEffect record. The module exports it at ordinal 1
// and as "main" at ordinal 2 (KorvelGravelstomp.def). Natively the test host calls it directly.

#include "plugin/KorvelGravelstomp.h"
#include "plugkit/VST2/VST2Entry.h"

extern "C" vst2::AEffect* VSTPluginMain(vst2::audioMasterCallback audioMaster)
{
  return plugkit::CreateVST2Effect(
      audioMaster, [](const plugkit::InstanceInfo& info) -> plugkit::IPluginVST2* { return korvel::MakePlug(info); });
}
