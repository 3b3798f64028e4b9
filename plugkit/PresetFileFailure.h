#pragma once

// What the user is told when a preset file could not be saved or loaded: the same words in the
// standalone program and in the product's editor, naming the file.

#include "plugkit/StringBuf.h"

namespace plugkit {

enum class EPresetFileAction
{
  kSave,
  kLoad
};

/** The box's caption: "Save preset" or "Load preset". */
const char* PresetFileFailureCaption(EPresetFileAction action);

/** The box's text, e.g. "The preset could not be saved to <path>." */
void FormatPresetFileFailure(EPresetFileAction action, const char* path, StringBuf& text);

} // namespace plugkit
