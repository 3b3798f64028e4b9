#pragma once

// The parameters of one effect, owned, in registration order (the order the
// host sees) and by identifier.

#include <map>
#include <string>
#include <vector>

#include "aax-library/AAX_IParameter.h"

class AAX_CParameterRegistry
{
public:
  AAX_CParameterRegistry() = default;
  ~AAX_CParameterRegistry();
  AAX_CParameterRegistry(const AAX_CParameterRegistry&) = delete;
  AAX_CParameterRegistry& operator=(const AAX_CParameterRegistry&) = delete;

  // Null or an identifier already held: ignored, the parameter stays with the caller.
  void Register(AAX_IParameter* parameter);
  void Unregister(AAX_CParamID identifier);
  void RemoveParameter(AAX_IParameter* parameter);
  void DeleteAll();

  AAX_IParameter* FindByIdentifier(AAX_CParamID identifier);
  const AAX_IParameter* FindByIdentifier(AAX_CParamID identifier) const;
  AAX_IParameter* FindByName(const char* name);
  const AAX_IParameter* FindByName(const char* name) const;
  AAX_IParameter* ParameterAt(int32_t index);
  const AAX_IParameter* ParameterAt(int32_t index) const;
  int32_t IndexOfIdentifier(AAX_CParamID identifier) const;
  int32_t Count() const { return static_cast<int32_t>(mParameters.size()); }
  // Parameters registered later take this delegate; those already held move to it (each
  // leaves the one it had while that one still lives).
  void SetAutomationDelegate(AAX_IAutomationDelegate* delegate);

private:
  AAX_IAutomationDelegate* mAutomationDelegate = nullptr;
  std::vector<AAX_IParameter*> mParameters;
  std::map<std::string, AAX_IParameter*> mParametersById;
};
