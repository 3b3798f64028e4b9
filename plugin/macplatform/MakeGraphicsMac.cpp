// The product's graphics object in the macOS-form AAX module: IGuiMac, which finds the artwork
// and fonts in the bundle carrying this identifier, then in the shared folder
// Music/KorvelGravelstomp/Resources.

#include "graphics/platforms/macos/IGuiMac.h"
#include "plugin/editor/KorvelEditor.h"

namespace korvel {

plugkit::gui::IGui* MakeGraphics(plugkit::IGuiEditorDelegate& dlg, int width, int height, int fps, float scale)
{
  auto* gui = new plugkit::gui::IGuiMac(dlg, width, height, fps, scale);
  gui->SetBundleIdentifier("com.Korvel.aax.KorvelGravelstomp");
  gui->SetSharedResourcesSubPath("KorvelGravelstomp");
  return gui;
}

} // namespace korvel
