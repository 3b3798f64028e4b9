#pragma once

// One preset of the plug-in: whether it holds a state, its name and the state
// itself (in the format of IPluginBase::SerializeState).

#include "plugkit/IStateChunk.h"
#include "plugkit/StringBuf.h"

namespace plugkit {

struct PresetSlot
{
  static constexpr int kNameSize = 256;

  bool mInitialised = false;
  char mName[kNameSize];
  IStateChunk mChunk;

  PresetSlot() { SetName("empty"); }

  // Bounded copy: a longer name is cut to 255 bytes and always terminated.
  void SetName(const char* name) { CopyText(mName, name); }
};

} // namespace plugkit
