#pragma once

// The extra first base of the graphics context in the AAX builds: the host
// highlights the controls of a parameter through it, and the AAX editor object
// stores the host's view container in it once the editor window is open.
// Other builds do not derive from it (see IGui.h).

class AAX_IViewContainer;

namespace plugkit::gui {

class IPluginAAXView_Interface
{
public:
  // The host asks for the controls of paramIdx to be shown highlighted in the
  // given colour code (or no longer highlighted). The graphics context
  // overrides it; the interface itself does nothing.
  virtual void SetParamHighlight(int paramIdx, bool highlighted, int colour)
  {
    (void)paramIdx;
    (void)highlighted;
    (void)colour;
  }

  // The host's view container; null until the AAX editor object sets it right
  // after it has opened the editor window on the host's view.
  AAX_IViewContainer* mViewContainer = nullptr;

protected:
  IPluginAAXView_Interface() = default;
  // Objects are never deleted through this interface.
  ~IPluginAAXView_Interface() = default;
  IPluginAAXView_Interface(const IPluginAAXView_Interface&) = default;
  IPluginAAXView_Interface& operator=(const IPluginAAXView_Interface&) = default;
};

} // namespace plugkit::gui
