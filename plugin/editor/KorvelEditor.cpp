// The editor: layout, control actions, and the editor side of parameter changes and idle ticks.

#include "plugin/editor/KorvelEditor.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/IGui.h"
#include "graphics/controls/ControlActions.h"
#include "graphics/controls/ISVGControls.h"
#include "graphics/controls/ITextControls.h"
#include "graphics/controls/IVButtonControls.h"
#include "plugin/KorvelGravelstomp.h"
#include "plugin/controls/HCaptionControl.h"
#include "plugin/controls/HRICornerResizerControl.h"
#include "plugin/controls/HVMeter.h"

namespace korvel {

using namespace plugkit;
using namespace plugkit::gui;

namespace {

// All four components are zero. The caption and hidden-button styles and the link control use it
// for the parts they leave undrawn.
constexpr IColor kClear(0, 0, 0, 0);

// All three text styles use the font named "Text", which LayoutEditor loads from
// TitilliumWeb-Regular.ttf under that name; kBubbleText styles the value bubble.
const IText kBubbleText(16.f, IColor(255, 127, 127, 127), "Text", kAlignCenter, kVAlignMiddle, 0.f,
                        IColor(255, 255, 255, 255), IColor(255, 0, 0, 0));
const IText kCaptionText(18.f, IColor(255, 0, 0, 0), "Text", kAlignCenter, kVAlignMiddle, 0.f,
                         IColor(255, 255, 255, 255), IColor(255, 0, 0, 0));
const IText kButtonText(18.f, IColor(255, 93, 93, 93), "Text", kAlignCenter, kVAlignMiddle, 0.f,
                        IColor(255, 255, 255, 255), IColor(255, 0, 0, 0));

// Background, frame and foreground are all kClear, and neither frame nor shadow is drawn, so only
// the value text in kCaptionText appears over the artwork.
IVStyle CaptionStyle()
{
  IVStyle s = DEFAULT_STYLE;
  s.valueText = kCaptionText;
  s.colorSpec.SetColor(kBackground, kClear);
  s.colorSpec.SetColor(kFrame, kClear);
  s.colorSpec.SetColor(kForeground, kClear);
  s.drawShadows = false;
  s.drawFrame = false;
  return s;
}

// The default style with its foreground, kExtra1 and kExtra2 colours replaced and roundness 1.
IVStyle MeterStyle()
{
  IVStyle s = DEFAULT_STYLE;
  s.colorSpec.SetColor(kForeground, IColor(255, 20, 200, 20));
  s.colorSpec.SetColor(kExtra1, IColor(255, 200, 200, 20));
  s.colorSpec.SetColor(kExtra2, IColor(255, 200, 20, 20));
  return s.WithRoundness(1.f);
}

// Background, foreground, pressed and highlight are all kClear, with no frame or shadow. The About
// button therefore shows no face in any state and only takes clicks on its area.
IVStyle HiddenButtonStyle()
{
  IVStyle s = DEFAULT_STYLE;
  s.colorSpec.SetColor(kBackground, kClear);
  s.colorSpec.SetColor(kForeground, kClear);
  s.colorSpec.SetColor(kPressed, kClear);
  s.colorSpec.SetColor(kHighlight, kClear);
  s.drawFrame = false;
  s.drawShadows = false;
  return s;
}

// LOAD and SAVE share this style: a 2-pixel frame, roundness 0.2, and kButtonText for both the
// label and the value text.
IVStyle FileButtonStyle()
{
  IVStyle s = DEFAULT_STYLE;
  s.colorSpec.SetColor(kBackground, IColor(0, 255, 205, 67));
  s.colorSpec.SetColor(kForeground, IColor(255, 139, 139, 139));
  s.colorSpec.SetColor(kFrame, IColor(255, 93, 93, 93));
  s.colorSpec.SetColor(kPressed, IColor(255, 139, 139, 139));
  s.colorSpec.SetColor(kHighlight, IColor(0, 255, 205, 67));
  s.drawFrame = true;
  s.frameThickness = 2.f;
  s.drawShadows = false;
  s.labelText = kButtonText;
  s.valueText = kButtonText;
  return s.WithRoundness(0.2f);
}

// After its 100 ms the footswitch shows released again; the animation then ends, so the frame
// loop stops redrawing the button on every frame.
void FootswitchAnimation(IControl* control)
{
  if (control->AnimationProgress() < 1.0)
    return;
  control->SetValue(0.0);
  control->SetDirty(false);
  control->EndAnimation();
}

// The path after its last separator; "" for an empty path.
const char* FileNamePart(const char* path)
{
  // For example, "presets/dark\\lead.fxp" gives "lead.fxp". A path ending in a separator gives "",
  // because name then points at the terminator.
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\')
      name = p + 1;
  return name;
}

} // namespace

void KorvelGravelstomp::FootswitchAction(IControl* control)
{
  control->SetAnimation(FootswitchAnimation, 100);
  // The toggle reads the normalized value: exactly 0.0 becomes 1.0, and anything else, even 0.3,
  // becomes 0.0. The animation set just above only resets the button's shown value.
  const double enabled = GetParam(kParamPedalEnabled)->GetNormalized();
  control->GetDelegate()->SetParamValueFromUI(kParamPedalEnabled, enabled == 0.0 ? 1.0 : 0.0);
}

void KorvelGravelstomp::AboutAction(IControl* control)
{
  // A control with no UI shows no message box.
  if (IGui* ui = control->GetUI())
    ui->ShowMessageBox(kAboutText, kAboutNotice, kMB_OK, nullptr);
}

void KorvelGravelstomp::LoadAction(IControl* control)
{
  ClickSplashAction(control);
  IGui* ui = control->GetUI();
  if (!ui)
    return;
  // The menu is rebuilt on every click, so it lists the presets as NPresets and GetPresetName give
  // them now. Item 0 is the custom load, item 1 the separator, and presets start at index 2.
  mLoadMenu.Clear();
  mLoadMenu.AddItem("Load custom preset");
  mLoadMenu.AddSeparator();
  for (int i = 0; i < NPresets(); ++i)
    mLoadMenu.AddItem(GetPresetName(i));
  // Runs with the menu once a choice is made. A null menu carries no choice, and index 1 matches
  // neither branch.
  mLoadMenu.SetFunction([this, ui](IPopupMenu* menu) {
    if (!menu)
      return;
    const int k = menu->GetChosenItemIdx();
    if (k == 0)
    {
      StringBuf folder;
      // The prompt writes the chosen file into mLastPresetPath; the folder it fills is not used
      // afterwards.
      ui->PromptForFile(mLastPresetPath, folder, kFileOpen, "fxp");
      // The path with its terminator: the handler reads it as text.
      if (mLastPresetPath.GetLength() > 0)
        SendArbitraryMsgFromUI(kMsgTagLoadPresetFile, -1, mLastPresetPath.GetLength() + 1, mLastPresetPath.Get());
    }
    else if (k >= 2)
    {
      // Menu index k is preset slot k - 2, so the first preset (index 2) is slot 0. The slot is
      // sent as the raw 4 bytes of an int32_t.
      const int32_t slot = k - 2;
      SendArbitraryMsgFromUI(kMsgTagRestorePreset, -1, static_cast<int>(sizeof slot), &slot);
    }
  });
  ui->CreatePopupMenu(*control, mLoadMenu, control->GetRECT());
}

void KorvelGravelstomp::SaveAction(IControl* control)
{
  ClickSplashAction(control);
  IGui* ui = control->GetUI();
  if (!ui)
    return;
  // The dialog is offered the file-name part of the last path as its proposed name, with the last
  // path passed as its folder argument.
  StringBuf fileName(FileNamePart(mLastPresetPath.Get()));
  ui->PromptForFile(fileName, mLastPresetPath, kFileSave, "fxp");
  // An empty name means no file was chosen, so nothing is sent and mLastPresetPath is not
  // overwritten with it.
  if (fileName.GetLength() == 0)
    return;
  mLastPresetPath.Set(fileName.Get());
  // Length + 1 sends the terminator along, as loading does.
  SendArbitraryMsgFromUI(kMsgTagSavePresetFile, -1, mLastPresetPath.GetLength() + 1, mLastPresetPath.Get());
}

void KorvelGravelstomp::LayoutEditor(IGui* g)
{
  g->EnableMouseOver(true);

  // The background spans the product's fixed editor size, while the resizer below is placed from
  // the graphics' current width and height.
  g->AttachControl(
      new ISVGControl(IRECT(0, 0, kProductEditorWidth, kProductEditorHeight), g->LoadSVG("background.svg"), true));

  // The resizer keeps the editor's corner: it is no listed control, so a wrapper's bar above the
  // product does not move it.
  const float W = static_cast<float>(g->Width());
  const float H = static_cast<float>(g->Height());
  // An 18-by-18 square one pixel in from the bottom-right corner: for a width of 800 it spans x
  // 781 to 799.
  g->AttachCornerResizer(new HRICornerResizerControl(IRECT(W - 19.f, H - 19.f, W - 1.f, H - 1.f), 20.f,
                                                     IColor(10, 0, 0, 0), IColor(255, 0, 0, 0), IColor(255, 0, 0, 0)),
                         kScale, false);

  g->LoadFont("Text", "TitilliumWeb-Regular.ttf");
  g->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  g->AttachBubbleControl(kBubbleText);

  const ISVG ts9Knob = g->LoadSVG("TS9-knob.svg");
  const ISVG ts9Button = g->LoadSVG("TS9-button.svg");
  const ISVG ts9ButtonOff = g->LoadSVG("TS9-button-off.svg");
  const ISVG ts9Led = g->LoadSVG("TS9-led.svg");
  // Knobs with bubble true get BubbleAboveAction. The mixer gain knob passes false because a
  // caption beside it shows its value.
  auto knob = [g](const IRECT& r, const ISVG& svg, int param, bool bubble) {
    IControl* c = g->AttachControl(new ISVGKnobControl(r, svg, param));
    if (bubble)
      c->SetActionFunction(BubbleAboveAction);
    return c;
  };
  knob(IRECT(21, 36, 66, 81), ts9Knob, kParamPedalDrive, true);
  knob(IRECT(127, 36, 172, 81), ts9Knob, kParamPedalLevel, true);
  knob(IRECT(73, 92, 118, 137), ts9Knob, kParamPedalTone, true);
  IControl* led = g->AttachControl(new ISVGControl(IRECT(88, 18, 104, 34), ts9Led), kCtrlTagLED);
  // The LED starts hidden when the pedal value is below 0.5; OnIdle keeps it in step with the
  // pedal afterwards.
  if (GetParam(kParamPedalEnabled)->Value() < 0.5)
    led->Hide(true);
  // ts9Button and ts9ButtonOff are the footswitch's two images; a press toggles the pedal through
  // FootswitchAction.
  g->AttachControl(new ISVGButtonControl(
      IRECT(32, 231, 160, 313), [this](IControl* c) { FootswitchAction(c); }, ts9Button, ts9ButtonOff));

  const ISVG jc77Knob = g->LoadSVG("JC77-knob.svg");
  knob(IRECT(231, 41, 295, 105), jc77Knob, kParamAmpDistortion, true);
  knob(IRECT(346, 41, 410, 105), jc77Knob, kParamAmpVolume, true);
  knob(IRECT(463, 41, 527, 105), jc77Knob, kParamAmpReverb, true);
  knob(IRECT(231, 141, 295, 205), jc77Knob, kParamAmpBass, true);
  knob(IRECT(346, 141, 410, 205), jc77Knob, kParamAmpMiddle, true);
  knob(IRECT(463, 141, 527, 205), jc77Knob, kParamAmpTreble, true);
  knob(IRECT(231, 242, 295, 306), jc77Knob, kParamAmpHighTreble, true);

  const IVStyle captionStyle = CaptionStyle();
  // Captures g and captionStyle by reference, so it is only valid inside LayoutEditor, which is
  // the only place it is called.
  auto caption = [&](const IRECT& r, int param) {
    g->AttachControl(new HCaptionControl(r, param, kCaptionText, captionStyle, ""));
  };
  knob(IRECT(600, 40, 652, 92), g->LoadSVG("preamp-knob.svg"), kParamMixerGain, false);
  caption(IRECT(671, 54, 719, 76), kParamMixerGain);

  // Tagged so that OnIdle can find it. Its scale runs from -24 to 0 dB, with no scale marks and no
  // shading.
  g->AttachControl(new HVMeter(IRECT(738, 37, 767, 88), MeterStyle(), -24.f, 0.f, false, false), kCtrlTagMeter);

  const ISVG syncOff = g->LoadSVG("sync-button-off.svg");
  const ISVG syncOn = g->LoadSVG("sync-button-on.svg");
  g->AttachControl(new ISVGSwitchControl(IRECT(731, 130, 749, 148), {syncOff, syncOn}, kParamDelaySync));
  // The note and time captions share the same two rectangles, and OnParamChangeUI hides one of
  // each pair by the sync switch.
  caption(IRECT(629, 156, 677, 178), kParamDelayNoteLeft);
  caption(IRECT(629, 185, 677, 207), kParamDelayNoteRight);
  caption(IRECT(629, 156, 677, 178), kParamDelayTimeLeft);
  caption(IRECT(629, 185, 677, 207), kParamDelayTimeRight);
  caption(IRECT(731, 156, 779, 178), kParamDelayFeedback);
  caption(IRECT(731, 185, 779, 207), kParamDelayAmount);
  caption(IRECT(629, 272, 677, 294), kParamRoomSize);
  caption(IRECT(731, 272, 779, 294), kParamReverbAmount);

  // An invisible button over the bottom-left area; a click on it opens the about box.
  g->AttachControl(new IVButtonControl(
      IRECT(0, 338, 219, 396), [this](IControl* c) { AboutAction(c); }, "", HiddenButtonStyle(), false, false,
      kRectangle));
  // A link with no text over the area beside the About button; it leads to kDesignerURL.
  g->AttachControl(new IURLControl(IRECT(225, 347, 296, 392), "", kDesignerURL, DEFAULT_TEXT, kClear,
                                   IColor(255, 255, 255, 255), kClear));

  const IVStyle fileStyle = FileButtonStyle();
  g->AttachControl(new IVButtonControl(
      IRECT(600, 348, 680, 388), [this](IControl* c) { LoadAction(c); }, "LOAD", fileStyle, true, true, kRectangle));
  g->AttachControl(new IVButtonControl(
      IRECT(692, 348, 772, 388), [this](IControl* c) { SaveAction(c); }, "SAVE", fileStyle, true, true, kRectangle));
}

void KorvelGravelstomp::OnParamChangeUI(int paramIdx, EParamSource source)
{
  (void)source;
  IGui* ui = GetUI();
  // Only the delay sync switch changes what is shown; any other parameter returns here.
  if (!ui || paramIdx != kParamDelaySync)
    return;
  // Sync counts as on from 0.5 upward. On shows the note captions and hides the time captions, and
  // off does the reverse.
  const bool sync = GetParam(kParamDelaySync)->Value() >= 0.5;
  ui->ForMatchingControls(kParamDelayNoteLeft, [sync](IControl* c) { c->Hide(!sync); });
  ui->ForMatchingControls(kParamDelayNoteRight, [sync](IControl* c) { c->Hide(!sync); });
  ui->ForMatchingControls(kParamDelayTimeLeft, [sync](IControl* c) { c->Hide(sync); });
  ui->ForMatchingControls(kParamDelayTimeRight, [sync](IControl* c) { c->Hide(sync); });
}

// Pushes every parameter value when the editor opens, so the controls start from the current
// state.
void KorvelGravelstomp::OnEditorOpened() { PushAllParamValuesToUI(); }

void KorvelGravelstomp::OnIdle()
{
  IGui* ui = GetUI();
  if (!ui)
    return;
  if (IControl* led = ui->GetControlWithTag(kCtrlTagLED))
  {
    // Checked on every idle tick, so the LED follows the pedal whatever changed it.
    led->Hide(GetParam(kParamPedalEnabled)->Value() < 0.5);
    led->SetDirty(false);
  }
  // dynamic_cast gives null when the tagged control is missing or is no HVMeter, and the meter is
  // then skipped. mPeak is read with relaxed order because only its own latest value is needed.
  // The natural log times 8.6859 gives dB: a peak of 0.5 gives about -6.02, and a peak of 0 gives
  // minus infinity, which SetLevel clamps to the scale.
  if (auto* meter = dynamic_cast<HVMeter*>(ui->GetControlWithTag(kCtrlTagMeter)))
    meter->SetLevel(std::log(std::fabs(mPeak.load(std::memory_order_relaxed))) * 8.685889638065037);
}

} // namespace korvel
