// The product's graphics object in Windows modules: the Windows layer's editor window. Its
// artwork and fonts are embedded in the plug-in's own module, so the editor is told that
// module (set when the module was loaded) rather than the host's executable.

#include "graphics/platforms/windows/IGuiWin.h"
#include "plugin/editor/KorvelEditor.h"
#include "plugkit/ModuleHandle.h"

namespace korvel {

plugkit::gui::IGui* MakeGraphics(plugkit::IGuiEditorDelegate& dlg, int width, int height, int fps, float scale)
{
  auto* gui = new plugkit::gui::IGuiWin(dlg, width, height, fps, scale);
  gui->SetWinModuleHandle(plugkit::GetPluginModuleHandle());
  return gui;
}

} // namespace korvel
