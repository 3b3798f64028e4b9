#pragma once

// The AAX host's editor object for one plug-in instance: binds the library's GUI object to the
// IPluginAAX it belongs to and, through the framework's editor delegate, opens the product's
// graphics inside the host's native view. All operations run on the host's user-interface
// thread.

#include "aax-library/AAX_CEffectGUI.h"

namespace plugkit {

class IPluginAAX;

class AAX_CEffectGUI_PLUGIN final : public AAX_CEffectGUI
{
public:
  AAX_CEffectGUI_PLUGIN() = default;
  ~AAX_CEffectGUI_PLUGIN() override;

  /** Procedure 1 of the description: a new editor object as the host's GUI interface; null
   * when it cannot be made. */
  static AAX_IEffectGUI* Create();

  AAX_Result Uninitialize() override;
  AAX_Result MeasureView(AAX_Point* size) override;
  AAX_Result HighlightParameterControl(const char* parameterId, bool highlighted, int32_t colour) override;
  void PrepareView() override;
  void OpenView() override;
  void CloseView() override;

  IPluginAAX* GetPlugin() const { return mPlugin; }

private:
  IPluginAAX* mPlugin = nullptr;
};

} // namespace plugkit
