#pragma once

// A rectangle filled with a pattern: the editor's background panel.

#include "graphics/controls/IControl.h"

namespace plugkit {
namespace gui {

class IPanelControl : public IControl
{
public:
  IPanelControl(const IRECT& bounds, const IPattern& pattern, bool drawFrame = false)
      : IControl(bounds), mPattern(pattern), mDrawFrame(drawFrame)
  {
    mIgnoreMouse = true;
  }

  void Draw(IGui& g) override;
  const IPattern& GetPattern() const { return mPattern; }

protected:
  IPattern mPattern;
  bool mDrawFrame;
};

} // namespace gui
} // namespace plugkit
