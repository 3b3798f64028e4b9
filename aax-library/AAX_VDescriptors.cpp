/*
 * Implements the wrappers used while describing a plug-in to the host: feature information, the
 * description host, component and effect descriptors, and the collection. Descriptors and the
 * collection create their host objects through the host's component factory. They own every
 * property map, component descriptor and effect descriptor they hand out, tracking each in a set
 * and deleting it on destruction. Calls forward to the held host interface, with
 * AAX_ERROR_NULL_OBJECT when the first version is missing and AAX_ERROR_UNIMPLEMENTED for a
 * missing later one. When the host lacks the third component version, process procedures are
 * registered one at a time from a property map's entries.
 */
#include "aax-library/AAX_VDescriptors.h"

#include "aax-library/AAX_CGlobalHostServices.h"
#include "aax-library/AAX_HostFactory.h"

#include <vector>

namespace {

// Property maps reach the host as their host interface; a null map becomes a null interface.
IACFUnknown* HostInterfaceOf(AAX_IPropertyMap* map) { return map ? map->GetHostInterface() : nullptr; }

// Deletes each item, then clears the set so no dangling pointers remain in it.
template <class Set>
void DeleteAll(Set& set)
{
  for (auto* item : set)
    delete item;
  set.clear();
}

} // namespace

// --- feature information and description host

AAX_VFeatureInfo::AAX_VFeatureInfo(IACFUnknown* object, const acfIID& featureId) : mFeatureId(featureId)
{
  AAX_QueryInto(object, IID_AAXFeatureInfo, mFeatureInfo);
}

AAX_VFeatureInfo::~AAX_VFeatureInfo() = default;

AAX_Result AAX_VFeatureInfo::Operation1(void* a, void* b, void* c)
{
  return mFeatureInfo ? mFeatureInfo->Slot3(a, b, c) : AAX_ERROR_NULL_OBJECT;
}

// Returns nullptr if there is no feature interface, the host call fails, or it gives no object.
// The returned map is not tracked by any set here.
AAX_IPropertyMap* AAX_VFeatureInfo::AcquireProperties()
{
  if (!mFeatureInfo)
    return nullptr;
  IACFUnknown* object = nullptr;
  if (mFeatureInfo->AcquireProperties(&object) != AAX_SUCCESS || !object)
    return nullptr;
  AAX_VPropertyMap* map = AAX_VPropertyMap::Acquire(object);
  object->Release(); // the map holds its own references
  return map;
}

AAX_VDescriptionHost::AAX_VDescriptionHost(IACFUnknown* host)
{
  AAX_QueryInto(host, IID_AAXDescriptionHost, mDescriptionHost);
  AAX_QueryInto(host, IID_AAXHostDefinition, mHostDefinition);
}

AAX_VDescriptionHost::~AAX_VDescriptionHost()
{
  mHostDefinition.reset();
  mDescriptionHost.reset();
}

// Returns a new wrapper that this object does not track, or nullptr when the description host is
// missing or its call fails or gives no object.
AAX_IFeatureInfo* AAX_VDescriptionHost::AcquireFeatureInfo(const acfIID& featureId) const
{
  if (!mDescriptionHost)
    return nullptr;
  IACFUnknown* object = nullptr;
  if (mDescriptionHost->AcquireFeatureProperties(featureId, &object) != AAX_SUCCESS || !object)
    return nullptr;
  return new AAX_VFeatureInfo(object, featureId);
}

// --- component descriptor

AAX_VComponentDescriptor::AAX_VComponentDescriptor(IACFUnknown* host) : mHost(host)
{
  // With a null host, every version stays empty and the forwarding methods return
  // AAX_ERROR_NULL_OBJECT.
  if (!host)
    return;
  ACFInterfaceRef<IACFComponentFactory> factory = AAX_QueryComponentFactory(host, true);
  AAX_CreateWithFactory(factory.get(), CID_AAXComponentDescriptor, IID_AAXComponentDescriptorV1, mV1);
  if (mV1)
  {
    // The later versions are queried from the created descriptor object, not from the host, and
    // only when it exists.
    AAX_QueryInto(mV1.get(), IID_AAXComponentDescriptorV2, mV2);
    AAX_QueryInto(mV1.get(), IID_AAXComponentDescriptorV3, mV3);
  }
}

// Owned maps are deleted before the host interfaces they were built on are released.
AAX_VComponentDescriptor::~AAX_VComponentDescriptor()
{
  DeleteAll(mPropertyMaps);
  mV3.reset();
  mV2.reset();
  mV1.reset();
  mHost.reset();
}

#define FIRST(call) return mV1 ? mV1->call : AAX_ERROR_NULL_OBJECT

AAX_Result AAX_VComponentDescriptor::Operation1(void* a, void* b, void* c) { FIRST(Slot3(a, b, c)); }
AAX_Result AAX_VComponentDescriptor::AddAudioIn(AAX_CFieldIndex field) { FIRST(AddAudioIn(field)); }
AAX_Result AAX_VComponentDescriptor::AddAudioOut(AAX_CFieldIndex field) { FIRST(AddAudioOut(field)); }
AAX_Result AAX_VComponentDescriptor::AddAudioBufferLength(AAX_CFieldIndex field) { FIRST(AddAudioBufferLength(field)); }
AAX_Result AAX_VComponentDescriptor::Operation5(void* a, void* b, void* c) { FIRST(Slot8(a, b, c)); }
// The context field is registered through the host's AddDataInPort_Field call.
AAX_Result AAX_VComponentDescriptor::AddContextField(AAX_CFieldIndex field) { FIRST(AddDataInPort_Field(field)); }
AAX_Result AAX_VComponentDescriptor::AddSideChainIn(AAX_CFieldIndex field) { FIRST(AddSideChainIn(field)); }
AAX_Result AAX_VComponentDescriptor::AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize, uint32_t option)
{
  FIRST(AddDataInPort(field, packetSize, option));
}
AAX_Result AAX_VComponentDescriptor::AddAuxOutputStem(AAX_CFieldIndex field, uint32_t stemFormat, const char* name)
{
  FIRST(AddAuxOutputStem(field, stemFormat, name));
}
AAX_Result AAX_VComponentDescriptor::AddPrivateData(AAX_CFieldIndex field, uint32_t size, uint32_t option)
{
  FIRST(AddPrivateData(field, size, option));
}
AAX_Result AAX_VComponentDescriptor::Operation11(void* a, void* b, void* c)
{
  return mV2 ? mV2->Slot19(a, b, c) : AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result AAX_VComponentDescriptor::Operation12(void* a, void* b, void* c) { FIRST(Slot14(a, b, c)); }
AAX_Result AAX_VComponentDescriptor::AddMeters(AAX_CFieldIndex field, const uint32_t* meterIds, uint32_t count)
{
  FIRST(AddMeters(field, meterIds, count));
}
AAX_Result AAX_VComponentDescriptor::AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, const char* name,
                                                 uint32_t mask)
{
  FIRST(AddMIDINode(field, nodeType, name, mask));
}
AAX_Result AAX_VComponentDescriptor::Operation15(void* a, void* b, void* c) { FIRST(Slot4(a, b, c)); }
AAX_Result AAX_VComponentDescriptor::AddProcessProcNative(void* procedure, AAX_IPropertyMap* properties,
                                                          void* instanceInit, void* background, uint32_t* procId)
{
  FIRST(AddProcessProcNative(procedure, HostInterfaceOf(properties), instanceInit, background, procId));
}
AAX_Result AAX_VComponentDescriptor::AddProcessProcTI(const char* dllName, const char* procName,
                                                      AAX_IPropertyMap* properties, const char* instanceInit,
                                                      const char* background, uint32_t* procId)
{
  FIRST(AddProcessProcTI(dllName, procName, HostInterfaceOf(properties), instanceInit, background, procId));
}

#undef FIRST

// The map is tracked and deleted by this descriptor's destructor, so the descriptor remains its
// owner.
AAX_IPropertyMap* AAX_VComponentDescriptor::CreatePropertyMap()
{
  AAX_VPropertyMap* map = AAX_VPropertyMap::Create(mHost.get());
  if (map)
    mPropertyMaps.insert(map);
  return map;
}

// The copy is another owned map of this descriptor. With a null source it comes back empty; with a
// null copy it is returned as null.
AAX_IPropertyMap* AAX_VComponentDescriptor::DuplicatePropertyMap(AAX_IPropertyMap* source)
{
  AAX_IPropertyMap* created = CreatePropertyMap();
  auto* copy = static_cast<AAX_VPropertyMap*>(created);
  if (!copy || !source)
    return copy;
  // Ids 10 to 401 inclusive are scanned. A scalar value is preferred; a pointer value is looked up
  // only when no scalar exists for that id.
  for (int32_t id = 10; id <= 401; ++id)
  {
    AAX_CPropertyValue value = 0;
    const void* pointer = nullptr;
    if (source->GetProperty(id, &value))
    {
      // A value the copy's host cannot take is skipped silently.
      if (copy->AcceptsValue(id, value) && copy->HasFirstVersion())
        copy->AddProperty(id, value);
    }
    else if (source->GetPointerProperty(id, &pointer))
    {
      copy->AddPointerProperty(id, pointer);
    }
  }
  return copy;
}

// The host's third version takes priority. Otherwise the manual path needs the first version and a
// non-null map; failing both, the result is AAX_ERROR_NULL_OBJECT.
AAX_Result AAX_VComponentDescriptor::AddProcessProcs(AAX_IPropertyMap* properties, uint32_t* procIds, int32_t capacity)
{
  if (mV3)
    return mV3->AddProcessProcs(HostInterfaceOf(properties), procIds, capacity);
  if (mV1 && properties)
    return ManuallyAddProcessProcs(properties, procIds, capacity);
  return AAX_ERROR_NULL_OBJECT;
}

// Property 13 or 14 selects a native procedure, and property 15 selects a DSP one; either, both or
// neither may be added. Ids are collected native first, then DSP, and written to procIds followed
// by a zero terminator.
AAX_Result AAX_VComponentDescriptor::ManuallyAddProcessProcs(AAX_IPropertyMap* properties, uint32_t* procIds,
                                                             int32_t capacity)
{
  AAX_CPropertyValue unused = 0;
  const bool native = properties->GetProperty(13, &unused) || properties->GetProperty(14, &unused);
  const bool dsp = properties->GetProperty(15, &unused);
  std::vector<uint32_t> ids;

  auto pointer = [&](int32_t id) {
    const void* p = nullptr;
    return properties->GetPointerProperty(id, &p) ? p : nullptr;
  };
  auto has = [&](int32_t id) {
    const void* p = nullptr;
    return properties->GetPointerProperty(id, &p);
  };

  if (native)
  {
    // A missing entry is only traced; registration still proceeds with a null procedure pointer.
    if (!has(36))
      AAX_CGlobalHostServices::PostTrace(
          0x08000000u,
          "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_NativeProcessProc");
    void* process = const_cast<void*>(pointer(36));
    void* init = const_cast<void*>(pointer(37));
    void* background = const_cast<void*>(pointer(38));

    AAX_IPropertyMap* chosen = properties;
    AAX_CPropertyValue bufferLength = 0;
    // When property 54 is present, the native procedure is registered with a copy lacking it,
    // leaving the caller's map unchanged. If the copy or its lookup fails, the original map is
    // used.
    if (properties->GetProperty(54, &bufferLength))
    {
      AAX_IPropertyMap* copy = DuplicatePropertyMap(properties);
      if (copy && copy->GetHostInterface())
      {
        AAX_CPropertyValue copied = 0;
        if (copy->GetProperty(54, &copied))
        {
          // A failed removal is reported, but the copy is still chosen.
          const AAX_Result removeNativeAudioBufferLengthResult = copy->RemoveProperty(54);
          if (AAX_SUCCESS != removeNativeAudioBufferLengthResult)
            AAX_CGlobalHostServices::ReportFailedAssertion(__FILE__, 93,
                                                           "AAX_SUCCESS == removeNativeAudioBufferLengthResult", 1);
          chosen = copy;
        }
        else
        {
          AAX_CGlobalHostServices::ReportFailedAssertion(__FILE__, 89, "0 != gotPropertySuccess", 1);
        }
      }
    }
    uint32_t id = 0;
    const AAX_Result r = AddProcessProcNative(process, chosen, init, background, &id);
    // An error returns at once: the DSP procedure is not attempted and procIds is not written.
    if (r != AAX_SUCCESS)
      return r;
    ids.push_back(id);
  }

  if (dsp)
  {
    if (!has(39))
      AAX_CGlobalHostServices::PostTrace(
          0x08000000u,
          "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_TIDLLFileName");
    if (!has(40))
      AAX_CGlobalHostServices::PostTrace(
          0x08000000u,
          "AAX_VComponentDescriptor: ManuallyAddProcessProcs() - no value found for AAX_eProperty_TIProcessProc");
    uint32_t id = 0;
    const AAX_Result r =
        AddProcessProcTI(static_cast<const char*>(pointer(39)), static_cast<const char*>(pointer(40)), properties,
                         static_cast<const char*>(pointer(41)), static_cast<const char*>(pointer(42)), &id);
    if (r != AAX_SUCCESS)
      return r;
    ids.push_back(id);
  }

  // A null procIds means the caller wants no ids back, so success is returned after registration.
  if (!procIds)
    return AAX_SUCCESS;
  // Room is needed for every id plus the terminator. Two ids need a capacity of at least 3, so a
  // capacity of 2 overflows. Zero ids with a capacity of 1 writes only the terminator.
  if (static_cast<int64_t>(ids.size()) >= capacity)
    return AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW;
  for (size_t i = 0; i < ids.size(); ++i)
    procIds[i] = ids[i];
  procIds[ids.size()] = 0;
  return AAX_SUCCESS;
}

// --- effect descriptor

AAX_VEffectDescriptor::AAX_VEffectDescriptor(IACFUnknown* host) : mHost(host)
{
  // As with components, a null host leaves both versions empty.
  if (!host)
    return;
  ACFInterfaceRef<IACFComponentFactory> factory = AAX_QueryComponentFactory(host, true);
  AAX_CreateWithFactory(factory.get(), CID_AAXEffectDescriptor, IID_AAXEffectDescriptorV1, mV1);
  if (mV1)
    AAX_QueryInto(mV1.get(), IID_AAXEffectDescriptorV2, mV2);
}

AAX_VEffectDescriptor::~AAX_VEffectDescriptor()
{
  // Components are deleted before maps, and both before the host interfaces are released.
  DeleteAll(mComponents);
  DeleteAll(mPropertyMaps);
  mV2.reset();
  mV1.reset();
  mHost.reset();
}

// Tracked and deleted by this descriptor's destructor.
AAX_IComponentDescriptor* AAX_VEffectDescriptor::CreateComponentDescriptor()
{
  auto* component = new AAX_VComponentDescriptor(mHost.get());
  mComponents.insert(component);
  return component;
}

#define FIRST(call) return mV1 ? mV1->call : AAX_ERROR_NULL_OBJECT

AAX_Result AAX_VEffectDescriptor::AddComponent(AAX_IComponentDescriptor* component)
{
  // Assumes the component came from CreateComponentDescriptor, since it is cast to the concrete
  // wrapper; a null component passes a null object to the host.
  IACFUnknown* host = component ? static_cast<AAX_VComponentDescriptor*>(component)->GetIUnknown() : nullptr;
  FIRST(AddComponent(host));
}
AAX_Result AAX_VEffectDescriptor::AddName(const char* name) { FIRST(AddName(name)); }
AAX_Result AAX_VEffectDescriptor::AddCategory(uint32_t category) { FIRST(AddCategory(category)); }
AAX_Result AAX_VEffectDescriptor::Operation5(void* a, void* b, void* c) { FIRST(Slot6(a, b, c)); }
// Forwards to the host's AddProcPtr with the kind unchanged.
AAX_Result AAX_VEffectDescriptor::AddProcedure(void* procedure, int32_t kind) { FIRST(AddProcPtr(procedure, kind)); }
AAX_Result AAX_VEffectDescriptor::SetProperties(AAX_IPropertyMap* properties)
{
  FIRST(SetProperties(HostInterfaceOf(properties)));
}
AAX_Result AAX_VEffectDescriptor::Operation9(void* a, void* b, void* c) { FIRST(Slot9(a, b, c)); }
// Only the property map is converted, to its host interface; a and b pass through.
AAX_Result AAX_VEffectDescriptor::Operation10(uint32_t a, void* b, AAX_IPropertyMap* properties)
{
  FIRST(Slot10(a, b, HostInterfaceOf(properties)));
}
AAX_Result AAX_VEffectDescriptor::Operation11(void* a, void* b, void* c)
{
  return mV2 ? mV2->Slot11(a, b, c) : AAX_ERROR_UNIMPLEMENTED;
}

AAX_IPropertyMap* AAX_VEffectDescriptor::CreatePropertyMap()
{
  AAX_VPropertyMap* map = AAX_VPropertyMap::Create(mHost.get());
  if (map)
    mPropertyMaps.insert(map);
  return map;
}

// --- collection

AAX_VCollection::AAX_VCollection(IACFUnknown* host) : mHost(host), mDescriptionHost(host)
{
  if (!host)
    return;
  ACFInterfaceRef<IACFComponentFactory> factory = AAX_QueryComponentFactory(host, true);
  AAX_CreateWithFactory(factory.get(), CID_AAXCollection, IID_AAXCollection, mCollection);
}

// Effect descriptors, which own their components and maps, are deleted before the collection's own
// maps.
AAX_VCollection::~AAX_VCollection()
{
  DeleteAll(mEffectDescriptors);
  DeleteAll(mPropertyMaps);
}

AAX_IEffectDescriptor* AAX_VCollection::CreateEffectDescriptor()
{
  auto* descriptor = new AAX_VEffectDescriptor(mHost.get());
  mEffectDescriptors.insert(descriptor);
  return descriptor;
}

// Assumes the descriptor came from CreateEffectDescriptor because of the cast; a null descriptor
// or missing collection gives AAX_ERROR_NULL_OBJECT.
AAX_Result AAX_VCollection::RegisterEffect(const char* effectId, AAX_IEffectDescriptor* descriptor)
{
  if (!mCollection || !descriptor)
    return AAX_ERROR_NULL_OBJECT;
  return mCollection->AddEffect(effectId, static_cast<AAX_VEffectDescriptor*>(descriptor)->GetIUnknown());
}

AAX_Result AAX_VCollection::SetManufacturerName(const char* name)
{
  return mCollection ? mCollection->SetManufacturerName(name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::AddPackageName(const char* name)
{
  return mCollection ? mCollection->AddPackageName(name) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VCollection::SetPackageVersion(uint32_t version)
{
  return mCollection ? mCollection->SetPackageVersion(version) : AAX_ERROR_NULL_OBJECT;
}

AAX_IPropertyMap* AAX_VCollection::CreatePropertyMap()
{
  AAX_VPropertyMap* map = AAX_VPropertyMap::Create(mHost.get());
  if (map)
    mPropertyMaps.insert(map);
  return map;
}

AAX_Result AAX_VCollection::SetProperties(AAX_IPropertyMap* properties)
{
  return mCollection ? mCollection->SetProperties(HostInterfaceOf(properties)) : AAX_ERROR_NULL_OBJECT;
}

// The pointer refers to a member of this collection and is valid only while the collection lives;
// nullptr when unsupported.
const AAX_IDescriptionHost* AAX_VCollection::DescriptionHost() const
{
  return mDescriptionHost.Supported() ? &mDescriptionHost : nullptr;
}

AAX_IDescriptionHost* AAX_VCollection::DescriptionHost()
{
  return mDescriptionHost.Supported() ? &mDescriptionHost : nullptr;
}

// Forwarded without the Supported check made by DescriptionHost.
IACFUnknown* AAX_VCollection::HostDefinition() const { return mDescriptionHost.HostDefinition(); }
