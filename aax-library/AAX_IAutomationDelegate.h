#pragma once

// Through this a parameter registers with the host's automation, asks for
// value changes and reports gestures.

#include "aax-library/AAX_Result.h"

typedef const char* AAX_CParamID;

class AAX_IAutomationDelegate
{
public:
  virtual ~AAX_IAutomationDelegate() = default;
  virtual AAX_Result RegisterParameter(AAX_CParamID id) = 0;
  virtual AAX_Result UnregisterParameter(AAX_CParamID id) = 0;
  virtual AAX_Result RequestValueChange(AAX_CParamID id, double normalizedValue) const = 0;
  virtual AAX_Result PostCurrentValue(AAX_CParamID id, double normalizedValue) const = 0;
  virtual AAX_Result RequestTouch(AAX_CParamID id) = 0;
  virtual AAX_Result RequestRelease(AAX_CParamID id) = 0;
  virtual AAX_Result GetTouchState(AAX_CParamID id, bool* touched) = 0;
};
