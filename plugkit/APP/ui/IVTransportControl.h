#pragma once

// The standalone program's transport bar across the top of the editor: a tempo box that is
// dragged or typed into, a play/stop button and a "new" button. It sends its actions to the
// plug-in as messages (tag 0 tempo as a double, tag 1 play/stop as one byte, tag 4 new project
// as one byte of 1); the program's sync timer writes the shown tempo and playing state back.

#include "graphics/controls/IControl.h"
#include "graphics/controls/IVectorBase.h"
#include "plugkit/APP/IPluginAPP.h"
#include "plugkit/APP/ITransportBar.h"

namespace plugkit {
namespace gui {

// The tag the bar is attached with (its height: IPluginAPPEditor::kTransportBarHeight).
constexpr int kTransportCtrlTag = IPluginAPP::kTransportBarTag;

// The message tags the bar sends (the standalone wrapper serves them).
constexpr int kTransportMsgTempo = IPluginAPP::kMsgTempo;
constexpr int kTransportMsgRunning = IPluginAPP::kMsgRunning;
constexpr int kTransportMsgNew = IPluginAPP::kMsgNewProject;

// The style the bar is made with: grey bar, white tempo box, black 20-point "Text" value text.
IVStyle TransportStyle();

class IVTransportControl : public IControl, public IVectorBase, public ITransportBar
{
public:
  IVTransportControl(const IRECT& bounds, const IVStyle& style);

  // The bar the standalone wrapper puts above the editor: (0, 0, width, height), transport style.
  static IControl* Make(float width, float height);

  double GetBarTempo() const override { return mTempo; }
  void SetBarTempo(double bpm) override { mTempo = bpm; }
  bool GetBarPlaying() const override { return mPlaying; }
  void SetBarPlaying(bool playing) override { mPlaying = playing; }

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  // A click in the tempo box (press and release without a drag) opens its text box.
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  // Leaving the bar leaves no button lit.
  void OnMouseOut() override;
  void OnTextEntryDone(const char* text, int valIdx) override;
  void Draw(IGui& g) override;

  // The tempo text: "%f" cut after the second decimal (truncated, not rounded).
  static void FormatTempo(double tempo, StringBuf& out);

  // Written by the program's sync timer, followed by SetDirty(false).
  double mTempo = 0.0;
  bool mPlaying = false;

  enum EHover
  {
    kHoverPlay = 0,
    kHoverNew,
    kHoverThird,
    kHoverFourth,
    kNumHover
  };
  bool mHover[kNumHover] = {};
  float mMouseDownX = -1.f;
  float mMouseDownY = -1.f;
  bool mDraggedTempo = false; // since the last press in the tempo box
  IRECT mTempoBox;
  IRECT mPlayButton;
  // Laid out and hover-tracked, neither drawn nor clickable: room for more buttons.
  IRECT mThirdButton;
  IRECT mFourthButton;
  IRECT mNewButton;

private:
  // The tag the bar is attached with, -1 when it has none.
  int OwnTag() const;
  void Send(int msgTag, int dataSize, const void* data);
  // Text sized to fit the rectangle, as the tempo and "new" texts are.
  IText FittedText(IGui& g, const char* str, const IRECT& r) const;
};

} // namespace gui
} // namespace plugkit
