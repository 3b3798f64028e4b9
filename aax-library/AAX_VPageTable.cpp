/*
 * Wraps three host objects for the library: a page table, a view container and a property map.
 * Each wrapper queries every interface version it knows and sends each call to the version that
 * has it. When that version is absent the call returns an error code, or in a few cases a neutral
 * value. The property map is built by Create or Acquire. Without a third version, it keeps a small
 * local store of pointer properties, and it can screen stem-format values when no description host
 * is present.
 */
#include "aax-library/AAX_VPageTable.h"

#include <set>

#include "aax-library/AAX_HostFactory.h"

// --- page table

AAX_VPageTable::AAX_VPageTable(IACFUnknown* table)
{
  // Both versions are queried independently; either ref may stay empty.
  AAX_QueryInto(table, IID_AAXPageTableV1, mV1);
  AAX_QueryInto(table, IID_AAXPageTableV2, mV2);
}

AAX_VPageTable::~AAX_VPageTable()
{
  mV2.reset();
  mV1.reset();
}

// Library slot n maps to host slot n plus 2. For example, slot 4 calls Slot6, and slot 10 calls
// Slot12 on the second version.
AAX_Result AAX_VPageTable::Operation(int32_t slot, void* a, void* b, void* c)
{
  if (slot >= 1 && slot <= 9)
  {
    if (!mV1)
      return AAX_ERROR_UNIMPLEMENTED;
    IACFPageTableV1* t = mV1.get();
    switch (slot)
    {
      case 1: return t->Slot3(a, b, c);
      case 2: return t->Slot4(a, b, c);
      case 3: return t->Slot5(a, b, c);
      case 4: return t->Slot6(a, b, c);
      case 5: return t->Slot7(a, b, c);
      case 6: return t->Slot8(a, b, c);
      case 7: return t->Slot9(a, b, c);
      case 8: return t->Slot10(a, b, c);
      // Reached only for slot 9, since the range test admits 1 to 9.
      default: return t->Slot11(a, b, c);
    }
  }
  if (slot >= 10 && slot <= 17)
  {
    if (!mV2)
      return AAX_ERROR_UNIMPLEMENTED;
    IACFPageTableV2* t = mV2.get();
    switch (slot)
    {
      case 10: return t->Slot12(a, b, c);
      case 11: return t->Slot13(a, b, c);
      case 12: return t->Slot14(a, b, c);
      case 13: return t->Slot15(a, b, c);
      case 14: return t->Slot16(a, b, c);
      case 15: return t->Slot17(a, b, c);
      case 16: return t->Slot18(a, b, c);
      // Reached only for slot 17.
      default: return t->Slot19(a, b, c);
    }
  }
  // Any other slot, including 0 and negative values, ends here.
  return AAX_ERROR_UNIMPLEMENTED;
}

// --- view container

AAX_VViewContainer::AAX_VViewContainer(IACFUnknown* container)
{
  AAX_QueryInto(container, IID_AAXViewContainerV1, mV1);
  AAX_QueryInto(container, IID_AAXViewContainerV2, mV2);
}

AAX_VViewContainer::~AAX_VViewContainer()
{
  mV2.forget();
  mV1.forget();
}

// With no first version, GetViewType gives 0 and GetNativeView gives null rather than an error.
int32_t AAX_VViewContainer::GetViewType() { return mV1 ? mV1->GetType() : 0; }
void* AAX_VViewContainer::GetNativeView() { return mV1 ? mV1->GetPtr() : nullptr; }
AAX_Result AAX_VViewContainer::QueryHostModifiers(uint32_t* modifiers)
{
  return mV1 ? mV1->GetModifiers(modifiers) : AAX_ERROR_UNIMPLEMENTED;
}
// Unlike its neighbours, a missing first version counts as success here, so the caller goes on as
// if the size were set.
AAX_Result AAX_VViewContainer::SetViewSize(AAX_Point& size) { return mV1 ? mV1->SetViewSize(size) : AAX_SUCCESS; }
AAX_Result AAX_VViewContainer::OfferParameterMouseDown(const char* parameterId, uint32_t modifiers)
{
  return mV1 ? mV1->HandleParameterMouseDown(parameterId, modifiers) : AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result AAX_VViewContainer::Operation6(void* a, void* b, void* c)
{
  return mV1 ? mV1->Slot8(a, b, c) : AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result AAX_VViewContainer::Operation7(void* a, void* b, void* c)
{
  return mV1 ? mV1->Slot9(a, b, c) : AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result AAX_VViewContainer::Operation8(void* a, void* b, void* c)
{
  return mV2 ? mV2->Slot10(a, b, c) : AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result AAX_VViewContainer::Operation9(void* a, void* b, void* c)
{
  return mV2 ? mV2->Slot11(a, b, c) : AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result AAX_VViewContainer::Operation10(void* a, void* b, void* c)
{
  return mV2 ? mV2->Slot12(a, b, c) : AAX_ERROR_UNIMPLEMENTED;
}

// --- property map

namespace {

// The process-procedure pointer properties a map may keep itself.
const std::set<int32_t>& ProcessProcPropertyIDs()
{
  // Built once on first use. AddPointerProperty checks membership with count, so only these ids
  // can be stored locally.
  static const std::set<int32_t> ids = {36, 37, 38, 39, 40, 41, 42};
  return ids;
}

// These two values pass AcceptsValue even though their upper 16 bits exceed 12.
constexpr AAX_CPropertyValue kStemFormatNone = static_cast<AAX_CPropertyValue>(0xFF9C0000u);
constexpr AAX_CPropertyValue kStemFormatSpecial = static_cast<AAX_CPropertyValue>(0xFFFF0000u);

} // namespace

AAX_VPropertyMap* AAX_VPropertyMap::Create(IACFUnknown* host)
{
  // A null host yields null, and so does a failed factory query.
  if (!host)
    return nullptr;
  IACFComponentFactory* factoryPtr = nullptr;
  if (host->QueryInterface(IID_AAXComponentFactory, reinterpret_cast<void**>(&factoryPtr)) != 0)
    return nullptr;
  ACFInterfaceRef<IACFComponentFactory> factory;
  // attach rather than the pointer constructor, because a successful QueryInterface has already
  // added the reference, and a second AddRef would leak it.
  factory.attach(factoryPtr);
  AAX_VPropertyMap* map = new AAX_VPropertyMap;
  if (!factory)
    return map; // answered without a pointer: a map without interfaces
  AAX_CreateWithFactory(factory.get(), CID_AAXPropertyMap, IID_AAXPropertyMapV1, map->mV1);
  // The second and third versions are asked of the first only when it exists.
  if (map->mV1)
  {
    AAX_QueryInto(map->mV1.get(), IID_AAXPropertyMapV2, map->mV2);
    AAX_QueryInto(map->mV1.get(), IID_AAXPropertyMapV3, map->mV3);
  }
  // The first object in this order that yields a description host wins. The loop stops there, so
  // later entries are not asked.
  IACFUnknown* askers[] = {host, factory.get(), map->mV2.get(), map->mV3.get(), map->mV1.get()};
  for (IACFUnknown* asker : askers)
  {
    AAX_QueryInto(asker, IID_AAXDescriptionHost, map->mDescriptionHost);
    if (map->mDescriptionHost)
      break;
  }
  return map;
}

AAX_VPropertyMap* AAX_VPropertyMap::Acquire(IACFUnknown* hostMap)
{
  // Allocated with new and returned even if every query fails; the caller deletes it.
  AAX_VPropertyMap* map = new AAX_VPropertyMap;
  AAX_QueryInto(hostMap, IID_AAXPropertyMapV1, map->mV1);
  AAX_QueryInto(hostMap, IID_AAXPropertyMapV2, map->mV2);
  AAX_QueryInto(hostMap, IID_AAXPropertyMapV3, map->mV3);
  AAX_QueryInto(hostMap, IID_AAXDescriptionHost, map->mDescriptionHost);
  return map;
}

AAX_VPropertyMap::~AAX_VPropertyMap()
{
  mLocalPointers.clear();
  mDescriptionHost.reset();
  mV3.reset();
  mV2.reset();
  mV1.reset();
}

bool AAX_VPropertyMap::GetProperty(int32_t id, AAX_CPropertyValue* value) const
{
  return mV1 ? mV1->GetProperty(id, value) != 0 : false;
}

bool AAX_VPropertyMap::GetPointerProperty(int32_t id, const void** pointer) const
{
  // The host's third version takes precedence, and the local store is used only without it.
  if (mV3)
    return mV3->GetPointerProperty(id, pointer) != 0;
  // The null-pointer check applies only on the local path.
  if (!pointer)
    return false;
  auto it = mLocalPointers.find(id);
  if (it == mLocalPointers.end())
    return false;
  *pointer = it->second;
  return true;
}

bool AAX_VPropertyMap::AcceptsValue(int32_t id, AAX_CPropertyValue value) const
{
  // Only ids 51 and 52 are screened; with a description host every value passes.
  if (id != 51 && id != 52)
    return true;
  if (mDescriptionHost)
    return true;
  // Keeps the upper 16 bits. For example, 0x000C0000 gives 12 and passes, while 0x000D0000 gives
  // 13 and fails unless it equals one of the two constants.
  const uint32_t upper = static_cast<uint32_t>(value) >> 16;
  return upper <= 12 || value == kStemFormatSpecial || value == kStemFormatNone;
}

AAX_Result AAX_VPropertyMap::AddProperty(int32_t id, AAX_CPropertyValue value)
{
  if (!AcceptsValue(id, value))
    return AAX_ERROR_PROPERTY_UNDEFINED;
  return mV1 ? mV1->AddProperty(id, value) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VPropertyMap::AddPointerProperty(int32_t id, const void* pointer)
{
  if (mV3)
    return mV3->AddPointerProperty(id, pointer);
  // Without a third version, ids outside the process-procedure set are refused.
  if (!ProcessProcPropertyIDs().count(id))
    return AAX_ERROR_UNIMPLEMENTED;
  // A repeated id overwrites the earlier pointer.
  mLocalPointers[id] = pointer;
  return AAX_SUCCESS;
}

AAX_Result AAX_VPropertyMap::RemoveProperty(int32_t id)
{
  return mV1 ? mV1->RemoveProperty(id) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_VPropertyMap::Operation7(void* a, void* b, void* c)
{
  return mV2 ? mV2->Slot6(a, b, c) : AAX_ERROR_UNIMPLEMENTED;
}

// Any nonzero host answer counts as true; false without a second version.
bool AAX_VPropertyMap::Operation8(void* a, void* b, void* c) { return mV2 ? mV2->Slot7(a, b, c) != 0 : false; }

// Returns the newest version present, and null when none is.
IACFUnknown* AAX_VPropertyMap::GetHostInterface() const
{
  if (mV3)
    return mV3.get();
  if (mV2)
    return mV2.get();
  return mV1.get();
}
