// The saved state: the JSON text of state/KorvelStateText.h, or raw parameter values (the
// factory presets). Also the editor's preset messages.

#include <cstring>

#include "plugin/KorvelGravelstomp.h"
#include "plugin/state/KorvelStateText.h"
#include "plugkit/PresetFileFailure.h"
#ifndef KORVEL_NO_EDITOR
#include "graphics/IGui.h"
#endif

namespace korvel {

using namespace plugkit;

bool KorvelGravelstomp::SerializeState(IStateChunk& chunk) const
{
  return WriteStateText(*this, kStateVersion, mStateScale, chunk);
}

int KorvelGravelstomp::UnserializeState(const IStateChunk& chunk, int startPos)
{
  int32_t length = 0;
  if (chunk.Get(&length, startPos) < 0)
    return -1;
  // A raw chunk of values starts with 0.0 or 1.0, whose first four bytes are zero: only a
  // length of 0 selects raw values.
  if (length == 0)
    return UnserializeParams(chunk, startPos);

  // The whole document is checked before anything is applied: a broken state changes nothing.
  StateText state{{}, mStateWidth, mStateHeight, mStateScale};
  const int end = ReadStateText(*this, chunk, startPos, state);
  if (end < 0)
    return -1;
  ApplyNamedValues(*this, state.values);
  OnAllParamsChanged(kPreset);
  mStateWidth = state.width;
  mStateHeight = state.height;
  mStateScale = state.scale;
  return end;
}

int KorvelGravelstomp::CompareState(const IStateChunk& chunk, int startPos) const
{
  StateText state;
  if (ReadStateText(*this, chunk, startPos, state) < 0)
    return -1;
  return NamedValuesMatch(*this, state.values) ? 1 : 0;
}

void KorvelGravelstomp::TellPresetFileFailure(EPresetFileAction action, const char* path)
{
#ifndef KORVEL_NO_EDITOR
  // Only the editor asks for preset files, so its box is where the user hears of a failure;
  // with the editor closed there is no one to tell.
  if (gui::IGui* ui = GetUI())
  {
    StringBuf text(nullptr, 0, 128);
    FormatPresetFileFailure(action, path, text);
    ui->ShowMessageBox(text.Get(), PresetFileFailureCaption(action), gui::kMB_OK, nullptr);
  }
#else
  (void)action;
  (void)path;
#endif
}

bool KorvelGravelstomp::OnMessage(int msgTag, int ctrlTag, int dataSize, const void* data)
{
  switch (msgTag)
  {
    case kMsgTagRestorePreset:
      if (data && dataSize >= static_cast<int>(sizeof(int32_t)))
      {
        int32_t idx = 0;
        std::memcpy(&idx, data, sizeof(idx));
        LoadPreset(idx);
      }
      break;
    case kMsgTagLoadPresetFile:
      if (data && dataSize > 0)
      {
        const char* path = static_cast<const char*>(data);
        if (!LoadFxpProgram(path))
          TellPresetFileFailure(EPresetFileAction::kLoad, path);
        // Kept even when the load failed: the editor offers the folder it was asked for.
        mLastPresetPath.Set(path);
      }
      break;
    case kMsgTagSavePresetFile:
      if (data && dataSize > 0)
      {
        const char* path = static_cast<const char*>(data);
        if (!SaveFxpProgram(path))
          TellPresetFileFailure(EPresetFileAction::kSave, path);
      }
      break;
    default: break;
  }
  PluginWrapperBase::OnMessage(msgTag, ctrlTag, dataSize, data);
  return true;
}

} // namespace korvel
