#pragma once

// The extra first base of the graphics context in the AAX builds, and the little the graphics
// core asks of the host's view container through it: the host highlights the controls of a
// parameter through SetParamHighlight, and a click on a parameter control is offered to the
// host before the editor takes it. The AAX editor object (AAX_CEffectGUI_PLUGIN) fills in the
// container right after it has opened the editor window on the host's view. The graphics core
// sees only these two classes, never the AAX library. Other builds do not derive from it.

#include <cstdint>

namespace plugkit::gui {

/** What the editor asks of the host's view container. */
class IAAXViewContainer
{
public:
  /** The host's current modifier-key bits into modifiers; 0 on success. */
  virtual int32_t QueryHostModifiers(uint32_t* modifiers) = 0;
  /** Offers a click on the control of the parameter with this identifier; 0 means the host
   * took the click. */
  virtual int32_t OfferParameterMouseDown(const char* parameterId, uint32_t modifiers) = 0;

protected:
  IAAXViewContainer() = default;
  ~IAAXViewContainer() = default;
  IAAXViewContainer(const IAAXViewContainer&) = default;
  IAAXViewContainer& operator=(const IAAXViewContainer&) = default;
};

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
  IAAXViewContainer* mViewContainer = nullptr;

protected:
  IPluginAAXView_Interface() = default;
  // Objects are never deleted through this interface.
  ~IPluginAAXView_Interface() = default;
  IPluginAAXView_Interface(const IPluginAAXView_Interface&) = default;
  IPluginAAXView_Interface& operator=(const IPluginAAXView_Interface&) = default;
};

} // namespace plugkit::gui
