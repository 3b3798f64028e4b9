#pragma once
// The product's graphics factory: the platform graphics object of the build (the headless
// test platform in test builds). Never null.

namespace plugkit {
class IGuiEditorDelegate;
namespace gui {
class IGui;
}
} // namespace plugkit

namespace korvel {

plugkit::gui::IGui* MakeGraphics(plugkit::IGuiEditorDelegate& dlg, int width, int height, int fps, float scale);

// The product's name and version as the about box shows them, and its notice.
constexpr const char* kAboutText = "KGravelstomp 1.0.2";
constexpr const char* kAboutNotice = "Korvel Gravelstomp: overdrive, amplifier, delay and room. (c) Korvel";
constexpr const char* kDesignerURL = "https://korvel.example/gravelstomp";

} // namespace korvel
