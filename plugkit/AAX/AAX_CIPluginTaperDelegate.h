#pragma once

// The taper of a host parameter that stands for a framework parameter: it lives here, with the
// AAX wrapper, because it reads the framework's IParam (the AAX library knows nothing of the
// framework).

#include <cmath>

#include "aax-library/AAX_IParameter.h"
#include "plugkit/IParam.h"

// Follows the framework parameter's own range, stepping and value shape, so
// host automation moves along the same curve as the editor's controls.
template <class T>
class AAX_CIPluginTaperDelegate final : public AAX_ITaperDelegate<T>
{
public:
  explicit AAX_CIPluginTaperDelegate(const plugkit::IParam* param) : mParam(param) {}

  AAX_CIPluginTaperDelegate* Clone() const override { return new AAX_CIPluginTaperDelegate(*this); }
  T GetUpperLimit() const override { return static_cast<T>(mParam->GetMax()); }
  T GetLowerLimit() const override { return static_cast<T>(mParam->GetMin()); }
  T LimitValue(T value) const override { return static_cast<T>(mParam->Constrain(value)); }
  T ValueFromNormalized(double normalized) const override
  {
    if (!std::isfinite(normalized))
      return GetLowerLimit(); // never a NaN value from the host
    return static_cast<T>(mParam->FromNormalized(normalized));
  }
  double NormalizedFromValue(T value) const override { return mParam->ToNormalized(value); }

private:
  const plugkit::IParam* mParam;
};
