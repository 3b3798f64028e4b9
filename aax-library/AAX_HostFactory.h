#pragma once

// Creation of host objects through the host's component factory.

#include "aax-library/AAX_HostIds.h"
#include "aax-library/AAX_HostInterfaces.h"

// The host object's component factory; empty when the host has none (query
// not answered with 0). A query answered with 0 but no pointer throws
// ACF_E_POINTER when emptyThrows is set, as the access of an empty holder does.
inline ACFInterfaceRef<IACFComponentFactory> AAX_QueryComponentFactory(IACFUnknown* host, bool emptyThrows)
{
  ACFInterfaceRef<IACFComponentFactory> factory;
  if (!host)
    return factory;
  IACFComponentFactory* p = nullptr;
  if (host->QueryInterface(IID_AAXComponentFactory, reinterpret_cast<void**>(&p)) != 0)
    return factory;
  if (!p)
  {
    if (emptyThrows)
      throw ACFRESULT(ACF_E_POINTER);
    return factory;
  }
  factory.attach(p);
  return factory;
}

// Has the factory make one object for one interface; the holder stays empty on failure.
template <class T>
void AAX_CreateWithFactory(IACFComponentFactory* factory, const acfCLSID& clsid, const acfIID& iid,
                           ACFInterfaceRef<T>& out)
{
  if (!factory)
    return;
  void** slot = out.outPtr();
  if (factory->CreateInstance(clsid, nullptr, iid, slot) != 0 && out.get())
  {
    // A pointer handed back with a failing result is not kept.
    out.reset();
  }
}

// Asks an object for one interface; the holder stays empty when it is not offered.
template <class T>
void AAX_QueryInto(IACFUnknown* object, const acfIID& iid, ACFInterfaceRef<T>& out)
{
  if (!object)
    return;
  void** slot = out.outPtr();
  if (object->QueryInterface(iid, slot) != 0 && out.get())
    out.reset();
}
