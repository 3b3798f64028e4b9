/*
 * Declares the wrappers through which the module describes itself to the host, each holding
 * references to host interfaces in ACFInterfaceRef members. A collection holds its description
 * host by value, plus sets of the effect descriptors and property maps it hands out. An effect
 * descriptor keeps sets of its component descriptors and property maps. A component descriptor
 * keeps its own property maps and adds fields and process procedures. A feature info is obtained
 * from a description host by feature id. Every call returns an AAX_Result or a pointer, and no
 * method here throws past its declaration.
 */
#pragma once

// The wrappers through which the module describes its effects: the host's
// collection, description host, feature information, effect descriptors and
// component descriptors.

#include <set>

#include "aax-library/AAX_HostInterfaces.h"
#include "aax-library/AAX_VPageTable.h"

// Interface for the host's answer about one feature, found by its acfIID.
class AAX_IFeatureInfo
{
public:
  virtual ~AAX_IFeatureInfo() = default;
  virtual AAX_Result Operation1(void* a, void* b, void* c) = 0;
  virtual AAX_IPropertyMap* AcquireProperties() = 0;
  virtual const acfIID& GetFeatureId() const = 0;
};

class AAX_VFeatureInfo final : public AAX_IFeatureInfo
{
public:
  AAX_VFeatureInfo(IACFUnknown* object, const acfIID& featureId);
  ~AAX_VFeatureInfo() override;
  AAX_Result Operation1(void* a, void* b, void* c) override;
  AAX_IPropertyMap* AcquireProperties() override;
  // Returns a reference to the stored copy, so it stays valid while this object lives, whatever
  // happens to the id passed to the constructor.
  const acfIID& GetFeatureId() const override { return mFeatureId; }

private:
  // Kept by value: acfIID is a plain struct, so the caller's id may go away after construction.
  acfIID mFeatureId;
  ACFInterfaceRef<IACFFeatureInfo> mFeatureInfo;
};

class AAX_IDescriptionHost
{
public:
  virtual ~AAX_IDescriptionHost() = default;
  virtual AAX_IFeatureInfo* AcquireFeatureInfo(const acfIID& featureId) const = 0;
};

class AAX_VDescriptionHost final : public AAX_IDescriptionHost
{
public:
  explicit AAX_VDescriptionHost(IACFUnknown* host);
  ~AAX_VDescriptionHost() override;
  AAX_IFeatureInfo* AcquireFeatureInfo(const acfIID& featureId) const override;
  // True only when the host answered with a description host interface; with an empty ref every
  // lookup through it must be skipped.
  bool Supported() const { return !mDescriptionHost.isNull(); }
  // Returns the raw pointer without AddRef, since get() adds no reference; the caller must not
  // Release it, and it lives only as long as this holder.
  IACFUnknown* HostDefinition() const { return mHostDefinition.get(); }

private:
  ACFInterfaceRef<IACFDescriptionHost> mDescriptionHost;
  ACFInterfaceRef<IACFHostDefinition> mHostDefinition;
};

// Interface for describing one processing component: audio, context, side-chain, port, meter and
// MIDI fields by field index, plus process procedures with their property maps.
class AAX_IComponentDescriptor
{
public:
  virtual ~AAX_IComponentDescriptor() = default;
  virtual AAX_Result Operation1(void* a, void* b, void* c) = 0;
  virtual AAX_Result AddAudioIn(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioOut(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) = 0;
  virtual AAX_Result Operation5(void* a, void* b, void* c) = 0;
  virtual AAX_Result AddContextField(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddSideChainIn(AAX_CFieldIndex field) = 0;
  virtual AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize, uint32_t option) = 0;
  virtual AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, uint32_t stemFormat, const char* name) = 0;
  virtual AAX_Result AddPrivateData(AAX_CFieldIndex field, uint32_t size, uint32_t option) = 0;
  virtual AAX_Result Operation11(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation12(void* a, void* b, void* c) = 0;
  virtual AAX_Result AddMeters(AAX_CFieldIndex field, const uint32_t* meterIds, uint32_t count) = 0;
  virtual AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, const char* name, uint32_t mask) = 0;
  virtual AAX_Result Operation15(void* a, void* b, void* c) = 0;
  virtual AAX_IPropertyMap* CreatePropertyMap() = 0;
  virtual AAX_IPropertyMap* DuplicatePropertyMap(AAX_IPropertyMap* source) = 0;
  virtual AAX_Result AddProcessProcNative(void* procedure, AAX_IPropertyMap* properties, void* instanceInit,
                                          void* background, uint32_t* procId) = 0;
  virtual AAX_Result AddProcessProcTI(const char* dllName, const char* procName, AAX_IPropertyMap* properties,
                                      const char* instanceInit, const char* background, uint32_t* procId) = 0;
  // The capacity is signed and bounds how many ids are written into procIds.
  virtual AAX_Result AddProcessProcs(AAX_IPropertyMap* properties, uint32_t* procIds, int32_t capacity) = 0;
};

class AAX_VComponentDescriptor final : public AAX_IComponentDescriptor
{
public:
  explicit AAX_VComponentDescriptor(IACFUnknown* host);
  ~AAX_VComponentDescriptor() override;

  AAX_Result Operation1(void* a, void* b, void* c) override;
  AAX_Result AddAudioIn(AAX_CFieldIndex field) override;
  AAX_Result AddAudioOut(AAX_CFieldIndex field) override;
  AAX_Result AddAudioBufferLength(AAX_CFieldIndex field) override;
  AAX_Result Operation5(void* a, void* b, void* c) override;
  AAX_Result AddContextField(AAX_CFieldIndex field) override;
  AAX_Result AddSideChainIn(AAX_CFieldIndex field) override;
  AAX_Result AddDataInPort(AAX_CFieldIndex field, uint32_t packetSize, uint32_t option) override;
  AAX_Result AddAuxOutputStem(AAX_CFieldIndex field, uint32_t stemFormat, const char* name) override;
  AAX_Result AddPrivateData(AAX_CFieldIndex field, uint32_t size, uint32_t option) override;
  AAX_Result Operation11(void* a, void* b, void* c) override;
  AAX_Result Operation12(void* a, void* b, void* c) override;
  AAX_Result AddMeters(AAX_CFieldIndex field, const uint32_t* meterIds, uint32_t count) override;
  AAX_Result AddMIDINode(AAX_CFieldIndex field, int32_t nodeType, const char* name, uint32_t mask) override;
  AAX_Result Operation15(void* a, void* b, void* c) override;
  AAX_IPropertyMap* CreatePropertyMap() override;
  AAX_IPropertyMap* DuplicatePropertyMap(AAX_IPropertyMap* source) override;
  AAX_Result AddProcessProcNative(void* procedure, AAX_IPropertyMap* properties, void* instanceInit, void* background,
                                  uint32_t* procId) override;
  AAX_Result AddProcessProcTI(const char* dllName, const char* procName, AAX_IPropertyMap* properties,
                              const char* instanceInit, const char* background, uint32_t* procId) override;
  AAX_Result AddProcessProcs(AAX_IPropertyMap* properties, uint32_t* procIds, int32_t capacity) override;

  // Not part of the interface, so it can only be reached through an AAX_VComponentDescriptor
  // pointer, not an AAX_IComponentDescriptor one.
  AAX_Result ManuallyAddProcessProcs(AAX_IPropertyMap* properties, uint32_t* procIds, int32_t capacity);
  // Null when the first-version interface is absent; no reference is added.
  IACFUnknown* GetIUnknown() const { return mV1.get(); }

private:
  ACFInterfaceRef<IACFUnknown> mHost;
  // Each version is a separate ref. operator-> on an empty ref throws, so every method must test
  // the ref it uses before calling through it.
  ACFInterfaceRef<IACFComponentDescriptorV1> mV1;
  ACFInterfaceRef<IACFComponentDescriptorV2> mV2;
  ACFInterfaceRef<IACFComponentDescriptorV3> mV3;
  // A set of raw pointers, so a map recorded twice appears once.
  std::set<AAX_IPropertyMap*> mPropertyMaps;
};

class AAX_IEffectDescriptor
{
public:
  virtual ~AAX_IEffectDescriptor() = default;
  virtual AAX_IComponentDescriptor* CreateComponentDescriptor() = 0;
  virtual AAX_Result AddComponent(AAX_IComponentDescriptor* component) = 0;
  virtual AAX_Result AddName(const char* name) = 0;
  virtual AAX_Result AddCategory(uint32_t category) = 0;
  virtual AAX_Result Operation5(void* a, void* b, void* c) = 0;
  virtual AAX_Result AddProcedure(void* procedure, int32_t kind) = 0;
  virtual AAX_IPropertyMap* CreatePropertyMap() = 0;
  virtual AAX_Result SetProperties(AAX_IPropertyMap* properties) = 0;
  virtual AAX_Result Operation9(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation10(uint32_t a, void* b, AAX_IPropertyMap* properties) = 0;
  virtual AAX_Result Operation11(void* a, void* b, void* c) = 0;
};

class AAX_VEffectDescriptor final : public AAX_IEffectDescriptor
{
public:
  explicit AAX_VEffectDescriptor(IACFUnknown* host);
  ~AAX_VEffectDescriptor() override;

  AAX_IComponentDescriptor* CreateComponentDescriptor() override;
  AAX_Result AddComponent(AAX_IComponentDescriptor* component) override;
  AAX_Result AddName(const char* name) override;
  AAX_Result AddCategory(uint32_t category) override;
  AAX_Result Operation5(void* a, void* b, void* c) override;
  AAX_Result AddProcedure(void* procedure, int32_t kind) override;
  AAX_IPropertyMap* CreatePropertyMap() override;
  AAX_Result SetProperties(AAX_IPropertyMap* properties) override;
  AAX_Result Operation9(void* a, void* b, void* c) override;
  AAX_Result Operation10(uint32_t a, void* b, AAX_IPropertyMap* properties) override;
  AAX_Result Operation11(void* a, void* b, void* c) override;

  IACFUnknown* GetIUnknown() const { return mV1.get(); }

private:
  ACFInterfaceRef<IACFUnknown> mHost;
  ACFInterfaceRef<IACFEffectDescriptorV1> mV1;
  ACFInterfaceRef<IACFEffectDescriptorV2> mV2;
  // Holds the concrete type, so the collection's own methods such as GetIUnknown stay reachable
  // from here.
  std::set<AAX_VComponentDescriptor*> mComponents;
  std::set<AAX_IPropertyMap*> mPropertyMaps;
};

class AAX_ICollection
{
public:
  virtual ~AAX_ICollection() = default;
  virtual AAX_IEffectDescriptor* CreateEffectDescriptor() = 0;
  virtual AAX_Result RegisterEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) = 0;
  virtual AAX_Result SetManufacturerName(const char* name) = 0;
  virtual AAX_Result AddPackageName(const char* name) = 0;
  virtual AAX_Result SetPackageVersion(uint32_t version) = 0;
  virtual AAX_IPropertyMap* CreatePropertyMap() = 0;
  virtual AAX_Result SetProperties(AAX_IPropertyMap* properties) = 0;
  // Const and non-const overloads let a const collection hand out only a read-only description
  // host.
  virtual const AAX_IDescriptionHost* DescriptionHost() const = 0;
  virtual AAX_IDescriptionHost* DescriptionHost() = 0;
  virtual IACFUnknown* HostDefinition() const = 0;
};

class AAX_VCollection final : public AAX_ICollection
{
public:
  explicit AAX_VCollection(IACFUnknown* host);
  ~AAX_VCollection() override;

  AAX_IEffectDescriptor* CreateEffectDescriptor() override;
  AAX_Result RegisterEffect(const char* effectId, AAX_IEffectDescriptor* descriptor) override;
  AAX_Result SetManufacturerName(const char* name) override;
  AAX_Result AddPackageName(const char* name) override;
  AAX_Result SetPackageVersion(uint32_t version) override;
  AAX_IPropertyMap* CreatePropertyMap() override;
  AAX_Result SetProperties(AAX_IPropertyMap* properties) override;
  const AAX_IDescriptionHost* DescriptionHost() const override;
  AAX_IDescriptionHost* DescriptionHost() override;
  IACFUnknown* HostDefinition() const override;

  // Called on a non-const object, so it picks the non-const DescriptionHost overload.
  AAX_IDescriptionHost* GetDescriptionHost() { return DescriptionHost(); }
  IACFUnknown* GetHostDefinition() const { return HostDefinition(); }
  IACFUnknown* GetIUnknown() const { return mCollection.get(); }

private:
  ACFInterfaceRef<IACFUnknown> mHost;
  ACFInterfaceRef<IACFCollection> mCollection;
  // Held by value, so it is built with the collection and destroyed with it. Members are destroyed
  // in reverse order: the property maps and effect descriptor sets go first, then this host, then
  // mCollection, then mHost.
  AAX_VDescriptionHost mDescriptionHost;
  std::set<AAX_VEffectDescriptor*> mEffectDescriptors;
  std::set<AAX_IPropertyMap*> mPropertyMaps;
};
