#pragma once
// The editor's resize handle: the framework's corner resizer (all the dragging and resizing),
// drawn as a half-transparent amber triangle in the lower-right half of its square.

#include "graphics/controls/ICornerResizerControl.h"

namespace korvel {

class HRICornerResizerControl : public plugkit::gui::ICornerResizerControl
{
public:
  using ICornerResizerControl::ICornerResizerControl;
  ~HRICornerResizerControl() override = default;

  void Draw(plugkit::gui::IGui& g) override;
};

} // namespace korvel
