/*
 * Keeps an effect's parameters in a vector, which fixes registration order and index positions,
 * and in a map keyed by identifier text for lookup. Each add or remove updates both. The registry
 * deletes every parameter it accepted, whether through Unregister, RemoveParameter, DeleteAll or
 * its destructor. It hands each accepted parameter the current automation delegate.
 */
#include "aax-library/AAX_CParameterRegistry.h"

#include <cstring>

AAX_CParameterRegistry::~AAX_CParameterRegistry() { DeleteAll(); }

void AAX_CParameterRegistry::Register(AAX_IParameter* parameter)
{
  if (!parameter)
    return;
  const std::string id = parameter->Identifier();
  // A later parameter with an identifier already held is refused, so each identifier maps to one
  // entry.
  if (mParametersById.count(id))
    return;
  parameter->SetAutomationDelegate(mAutomationDelegate);
  mParameters.push_back(parameter);
  mParametersById[id] = parameter;
}

void AAX_CParameterRegistry::SetAutomationDelegate(AAX_IAutomationDelegate* delegate)
{
  mAutomationDelegate = delegate;
  for (AAX_IParameter* parameter : mParameters)
    if (parameter)
      parameter->SetAutomationDelegate(delegate);
}

void AAX_CParameterRegistry::Unregister(AAX_CParamID identifier)
{
  if (!identifier)
    return;
  for (auto it = mParameters.begin(); it != mParameters.end(); ++it)
  {
    if (*it && std::strcmp((*it)->Identifier(), identifier) == 0)
    {
      // Both containers drop the pointer before it is deleted. The map is erased by the caller's
      // text, which under RemoveParameter comes from p itself.
      AAX_IParameter* p = *it;
      mParameters.erase(it);
      mParametersById.erase(identifier);
      delete p;
      return;
    }
  }
}

void AAX_CParameterRegistry::RemoveParameter(AAX_IParameter* parameter)
{
  if (parameter)
    Unregister(parameter->Identifier());
}

void AAX_CParameterRegistry::DeleteAll()
{
  std::vector<AAX_IParameter*> all;
  // Both containers are empty before any delete, so a lookup made while parameters are being
  // destroyed finds nothing.
  all.swap(mParameters);
  mParametersById.clear();
  for (AAX_IParameter* p : all)
    delete p;
}

AAX_IParameter* AAX_CParameterRegistry::FindByIdentifier(AAX_CParamID identifier)
{
  if (!identifier)
    return nullptr;
  auto it = mParametersById.find(identifier);
  return it == mParametersById.end() ? nullptr : it->second;
}

const AAX_IParameter* AAX_CParameterRegistry::FindByIdentifier(AAX_CParamID identifier) const
{
  return const_cast<AAX_CParameterRegistry*>(this)->FindByIdentifier(identifier);
}

AAX_IParameter* AAX_CParameterRegistry::FindByName(const char* name)
{
  // A null name is searched as the empty name.
  const char* wanted = name ? name : "";
  for (AAX_IParameter* p : mParameters)
    if (p && p->Name() == wanted)
      return p;
  return nullptr;
}

const AAX_IParameter* AAX_CParameterRegistry::FindByName(const char* name) const
{
  return const_cast<AAX_CParameterRegistry*>(this)->FindByName(name);
}

AAX_IParameter* AAX_CParameterRegistry::ParameterAt(int32_t index)
{
  // With 3 parameters, indexes 0 to 2 are valid; -1 or 3 gives null.
  if (index < 0 || index >= Count())
    return nullptr;
  return mParameters[static_cast<size_t>(index)];
}

const AAX_IParameter* AAX_CParameterRegistry::ParameterAt(int32_t index) const
{
  return const_cast<AAX_CParameterRegistry*>(this)->ParameterAt(index);
}

int32_t AAX_CParameterRegistry::IndexOfIdentifier(AAX_CParamID identifier) const
{
  if (!identifier)
    return -1;
  for (size_t i = 0; i < mParameters.size(); ++i)
    if (mParameters[i] && std::strcmp(mParameters[i]->Identifier(), identifier) == 0)
      return static_cast<int32_t>(i);
  return -1;
}
