/*
 * Implements the automation and transport wrappers. Each constructor queries the host object for
 * interfaces, and each method then forwards its arguments unchanged to the held interface. When
 * the needed interface is empty, a method returns a fixed error instead of calling the host.
 * Automation calls and the first transport version report AAX_ERROR_NULL_OBJECT. The second
 * transport version reports AAX_ERROR_UNIMPLEMENTED, which separates a host that lacks only the
 * newer interface from one with no transport at all.
 */
#include "aax-library/AAX_VAutomationDelegate.h"

#include "aax-library/AAX_HostFactory.h"

AAX_VAutomationDelegate::AAX_VAutomationDelegate(IACFUnknown* host)
{
  // If the query leaves mDelegate empty, every method below returns AAX_ERROR_NULL_OBJECT without
  // touching its arguments.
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
AAX_Result AAX_VAutomationDelegate::RequestValueChange(AAX_CParamID id, double normalizedValue) const
{
  return mDelegate ? mDelegate->RequestValueChange(id, normalizedValue) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VAutomationDelegate::PostCurrentValue(AAX_CParamID id, double normalizedValue) const
{
  return mDelegate ? mDelegate->PostCurrentValue(id, normalizedValue) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VAutomationDelegate::RequestTouch(AAX_CParamID id)
{
  return mDelegate ? mDelegate->RequestTouch(id) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VAutomationDelegate::RequestRelease(AAX_CParamID id)
{
  return mDelegate ? mDelegate->RequestRelease(id) : AAX_ERROR_NULL_OBJECT;
}
// With no delegate, *touched is left unwritten, so callers must check the result before reading
// it.
AAX_Result AAX_VAutomationDelegate::GetTouchState(AAX_CParamID id, bool* touched)
{
  return mDelegate ? mDelegate->GetTouchState(id, touched) : AAX_ERROR_NULL_OBJECT;
}

AAX_VTransport::AAX_VTransport(IACFUnknown* host)
{
  AAX_QueryInto(host, IID_AAXTransportV1, mV1);
  // The two versions are queried independently, so either can be present without the other; only
  // Operation11 to Operation14 depend on mV2.
  AAX_QueryInto(host, IID_AAXTransportV2, mV2);
}

// Releases in the reverse order of acquisition, the newer version first.
AAX_VTransport::~AAX_VTransport()
{
  mV2.reset();
  mV1.reset();
}

AAX_Result AAX_VTransport::GetTempo(double* tempo) const { return mV1 ? mV1->GetTempo(tempo) : AAX_ERROR_NULL_OBJECT; }
AAX_Result AAX_VTransport::GetMeter(int32_t* numerator, int32_t* denominator) const
{
  return mV1 ? mV1->GetMeter(numerator, denominator) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::GetIsPlaying(bool* playing) const
{
  return mV1 ? mV1->GetIsPlaying(playing) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::GetTickPosition(int64_t* ticks) const
{
  return mV1 ? mV1->GetTickPosition(ticks) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::GetLoopRange(bool* looping, int64_t* loopStart, int64_t* loopEnd) const
{
  return mV1 ? mV1->GetLoopRange(looping, loopStart, loopEnd) : AAX_ERROR_NULL_OBJECT;
}
AAX_Result AAX_VTransport::GetSamplePosition(int64_t* sampleLocation) const
{
  return mV1 ? mV1->GetSamplePosition(sampleLocation) : AAX_ERROR_NULL_OBJECT;
}
// Operation7 to Operation10 reach the host's first-version slots 9 to 12, offset by two from the
// operation number.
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
// Operation11 to Operation14 reach the second version's slots 13 to 16 and report unimplemented
// rather than null when that version is absent.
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
