#include "plugin/controls/HRICornerResizerControl.h"

#include "graphics/IGui.h"

namespace korvel {

void HRICornerResizerControl::Draw(plugkit::gui::IGui& g)
{
  // The same look whether hovered or dragged: the base's colours are kept but not drawn.
  const plugkit::gui::IRECT& r = GetRECT();
  g.FillTriangle(plugkit::gui::IColor(128, 255, 205, 67), r.L, r.B, r.R, r.T, r.R, r.B);
}

} // namespace korvel
