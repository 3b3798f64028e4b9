/*
 * Wraps the host's parameter automation and transport interfaces, both taken from one host object,
 * behind the library's own interfaces. Each wrapper fills reference-counted interface holders once
 * in its constructor and keeps them until destruction. Every call is a plain forward that yields a
 * fixed error code when its interface is missing. Arguments, including opaque pointers, pass
 * through unexamined.
 */
#pragma once

// The host's parameter automation and transport, each behind the library's interface.

#include "aax-library/AAX_HostInterfaces.h"
#include "aax-library/AAX_IAutomationDelegate.h"
#include "aax-library/AAX_ITransport.h"

class AAX_VAutomationDelegate final : public AAX_IAutomationDelegate
{
public:
  explicit AAX_VAutomationDelegate(IACFUnknown* host);
  ~AAX_VAutomationDelegate() override;

  AAX_Result RegisterParameter(AAX_CParamID id) override;
  AAX_Result UnregisterParameter(AAX_CParamID id) override;
  AAX_Result RequestValueChange(AAX_CParamID id, double normalizedValue) const override;
  AAX_Result PostCurrentValue(AAX_CParamID id, double normalizedValue) const override;
  AAX_Result RequestTouch(AAX_CParamID id) override;
  AAX_Result RequestRelease(AAX_CParamID id) override;
  AAX_Result GetTouchState(AAX_CParamID id, bool* touched) override;

private:
  // Set once by the constructor and possibly empty; every method tests it before use.
  ACFInterfaceRef<IACFAutomationDelegate> mDelegate;
};

class AAX_VTransport final : public AAX_ITransport
{
public:
  explicit AAX_VTransport(IACFUnknown* host);
  ~AAX_VTransport();
  AAX_IMPLEMENT_BOUNDARY_DESTRUCTOR(AAX_VTransport)

  AAX_Result GetTempo(double* tempo) const override;
  AAX_Result GetMeter(int32_t* numerator, int32_t* denominator) const override;
  AAX_Result GetIsPlaying(bool* playing) const override;
  AAX_Result GetTickPosition(int64_t* ticks) const override;
  AAX_Result GetLoopRange(bool* looping, int64_t* loopStart, int64_t* loopEnd) const override;
  AAX_Result GetSamplePosition(int64_t* sampleLocation) const override;
  AAX_Result Operation7(void* a, void* b, void* c) const override;
  AAX_Result Operation8(void* a, void* b, void* c) const override;
  AAX_Result Operation9(void* a, void* b, void* c) const override;
  AAX_Result Operation10(void* a, void* b, void* c) const override;
  AAX_Result Operation11(void* a, void* b, void* c) const override;
  AAX_Result Operation12(void* a, void* b, void* c) const override;
  AAX_Result Operation13(void* a, void* b, void* c) const override;
  AAX_Result Operation14(void* a, void* b, void* c) const override;

private:
  // Backs the six named transport queries and Operation7 to Operation10.
  ACFInterfaceRef<IACFTransportV1> mV1;
  // Backs only Operation11 to Operation14; being empty makes those return AAX_ERROR_UNIMPLEMENTED.
  ACFInterfaceRef<IACFTransportV2> mV2;
};
