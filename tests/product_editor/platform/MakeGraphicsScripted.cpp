#include "plugin/editor/KorvelEditor.h"
#include "tests/product_editor/platform/ProductTestGui.h"

namespace korvel {

plugkit::gui::IGui* MakeGraphics(plugkit::IGuiEditorDelegate& dlg, int width, int height, int fps, float scale)
{
  (void)fps; // the headless platform runs at the product's 60 frames per second
  return new ProductTestGui(dlg, width, height, scale);
}

} // namespace korvel
