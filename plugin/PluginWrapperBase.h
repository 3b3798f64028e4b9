#pragma once
// The format wrapper the product derives from. Every deliverable compiles the same product
// sources; its build names the wrapper with one compile definition:
//   KORVEL_WRAPPER_TEST  the test wrapper that plays the host (tests, fuzzing, benchmarks)
//   KORVEL_WRAPPER_VST3  the VST3 wrapper (the KorvelGravelstomp.vst3 bundle)
//   KORVEL_WRAPPER_VST2  the VST2 wrapper (the KorvelGravelstomp.dll module)
//   KORVEL_WRAPPER_APP   the standalone program's wrapper (KorvelGravelstomp-app_x64.exe; one
//                        input, two outputs)
//   KORVEL_WRAPPER_AAX   the AAX wrapper (the KorvelGravelstomp.aaxplugin modules)
//
// kEditorTopBar is the height the wrapper adds above the product's editor (the standalone
// program's transport bar): the editor is that much taller and the product's layout sits below.

#include "plugkit/PluginConfig.h"

#if defined(KORVEL_WRAPPER_TEST)
#include "plugkit/testing/TestWrapper.h"
namespace korvel {
using PluginWrapperBase = plugkit::test::TestWrapper;
// The test wrapper stands in for a plug-in format; it reports itself as the standalone kind.
constexpr plugkit::EPluginApi kWrapperApi = plugkit::kAPIAPP;
constexpr const char* kChannelIOConfig = "1-1 1-2 2-2";
constexpr int kEditorTopBar = 0;
} // namespace korvel
#elif defined(KORVEL_WRAPPER_VST3)
#include "plugkit/VST3/IPluginVST3.h"
namespace korvel {
using PluginWrapperBase = plugkit::IPluginVST3;
constexpr plugkit::EPluginApi kWrapperApi = plugkit::kAPIVST3;
constexpr const char* kChannelIOConfig = "1-1 1-2 2-2";
constexpr int kEditorTopBar = 0;
} // namespace korvel
#elif defined(KORVEL_WRAPPER_VST2)
#include "plugkit/VST2/IPluginVST2.h"
namespace korvel {
using PluginWrapperBase = plugkit::IPluginVST2;
constexpr plugkit::EPluginApi kWrapperApi = plugkit::kAPIVST2;
constexpr const char* kChannelIOConfig = "1-1 1-2 2-2";
constexpr int kEditorTopBar = 0;
} // namespace korvel
#elif defined(KORVEL_WRAPPER_APP)
#include "plugkit/APP/ui/IPluginAPPEditor.h"
namespace korvel {
using PluginWrapperBase = plugkit::IPluginAPPEditor;
constexpr plugkit::EPluginApi kWrapperApi = plugkit::kAPIAPP;
// One input, two outputs: the program opens a mono input and a stereo output.
constexpr const char* kChannelIOConfig = "1-2";
constexpr int kEditorTopBar = plugkit::IPluginAPPEditor::kTransportBarHeight;
} // namespace korvel
#elif defined(KORVEL_WRAPPER_AAX)
#include "plugkit/AAX/IPluginAAX.h"
namespace korvel {
using PluginWrapperBase = plugkit::IPluginAAX;
constexpr plugkit::EPluginApi kWrapperApi = plugkit::kAPIAAX;
constexpr const char* kChannelIOConfig = "1-1 1-2 2-2";
constexpr int kEditorTopBar = 0;
} // namespace korvel
#else
#error "No format wrapper chosen: define KORVEL_WRAPPER_TEST (or another wrapper's switch)"
#endif
