#pragma once

// Stand-in for the AAX library's host view container, used until that library
// is in the tree: the two calls the graphics core makes on it in the AAX builds.

#include <cstdint>

class AAX_IViewContainer
{
public:
  virtual ~AAX_IViewContainer() = default;
  // Fills in the host's current modifier-key bits.
  virtual int32_t QueryHostModifiers(uint32_t* modifiers) = 0;
  // 0 when the host took the click; the id is the decimal parameter index + 1.
  virtual int32_t OfferParameterMouseDown(const char* parameterID, uint32_t modifiers) = 0;
};
