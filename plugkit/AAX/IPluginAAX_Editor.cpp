// The AAX wrapper's side of the editor: the host's view container sizes the view and may take
// a click on a parameter control before the editor does.

#include "aax-library/AAX_VPageTable.h"
#include "plugkit/AAX/IPluginAAX.h"

namespace plugkit {

namespace {

// The view container's modifier bits a click adds to the host's own.
constexpr uint32_t kModShift = 1;
constexpr uint32_t kModAlt = 4;
constexpr uint32_t kModCtrl = 8;
constexpr uint32_t kModRight = 16;

} // namespace

bool IPluginAAX::ResizeEditor(int viewWidth, int viewHeight)
{
  if (!HasUI())
    return true;
  if (GetView() && mEditorViewContainer && (viewWidth != GetEditorWidth() || viewHeight != GetEditorHeight()))
  {
    AAX_Point size{static_cast<float>(viewHeight), static_cast<float>(viewWidth)};
    mEditorViewContainer->SetViewSize(size);
  }
  SetEditorSize(viewWidth, viewHeight);
  return true;
}

bool IPluginAAX::OfferParamClickToHost(int paramIdx, const HostClickMods& mods)
{
  const char* identifier = ParamIdentifier(paramIdx);
  if (!mEditorViewContainer || !identifier)
    return false;
  uint32_t modifiers = 0;
  mEditorViewContainer->QueryHostModifiers(&modifiers);
  if (mods.shift)
    modifiers |= kModShift;
  if (mods.alt)
    modifiers |= kModAlt;
  if (mods.ctrl)
    modifiers |= kModCtrl;
  if (mods.right)
    modifiers |= kModRight;
  return mEditorViewContainer->OfferParameterMouseDown(identifier, modifiers) == AAX_SUCCESS;
}

} // namespace plugkit
