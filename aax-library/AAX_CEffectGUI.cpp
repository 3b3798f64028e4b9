/*
 * Drives one effect instance's editor for the host. Initialize wraps the host controller and
 * transport and fetches the parameters interface from the controller, then lets the editor prepare
 * its view. AttachViewContainer swaps in a wrapped view container, opens the view and pushes every
 * parameter to it. Uninitialize and the destructor let everything go: owned wrappers are deleted
 * and the parameters reference is released.
 */
#include "aax-library/AAX_CEffectGUI.h"

#include "aax-library/AAX_CString.h"
#include "aax-library/AAX_HostIds.h"

AAX_CEffectGUI::AAX_CEffectGUI() = default;

AAX_CEffectGUI::~AAX_CEffectGUI()
{
  // The concrete editor is already gone here, so its CloseView cannot run: a
  // container still attached is only dropped. Editors close their view in
  // their own destructor.
  delete mViewContainer;
  mViewContainer = nullptr;
  if (mEffectParameters)
    mEffectParameters->Release();
  mEffectParameters = nullptr;
  delete mController;
  AAX_DeleteBoundaryObject(mTransport);
}

ACFRESULT AAX_CEffectGUI::PrivateQueryInterface(const acfIID& iid, void** out)
{
  // Only the editor interface is answered here, adding a reference for the caller; every other id
  // goes to the base.
  if (out && IsEqualInterfaceId(iid, IID_IAAXEffectGUIV1))
  {
    AAX_IEffectGUI* self = this;
    *out = self;
    self->AddRef();
    return 0;
  }
  return CACFUnknown::PrivateQueryInterface(iid, out);
}

AAX_Result AAX_CEffectGUI::Initialize(IACFUnknown* controller)
{
  delete mController;
  // A wrapper is made even for a null controller, so GetController is non-null after any
  // Initialize; the error return then skips the rest.
  mController = new AAX_VController(controller);
  if (!controller)
    return AAX_ERROR_NOT_INITIALIZED;
  if (mEffectParameters)
    mEffectParameters->Release();
  mEffectParameters = nullptr;
  void* parameters = nullptr;
  // The reference handed back by QueryInterface is the one Uninitialize and the destructor
  // release.
  if (controller->QueryInterface(IID_IAAXEffectParametersV1, &parameters) == 0)
    mEffectParameters = static_cast<AAX_IEffectParameters*>(parameters);
  AAX_DeleteBoundaryObject(mTransport);
  mTransport = new AAX_VTransport(controller);
  // PrepareView runs only once controller, parameters and transport are all in place.
  PrepareView();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
  // Detaching here still runs the editor's CloseView, which the destructor can no longer do.
  if (mViewContainer)
    AttachViewContainer(nullptr);
  if (mEffectParameters)
    mEffectParameters->Release();
  mEffectParameters = nullptr;
  delete mController;
  mController = nullptr;
  AAX_DeleteBoundaryObject(mTransport);
  mTransport = nullptr;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::AttachViewContainer(IACFUnknown* viewContainer)
{
  if (!viewContainer)
  {
    CloseView();
    delete mViewContainer;
    mViewContainer = nullptr;
    return AAX_SUCCESS;
  }
  AAX_VViewContainer* previous = mViewContainer;
  // The new wrapper is installed before the old one is deleted, so mViewContainer never points at
  // a freed wrapper.
  mViewContainer = new AAX_VViewContainer(viewContainer);
  delete previous;
  OpenView();
  // Every parameter is reported once so that the newly opened view starts from the current values.
  NotifyEachParameter();
  return AAX_SUCCESS;
}

void AAX_CEffectGUI::NotifyEachParameter()
{
  if (!mEffectParameters)
    return;
  int32_t count = 0;
  // If the count cannot be read, no parameter is reported.
  if (mEffectParameters->CountParameters(&count) != AAX_SUCCESS)
    return;
  for (int32_t i = 0; i < count; ++i)
  {
    AAX_CString id;
    if (mEffectParameters->GetParameterIDAt(i, &id) == AAX_SUCCESS)
      OnParameterUpdated(id.Get());
  }
}

void* AAX_CEffectGUI::ContainerNativeView() { return mViewContainer ? mViewContainer->GetNativeView() : nullptr; }

int32_t AAX_CEffectGUI::ContainerKind() { return mViewContainer ? mViewContainer->GetViewType() : 0; }
