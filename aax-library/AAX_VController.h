/*
 * Declares the controller interface an effect uses to reach its host instance, and the wrapper
 * that implements it over host interfaces. The interface mixes named calls with numbered
 * operations that take opaque pointers, plus four ways to copy a page table. The wrapper holds one
 * reference-counted holder per host interface version and a component factory, all filled by its
 * constructor. It shares one private helper among the page-table copies. Every method can be
 * called in any order; each reports failure through its result or a null pointer.
 */
#pragma once

// The host instance an effect runs in: sample rate, stem formats, latency,
// packets and page-table copies.

#include "aax-library/AAX_HostInterfaces.h"
#include "aax-library/AAX_VPageTable.h"

class AAX_IController
{
public:
  virtual ~AAX_IController() = default;
  // Numbered operations take opaque pointers that pass unchanged to a host slot; their meaning is
  // defined by the host interface.
  virtual AAX_Result Operation1(void* a, void* b, void* c) = 0;
  virtual AAX_Result GetSampleRate(float* sampleRate) = 0;
  virtual AAX_Result GetInputStemFormat(uint32_t* stemFormat) = 0;
  virtual AAX_Result GetOutputStemFormat(uint32_t* stemFormat) = 0;
  virtual AAX_Result Operation5(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation6(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation7(void* a, void* b, void* c) = 0;
  // Latency is given as a whole number of samples and forwarded as is.
  virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
  virtual AAX_Result Operation9(void* a, void* b, void* c) = 0;
  // The payload pointer and byte count go to the host unchanged; this wrapper does not copy or
  // check them.
  virtual AAX_Result PostPacket(AAX_CFieldIndex fieldIndex, const void* payload, uint32_t payloadSize) = 0;
  virtual AAX_Result Operation11(void* a) = 0;
  virtual AAX_Result Operation12(void* a, const void* b, uint32_t c) = 0;
  virtual AAX_Result Operation13(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation14(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation15(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation16(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation17(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation18(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation19(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation20(void* a, void* b, void* c) = 0;
  // When unsupported, the wrapper writes 0 through out, if out is non-null, before returning an
  // error.
  virtual AAX_Result Operation21(int64_t* out, void* b, void* c) = 0;
  virtual AAX_Result Operation22(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation23(void* a, void* b, void* c) = 0;
  virtual AAX_Result Operation24(void* a, void* b, void* c) = 0;
  // The four copy methods return nullptr on any failure, otherwise a newly allocated page table
  // the controller does not keep.
  virtual AAX_IPageTable* CopyPageTableA(uint32_t a, uint32_t b, uint32_t c, int32_t d, int32_t e) = 0;
  virtual AAX_IPageTable* CopyPageTableB(intptr_t a, intptr_t b, uint32_t c, int32_t d) = 0;
  virtual AAX_IPageTable* CopyPageTableC(intptr_t a, uint32_t b, uint32_t c, int32_t d, int32_t e, int32_t f,
                                         int32_t g) = 0;
  virtual AAX_IPageTable* CopyPageTableD(void* a, void* b, void* c, void* d, void* e) = 0;
};

class AAX_VController final : public AAX_IController
{
public:
  explicit AAX_VController(IACFUnknown* host);
  ~AAX_VController() override;

  AAX_Result Operation1(void* a, void* b, void* c) override;
  AAX_Result GetSampleRate(float* sampleRate) override;
  AAX_Result GetInputStemFormat(uint32_t* stemFormat) override;
  AAX_Result GetOutputStemFormat(uint32_t* stemFormat) override;
  AAX_Result Operation5(void* a, void* b, void* c) override;
  AAX_Result Operation6(void* a, void* b, void* c) override;
  AAX_Result Operation7(void* a, void* b, void* c) override;
  AAX_Result SetSignalLatency(int32_t samples) override;
  AAX_Result Operation9(void* a, void* b, void* c) override;
  AAX_Result PostPacket(AAX_CFieldIndex fieldIndex, const void* payload, uint32_t payloadSize) override;
  AAX_Result Operation11(void* a) override;
  AAX_Result Operation12(void* a, const void* b, uint32_t c) override;
  AAX_Result Operation13(void* a, void* b, void* c) override;
  AAX_Result Operation14(void* a, void* b, void* c) override;
  AAX_Result Operation15(void* a, void* b, void* c) override;
  AAX_Result Operation16(void* a, void* b, void* c) override;
  AAX_Result Operation17(void* a, void* b, void* c) override;
  AAX_Result Operation18(void* a, void* b, void* c) override;
  AAX_Result Operation19(void* a, void* b, void* c) override;
  AAX_Result Operation20(void* a, void* b, void* c) override;
  AAX_Result Operation21(int64_t* out, void* b, void* c) override;
  AAX_Result Operation22(void* a, void* b, void* c) override;
  AAX_Result Operation23(void* a, void* b, void* c) override;
  AAX_Result Operation24(void* a, void* b, void* c) override;
  AAX_IPageTable* CopyPageTableA(uint32_t a, uint32_t b, uint32_t c, int32_t d, int32_t e) override;
  AAX_IPageTable* CopyPageTableB(intptr_t a, intptr_t b, uint32_t c, int32_t d) override;
  AAX_IPageTable* CopyPageTableC(intptr_t a, uint32_t b, uint32_t c, int32_t d, int32_t e, int32_t f,
                                 int32_t g) override;
  AAX_IPageTable* CopyPageTableD(void* a, void* b, void* c, void* d, void* e) override;

private:
  // Shared by the four copy methods; available selects the page-table controller version and call
  // performs the host's fill on the new table.
  template <class Call>
  AAX_IPageTable* CopyPageTable(bool available, Call call);

  // Required by most operations; being empty gives AAX_ERROR_NULL_OBJECT.
  ACFInterfaceRef<IACFControllerV1> mV1;
  // Backs Operation11, Operation12, Operation20, Operation21 and Operation22.
  ACFInterfaceRef<IACFControllerV2> mV2;
  // Backs Operation23 and Operation24 only.
  ACFInterfaceRef<IACFControllerV3> mV3;
  // Used by CopyPageTableA and CopyPageTableB.
  ACFInterfaceRef<IACFPageTableControllerV1> mPageTableV1;
  // Used by CopyPageTableC and CopyPageTableD.
  ACFInterfaceRef<IACFPageTableControllerV2> mPageTableV2;
  // Empty if the host offered no factory, in which case page-table copies yield nullptr.
  ACFInterfaceRef<IACFComponentFactory> mFactory;
};
