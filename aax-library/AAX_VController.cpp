/*
 * Implements the controller wrapper. The constructor queries up to three controller versions and
 * two page-table controller versions from the host, and tries to obtain a component factory. Each
 * operation forwards to the version that carries it, returning AAX_ERROR_NULL_OBJECT when the
 * first version is missing and AAX_ERROR_UNIMPLEMENTED when a later one is. A page-table copy
 * creates a fresh table object through the factory, asks the host controller to fill it, and hands
 * back a new wrapper around it. The wrapper is not retained here.
 */
#include "aax-library/AAX_VController.h"

#include "aax-library/AAX_HostFactory.h"

AAX_VController::AAX_VController(IACFUnknown* host)
{
  AAX_QueryInto(host, IID_AAXControllerV1, mV1);
  AAX_QueryInto(host, IID_AAXControllerV2, mV2);
  AAX_QueryInto(host, IID_AAXControllerV3, mV3);
  AAX_QueryInto(host, IID_AAXPageTableControllerV1, mPageTableV1);
  AAX_QueryInto(host, IID_AAXPageTableControllerV2, mPageTableV2);
  if (host)
  {
    try
    {
      // This holder constructor signals failure by throwing ACFRESULT rather than leaving an empty
      // holder. The catch keeps construction going with mFactory empty.
      mFactory = ACFInterfaceRef<IACFComponentFactory>(IID_AAXComponentFactory, host);
    }
    catch (ACFRESULT)
    {
      // No factory: page-table copies go without a table.
    }
  }
}

// Releases in reverse order of acquisition, the factory first.
AAX_VController::~AAX_VController()
{
  mFactory.reset();
  mPageTableV2.reset();
  mPageTableV1.reset();
  mV3.reset();
  mV2.reset();
  mV1.reset();
}

// Missing first version means no controller at all, hence NULL_OBJECT; missing later versions give
// UNIMPLEMENTED so callers can fall back.
#define FIRST(call) return mV1 ? mV1->call : AAX_ERROR_NULL_OBJECT
#define SECOND(call) return mV2 ? mV2->call : AAX_ERROR_UNIMPLEMENTED
#define THIRD(call) return mV3 ? mV3->call : AAX_ERROR_UNIMPLEMENTED

AAX_Result AAX_VController::Operation1(void* a, void* b, void* c) { FIRST(Slot3(a, b, c)); }
AAX_Result AAX_VController::GetSampleRate(float* sampleRate) { FIRST(GetEffectSampleRate(sampleRate)); }
AAX_Result AAX_VController::GetInputStemFormat(uint32_t* stemFormat) { FIRST(GetEffectInputStemFormat(stemFormat)); }
AAX_Result AAX_VController::GetOutputStemFormat(uint32_t* stemFormat) { FIRST(GetEffectOutputStemFormat(stemFormat)); }
AAX_Result AAX_VController::Operation5(void* a, void* b, void* c) { FIRST(Slot7(a, b, c)); }
AAX_Result AAX_VController::Operation6(void* a, void* b, void* c) { FIRST(Slot8(a, b, c)); }
AAX_Result AAX_VController::Operation7(void* a, void* b, void* c) { FIRST(Slot9(a, b, c)); }
AAX_Result AAX_VController::SetSignalLatency(int32_t samples) { FIRST(SetSignalLatency(samples)); }
AAX_Result AAX_VController::Operation9(void* a, void* b, void* c) { FIRST(Slot11(a, b, c)); }
AAX_Result AAX_VController::PostPacket(AAX_CFieldIndex fieldIndex, const void* payload, uint32_t payloadSize)
{
  FIRST(PostPacket(fieldIndex, payload, payloadSize));
}
// Same host slot as Operation12, called with no payload: a null pointer and size zero.
AAX_Result AAX_VController::Operation11(void* a) { SECOND(Slot20(a, nullptr, 0)); }
AAX_Result AAX_VController::Operation12(void* a, const void* b, uint32_t c) { SECOND(Slot20(a, b, c)); }
AAX_Result AAX_VController::Operation13(void* a, void* b, void* c) { FIRST(Slot13(a, b, c)); }
AAX_Result AAX_VController::Operation14(void* a, void* b, void* c) { FIRST(Slot14(a, b, c)); }
AAX_Result AAX_VController::Operation15(void* a, void* b, void* c) { FIRST(Slot15(a, b, c)); }
// Slots 16 to 18 reach the host's slots 18, 16 and 17.
AAX_Result AAX_VController::Operation16(void* a, void* b, void* c) { FIRST(Slot18(a, b, c)); }
AAX_Result AAX_VController::Operation17(void* a, void* b, void* c) { FIRST(Slot16(a, b, c)); }
AAX_Result AAX_VController::Operation18(void* a, void* b, void* c) { FIRST(Slot17(a, b, c)); }
AAX_Result AAX_VController::Operation19(void* a, void* b, void* c) { FIRST(Slot19(a, b, c)); }
AAX_Result AAX_VController::Operation20(void* a, void* b, void* c) { SECOND(Slot21(a, b, c)); }
// Unlike the macro forms, this writes 0 to *out when the second version is missing, so a caller
// that ignores the result still reads a defined value; a null out is tolerated.
AAX_Result AAX_VController::Operation21(int64_t* out, void* b, void* c)
{
  if (!mV2)
  {
    if (out)
      *out = 0;
    return AAX_ERROR_UNIMPLEMENTED;
  }
  return mV2->Slot22(out, b, c);
}
AAX_Result AAX_VController::Operation22(void* a, void* b, void* c) { SECOND(Slot23(a, b, c)); }
AAX_Result AAX_VController::Operation23(void* a, void* b, void* c) { THIRD(Slot24(a, b, c)); }
AAX_Result AAX_VController::Operation24(void* a, void* b, void* c) { THIRD(Slot25(a, b, c)); }

#undef FIRST
#undef SECOND
#undef THIRD

// Returns nullptr in three cases: the needed page-table controller is absent, the host call
// returns nonzero, or no table object exists afterwards. Otherwise it returns a heap-allocated
// AAX_VPageTable.
template <class Call>
AAX_IPageTable* AAX_VController::CopyPageTable(bool available, Call call)
{
  if (!available)
    return nullptr;
  ACFInterfaceRef<IACFUnknown> table;
  // When creation yields nothing, as with an empty factory, the host call receives a null table
  // and the emptiness check below returns nullptr.
  AAX_CreateWithFactory(mFactory.get(), CID_AAXPageTable, IID_AAXPageTableV2, table);
  if (call(table.get()) != 0)
    return nullptr; // the holder releases the table
  // Checked after the host call so that a host failure is reported the same way whether or not a
  // table was created.
  if (!table)
    return nullptr;
  return new AAX_VPageTable(table.get()); // the wrapper keeps its own references
}

AAX_IPageTable* AAX_VController::CopyPageTableA(uint32_t a, uint32_t b, uint32_t c, int32_t d, int32_t e)
{
  // The lambda captures by reference; this is sound because CopyPageTable invokes it synchronously
  // before returning.
  return CopyPageTable(!mPageTableV1.isNull(),
                       [&](IACFUnknown* t) { return mPageTableV1->CopyTableForEffect(a, b, c, d, e, t); });
}

AAX_IPageTable* AAX_VController::CopyPageTableB(intptr_t a, intptr_t b, uint32_t c, int32_t d)
{
  return CopyPageTable(!mPageTableV1.isNull(),
                       [&](IACFUnknown* t) { return mPageTableV1->CopyTableOfLayoutForEffect(a, b, c, d, t); });
}

AAX_IPageTable* AAX_VController::CopyPageTableC(intptr_t a, uint32_t b, uint32_t c, int32_t d, int32_t e, int32_t f,
                                                int32_t g)
{
  // Forms C and D use the second page-table controller version; A and B use the first.
  return CopyPageTable(!mPageTableV2.isNull(), [&](IACFUnknown* t) {
    return mPageTableV2->CopyTableForEffectFromPath(a, b, c, d, e, f, g, t);
  });
}

AAX_IPageTable* AAX_VController::CopyPageTableD(void* a, void* b, void* c, void* d, void* e)
{
  return CopyPageTable(!mPageTableV2.isNull(),
                       [&](IACFUnknown* t) { return mPageTableV2->CopyTableOfLayoutFromPath(a, b, c, d, e, t); });
}
