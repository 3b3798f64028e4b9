// The product's graphics object in native builds: the headless platform (an offscreen OpenGL
// context), until a windowing layer of their own exists.

#include "graphics/platforms/headless/IGuiHeadless.h"
#include "plugin/editor/KorvelEditor.h"

namespace korvel {

plugkit::gui::IGui* MakeGraphics(plugkit::IGuiEditorDelegate& dlg, int width, int height, int fps, float scale)
{
  (void)fps; // the headless platform runs at the product's 60 frames per second
  return new plugkit::gui::IGuiHeadless(dlg, width, height, scale);
}

} // namespace korvel
