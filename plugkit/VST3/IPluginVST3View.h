#pragma once
// The editor view a VST3 host asks the edit controller for: it opens the plug-in's editor in
// the host's window, reports the editor's size and limits, hands keys and the content scale to
// the editor, and carries the editor's own resize requests to the host's plug frame.

#include "plugkit/IKeyPress.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "public.sdk/source/common/pluginview.h"

namespace plugkit {

class IPluginVST3;

/** The Windows virtual key for a VST3 key code; first is the first byte of the key's text
 * (0 when it has none), looked up in the keyboard layout for codes 0 and 57. */
int TranslateVST3KeyCode(int keyCode, char first);
/** The key press for a host key event: character (0 for none), VST3 key code, modifier bits. */
IKeyPress MakeVST3KeyPress(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers);

class IPluginVST3View : public Steinberg::CPluginView, public Steinberg::IPlugViewContentScaleSupport
{
public:
  /** Holds a reference on the owner for its whole life. */
  explicit IPluginVST3View(IPluginVST3& owner);
  ~IPluginVST3View() override;

  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API removed() SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API onWheel(float /*distance*/) SMTG_OVERRIDE { return Steinberg::kResultFalse; }
  Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                          Steinberg::int16 modifiers) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                        Steinberg::int16 modifiers) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool /*state*/) SMTG_OVERRIDE { return Steinberg::kResultFalse; }
  Steinberg::tresult PLUGIN_API canResize() SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) SMTG_OVERRIDE;

  Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) SMTG_OVERRIDE;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
  REFCOUNT_METHODS(CPluginView)

  Steinberg::IPlugFrame* GetPlugFrame() const { return plugFrame; }

private:
  IPluginVST3& mOwner;
};

} // namespace plugkit
