#include "plugkit/VST2/VST2Entry.h"

namespace plugkit {

vst2::AEffect* FinishVST2Creation(IPluginVST2* plug)
{
  if (!plug)
    return nullptr;
  plug->FillEmptyPresets("Empty", plug->NPresets());
  vst2::AEffect& effect = plug->GetAEffect();
  if (effect.numPrograms < 1)
    effect.numPrograms = 1;
  plug->StartIdleTimer();
  return &effect;
}

} // namespace plugkit
