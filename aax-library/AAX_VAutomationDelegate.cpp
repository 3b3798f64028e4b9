#include "aax-library/AAX_VAutomationDelegate.h"

#include "aax-library/AAX_HostFactory.h"

AAX_VAutomationDelegate::AAX_VAutomationDelegate(IACFUnknown* host)
{
  AAX_QueryInto(host, IID_AAXAutomationDelegate, mDelegate);
}

AAX_VAutomationDelegate::~AAX_VAutomationDelegate() = default;

AAX_Result AAX_VAutomationDelegate::RegisterParameter(AAX_CParamID id)
{
  return mDelegate ? mDelegate->RegisterParameter(id) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VAutomationDelegate::UnregisterParameter(AAX_CParamID id)
{
  return mDelegate ? mDelegate->UnregisterParameter(id) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VAutomationDelegate::PostSetValueRequest(AAX_CParamID id, double normalizedValue) const
{
  return mDelegate ? mDelegate->PostSetValueRequest(id, normalizedValue) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VAutomationDelegate::PostCurrentValue(AAX_CParamID id, double normalizedValue) const
{
  return mDelegate ? mDelegate->PostCurrentValue(id, normalizedValue) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VAutomationDelegate::PostTouchRequest(AAX_CParamID id)
{
  return mDelegate ? mDelegate->PostTouchRequest(id) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VAutomationDelegate::PostReleaseRequest(AAX_CParamID id)
{
  return mDelegate ? mDelegate->PostReleaseRequest(id) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VAutomationDelegate::GetTouchState(AAX_CParamID id, bool* touched)
{
  return mDelegate ? mDelegate->GetTouchState(id, touched) : AAX_ERROR_NULL_OBJECT;
}

AAX_VTransport::AAX_VTransport(IACFUnknown* host)
{
  AAX_QueryInto(host, IID_AAXTransportV1, mV1);
  AAX_QueryInto(host, IID_AAXTransportV2, mV2);
}

AAX_VTransport::~AAX_VTransport()
{
  mV2.reset();
  mV1.reset();
}

AAX_Result AAX_VTransport::GetCurrentTempo(double* tempo) const
{
  return mV1 ? mV1->GetCurrentTempo(tempo) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const
{
  return mV1 ? mV1->GetCurrentMeter(numerator, denominator) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::IsTransportPlaying(bool* playing) const
{
  return mV1 ? mV1->IsTransportPlaying(playing) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::GetCurrentTickPosition(int64_t* ticks) const
{
  return mV1 ? mV1->GetCurrentTickPosition(ticks) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::GetCurrentLoopPosition(bool* looping, int64_t* loopStart, int64_t* loopEnd) const
{
  return mV1 ? mV1->GetCurrentLoopPosition(looping, loopStart, loopEnd) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::GetCurrentNativeSampleLocation(int64_t* sampleLocation) const
{
  return mV1 ? mV1->GetCurrentNativeSampleLocation(sampleLocation) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::Operation7(void* a, void* b, void* c) const
{
  return mV1 ? mV1->Slot9(a, b, c) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::Operation8(void* a, void* b, void* c) const
{
  return mV1 ? mV1->Slot10(a, b, c) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::Operation9(void* a, void* b, void* c) const
{
  return mV1 ? mV1->Slot11(a, b, c) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::Operation10(void* a, void* b, void* c) const
{
  return mV1 ? mV1->Slot12(a, b, c) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::Operation11(void* a, void* b, void* c) const
{
  return mV2 ? mV2->Slot13(a, b, c) : AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result AAX_VTransport::Operation12(void* a, void* b, void* c) const
{
  return mV2 ? mV2->Slot14(a, b, c) : AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result AAX_VTransport::Operation13(void* a, void* b, void* c) const
{
  return mV2 ? mV2->Slot15(a, b, c) : AAX_ERROR_UNIMPLEMENTED;
}
AAX_Result AAX_VTransport::Operation14(void* a, void* b, void* c) const
{
  return mV2 ? mV2->Slot16(a, b, c) : AAX_ERROR_UNIMPLEMENTED;
}
