#include "plugkit/PresetFileFailure.h"

#include <cstring>

namespace plugkit {

const char* PresetFileFailureCaption(EPresetFileAction action)
{
  return action == EPresetFileAction::kSave ? "Save preset" : "Load preset";
}

void FormatPresetFileFailure(EPresetFileAction action, const char* path, StringBuf& text)
{
  const char* name = path ? path : "";
  // Sized from the path: a long one is named whole, not cut.
  const int room = static_cast<int>(std::strlen(name)) + 64;
  if (action == EPresetFileAction::kSave)
    text.SetFormatted(room, "The preset could not be saved to %s.", name);
  else
    text.SetFormatted(room, "The preset could not be loaded from %s.", name);
}

} // namespace plugkit
