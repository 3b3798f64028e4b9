/*
 * Declares the editor interface the host calls and a base class that implements it on top of
 * CACFUnknown. The reserved entries answer with fixed results and the view itself is left to
 * subclasses. The base owns wrappers for the controller, transport and view container plus a
 * counted reference to the parameters interface, and subclasses reach them through the getters.
 */
#pragma once

// The object the host talks to about one effect instance's editor. Concrete
// editors supply PrepareView, OpenView and CloseView.

#include "aax-library/AAX_HostInterfaces.h"
#include "aax-library/AAX_IEffectParameters.h"
#include "aax-library/AAX_VAutomationDelegate.h"
#include "aax-library/AAX_VController.h"
#include "aax-library/AAX_VPageTable.h"
#include "aax-library/ACFUnknown.h"

// The host calls through this table of entries, so their order and signatures, reserved entries
// included, have to stay as declared.
class AAX_IACFEffectGUI : public IACFUnknown
{
public:
  virtual AAX_Result Initialize(IACFUnknown* controller) = 0;
  virtual AAX_Result Uninitialize() = 0;
  virtual AAX_Result ReservedSlot5(void* a, void* b, void* c) = 0;
  virtual AAX_Result AttachViewContainer(IACFUnknown* viewContainer) = 0;
  virtual AAX_Result MeasureView(AAX_Point* size) = 0;
  virtual AAX_Result ReservedSlot8(void* a, void* b, void* c) = 0;
  virtual AAX_Result ReservedSlot9(void* a, void* b, void* c) = 0;
  virtual AAX_Result OnParameterUpdated(const char* parameterId) = 0;
  virtual AAX_Result ReservedSlot11(void* a, void* b, void* c) = 0;
  virtual AAX_Result HighlightParameterControl(const char* parameterId, bool highlighted, int32_t colour) = 0;
};

class AAX_IEffectGUI : public AAX_IACFEffectGUI
{};

// The first base supplies the entries the host calls; CACFUnknown supplies reference counting and
// interface lookup.
class AAX_CEffectGUI : public AAX_IEffectGUI, public CACFUnknown
{
public:
  AAX_CEffectGUI();
  ~AAX_CEffectGUI() override;

  ACF_DECLARE_STANDARD_UNKNOWN()
  ACFRESULT PrivateQueryInterface(const acfIID& iid, void** out) override;

  AAX_Result Initialize(IACFUnknown* controller) override;
  AAX_Result Uninitialize() override;
  AAX_Result ReservedSlot5(void*, void*, void*) override { return AAX_SUCCESS; }
  AAX_Result AttachViewContainer(IACFUnknown* viewContainer) override;
  AAX_Result MeasureView(AAX_Point*) override { return AAX_SUCCESS; }
  AAX_Result ReservedSlot8(void*, void*, void*) override { return AAX_SUCCESS; }
  AAX_Result ReservedSlot9(void*, void*, void*) override { return AAX_SUCCESS; }
  AAX_Result OnParameterUpdated(const char*) override { return AAX_SUCCESS; }
  // Unlike the other reserved entries, this one reports AAX_ERROR_NULL_OBJECT.
  AAX_Result ReservedSlot11(void*, void*, void*) override { return AAX_ERROR_NULL_OBJECT; }
  AAX_Result HighlightParameterControl(const char*, bool, int32_t) override { return AAX_SUCCESS; }

  // Called at the end of an Initialize that received a controller.
  virtual void PrepareView() = 0;
  // Called after each new container is attached, just before NotifyEachParameter.
  virtual void OpenView() = 0;
  // Called when a null container is attached, which Uninitialize does for any open container.
  virtual void CloseView() = 0;
  virtual void NotifyEachParameter();

  // The returned pointers stay owned here and go stale after Uninitialize or the next Initialize.
  AAX_IController* GetController() { return mController; }
  AAX_IEffectParameters* GetEffectParameters() { return mEffectParameters; }
  AAX_VViewContainer* GetViewContainer() { return mViewContainer; }
  AAX_ITransport* GetTransport() { return mTransport; }
  void* ContainerNativeView();
  int32_t ContainerKind();

private:
  AAX_VController* mController = nullptr;
  AAX_IEffectParameters* mEffectParameters = nullptr;
  AAX_VViewContainer* mViewContainer = nullptr;
  AAX_VTransport* mTransport = nullptr;
};
