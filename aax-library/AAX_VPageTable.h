#pragma once

// The host's page table, view container and property map behind the library's interfaces.

#include <map>

#include "aax-library/AAX_HostInterfaces.h"

class AAX_IPageTable
{
public:
  virtual ~AAX_IPageTable() = default;
  // Operations 1 to 9 (first version) and 10 to 17 (second version), passed on unchanged.
  virtual AAX_Result Operation(int32_t slot, void* a, void* b, void* c) = 0;
};

class AAX_VPageTable final : public AAX_IPageTable
{
public:
  explicit AAX_VPageTable(IACFUnknown* table);
  ~AAX_VPageTable() override;
  // Slot n reaches host slot n + 2; -20009 when that version is missing or the slot is out of range.
  AAX_Result Operation(int32_t slot, void* a, void* b, void* c) override;
  bool HasFirstVersion() const { return !mV1.isNull(); }

private:
  ACFInterfaceRef<IACFPageTableV1> mV1;
  ACFInterfaceRef<IACFPageTableV2> mV2;
};

class AAX_IViewContainer
{
public:
  virtual ~AAX_IViewContainer() = default;
  virtual int32_t GetViewType() = 0;
  virtual void* GetNativeView() = 0;
  virtual AAX_Result QueryHostModifiers(uint32_t* modifiers) = 0;
  virtual AAX_Result SetViewSize(AAX_Point& size) = 0;
  // A click on a parameter control offered to the host; 0 means the host took it.
  virtual AAX_Result OfferParameterMouseDown(const char* parameterId, uint32_t modifiers) = 0;
  virtual AAX_Result Operation6(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation7(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation8(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation9(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation10(void* a, void* b, void* c) = 0;
};

class AAX_VViewContainer final : public AAX_IViewContainer
{
public:
  explicit AAX_VViewContainer(IACFUnknown* container);
  // Forgets the host's pointers without releasing them: the host keeps its container.
  ~AAX_VViewContainer() override;

  int32_t GetViewType() override;
  void* GetNativeView() override;
  AAX_Result QueryHostModifiers(uint32_t* modifiers) override;
  AAX_Result SetViewSize(AAX_Point& size) override;
  AAX_Result OfferParameterMouseDown(const char* parameterId, uint32_t modifiers) override;
  AAX_Result Operation6(void* a, void* b, void* c) override;
  AAX_Result Operation7(void* a, void* b, void* c) override;
  AAX_Result Operation8(void* a, void* b, void* c) override;
  AAX_Result Operation9(void* a, void* b, void* c) override;
  AAX_Result Operation10(void* a, void* b, void* c) override;

private:
  ACFInterfaceRef<IACFViewContainerV1> mV1;
  ACFInterfaceRef<IACFViewContainerV2> mV2;
};

class AAX_IPropertyMap
{
public:
  virtual ~AAX_IPropertyMap() = default;
  virtual bool GetProperty(int32_t id, AAX_CPropertyValue* value) const = 0;
  virtual bool GetPointerProperty(int32_t id, const void** pointer) const = 0;
  virtual AAX_Result AddProperty(int32_t id, AAX_CPropertyValue value) = 0;
  virtual AAX_Result AddPointerPropertyAlt(int32_t id, const void* pointer) = 0;
  virtual AAX_Result AddPointerProperty(int32_t id, const void* pointer) = 0;
  virtual AAX_Result RemoveProperty(int32_t id) = 0;
  virtual AAX_Result Operation7(void* a, void* b, void* c) = 0;
  virtual bool Operation8(void* a, void* b, void* c) = 0;
  virtual IACFUnknown* GetHostInterface() const = 0;
};

class AAX_VPropertyMap final : public AAX_IPropertyMap
{
public:
  // A new host map made through the host object's factory; null without a factory.
  static AAX_VPropertyMap* Create(IACFUnknown* host);
  // Wraps an existing host map.
  static AAX_VPropertyMap* Acquire(IACFUnknown* map);
  ~AAX_VPropertyMap() override;

  bool GetProperty(int32_t id, AAX_CPropertyValue* value) const override;
  bool GetPointerProperty(int32_t id, const void** pointer) const override;
  AAX_Result AddProperty(int32_t id, AAX_CPropertyValue value) override;
  AAX_Result AddPointerPropertyAlt(int32_t id, const void* pointer) override { return AddPointerProperty(id, pointer); }
  AAX_Result AddPointerProperty(int32_t id, const void* pointer) override;
  AAX_Result RemoveProperty(int32_t id) override;
  AAX_Result Operation7(void* a, void* b, void* c) override;
  bool Operation8(void* a, void* b, void* c) override;
  IACFUnknown* GetHostInterface() const override;

  // The stem-format test of AddProperty: false for a value a host without a description host cannot take.
  bool AcceptsValue(int32_t id, AAX_CPropertyValue value) const;
  bool HasFirstVersion() const { return !mV1.isNull(); }

private:
  AAX_VPropertyMap() = default;

  ACFInterfaceRef<IACFPropertyMapV1> mV1;
  ACFInterfaceRef<IACFPropertyMapV2> mV2;
  ACFInterfaceRef<IACFPropertyMapV3> mV3;
  ACFInterfaceRef<IACFDescriptionHost> mDescriptionHost;
  std::map<int32_t, const void*> mLocalPointers;
};
