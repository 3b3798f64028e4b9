#pragma once

// The host's view container as the graphics core sees it (IAAXViewContainer): the AAX editor
// object binds its current container here and hands this link to the graphics object, so the
// graphics core never includes the AAX library.

#include "aax-library/AAX_VPageTable.h"
#include "plugkit/AAX/IPluginAAXView_Interface.h"

namespace plugkit {

class AAXViewContainerLink final : public gui::IAAXViewContainer
{
public:
  void Bind(AAX_IViewContainer* container) { mContainer = container; }
  AAX_IViewContainer* Container() const { return mContainer; }

  int32_t QueryHostModifiers(uint32_t* modifiers) override
  {
    return mContainer ? mContainer->QueryHostModifiers(modifiers) : AAX_ERROR_NULL_OBJECT;
  }
  int32_t OfferParameterMouseDown(const char* parameterId, uint32_t modifiers) override
  {
    // Without a container nobody takes the click: it stays with the editor.
    return mContainer ? mContainer->OfferParameterMouseDown(parameterId, modifiers) : AAX_ERROR_NULL_OBJECT;
  }

private:
  AAX_IViewContainer* mContainer = nullptr;
};

} // namespace plugkit
