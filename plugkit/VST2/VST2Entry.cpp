/*
 * Makes the plug-in through the product's maker, with the host callback stored in its instance
 * info, and finishes it. Any exception tears down and deletes whatever was made.
 */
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

vst2::AEffect* CreateVST2Effect(vst2::audioMasterCallback audioMaster, VST2PluginMaker make) noexcept
{
  IPluginVST2* plug = nullptr;
  try
  {
    InstanceInfo info;
    info.mHostCallback = reinterpret_cast<void*>(audioMaster);
    plug = make ? make(info) : nullptr;
    return FinishVST2Creation(plug);
  }
  catch (...)
  {
    if (plug)
    {
      // As on effClose, teardown begins before the delete.
      plug->BeginTeardown();
      delete plug;
    }
    return nullptr;
  }
}

} // namespace plugkit
