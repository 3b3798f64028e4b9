#pragma once

// The host's view container as the graphics core calls it in the AAX builds:
// a click on a parameter control is first offered to the host. The AAX
// library supplies the class; until it is in the tree, this declaration states
// the two calls the graphics core makes.

#include <cstdint>

#if __has_include("aax-library/AAX_IViewContainer.h")
#include "aax-library/AAX_IViewContainer.h"
#else
class AAX_IViewContainer
{
public:
  virtual ~AAX_IViewContainer() = default;
  // Fills in the host's current modifier-key bits.
  virtual int32_t QueryHostModifiers(uint32_t* modifiers) = 0;
  // 0 when the host took the click; the id is the decimal parameter index + 1.
  virtual int32_t OfferParameterMouseDown(const char* parameterID, uint32_t modifiers) = 0;
};
#endif
