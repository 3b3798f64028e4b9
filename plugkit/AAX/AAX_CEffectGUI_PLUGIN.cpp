#include "plugkit/AAX/AAX_CEffectGUI_PLUGIN.h"

#include "plugkit/AAX/IPluginAAX.h"
#include "plugkit/IEditorView.h"

namespace plugkit {

AAX_CEffectGUI_PLUGIN::~AAX_CEffectGUI_PLUGIN()
{
  // The base cannot close the view once this part is gone, so a view still open closes here.
  if (GetViewContainer())
    CloseView();
}

AAX_IEffectGUI* AAX_CEffectGUI_PLUGIN::Create()
{
  try
  {
    return new AAX_CEffectGUI_PLUGIN();
  }
  catch (...)
  {
    return nullptr; // nothing escapes to the host
  }
}

AAX_Result AAX_CEffectGUI_PLUGIN::Uninitialize()
{
  const AAX_Result result = AAX_CEffectGUI::Uninitialize();
  // The base released the effect object: it may be gone.
  mPlugin = nullptr;
  return result;
}

void AAX_CEffectGUI_PLUGIN::PrepareView() { mPlugin = dynamic_cast<IPluginAAX*>(GetEffectParameters()); }

void AAX_CEffectGUI_PLUGIN::OpenView()
{
  // Without the plug-in (the host's effect object is not ours) there is no editor to open.
  if (!mPlugin || !GetViewContainer())
    return;
  void* nativeView = GetViewContainer()->GetNativeView();
  if (!nativeView || !mPlugin->HasUI())
    return;
  mPlugin->OpenWindow(nativeView);
  if (mPlugin->GetView())
    mPlugin->SetEditorViewContainer(GetViewContainer());
}

void AAX_CEffectGUI_PLUGIN::CloseView()
{
  if (!mPlugin)
    return;
  mPlugin->SetEditorViewContainer(nullptr);
  mPlugin->CloseWindow();
}

AAX_Result AAX_CEffectGUI_PLUGIN::MeasureView(AAX_Point* size)
{
  if (mPlugin && mPlugin->HasUI() && size)
  {
    size->vert = static_cast<float>(mPlugin->GetEditorHeight());
    size->horz = static_cast<float>(mPlugin->GetEditorWidth());
  }
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI_PLUGIN::HighlightParameterControl(const char* parameterId, bool highlighted, int32_t colour)
{
  IEditorView* view = mPlugin ? mPlugin->GetView() : nullptr;
  if (!view)
    return AAX_ERROR_INVALID_PARAMETER_ID;
  // An identifier of no framework parameter (the master bypass's empty one) has no control:
  // passed on, its index -1 would mark every control bound to nothing.
  const int paramIdx = mPlugin->ParamIndexFromIdentifier(parameterId);
  if (paramIdx >= 0)
    view->SetParamHighlight(paramIdx, highlighted, colour);
  return AAX_SUCCESS;
}

} // namespace plugkit
