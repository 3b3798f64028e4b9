#pragma once

// What the graphics editor delegate needs of the graphics object it owns.
//
// The plug-in base carries the graphics editor delegate whether or not a build
// draws an editor, so the delegate cannot call into the graphics library
// directly: it talks to its graphics object through this interface, which the
// graphics object (gui::IGui) implements. A product that draws an editor
// creates its graphics object in code that sees both classes, so handing an
// IGui pointer to the delegate's creation function converts it there.

#include "plugkit/IKeyPress.h"
#include "plugkit/IMidiMsg.h"

namespace plugkit {

namespace gui {
class IGui;
} // namespace gui

class IEditorView
{
public:
  virtual ~IEditorView() = default;

  // The graphics object itself.
  virtual gui::IGui* AsGui() = 0;

  // Platform window of the editor (the platform layer makes it).
  virtual void* OpenWindow(void* parent) = 0;
  virtual void CloseWindow() = 0;
  virtual void GetMouseLocation(float& x, float& y) const = 0;

  // Size in logical pixels and draw scale.
  virtual int EditorWidth() const = 0;
  virtual int EditorHeight() const = 0;
  virtual float EditorDrawScale() const = 0;
  virtual void Resize(int width, int height, float scale, bool needsPlatformResize) = 0;
  virtual void SetScreenScale(float scale) = 0;

  // Keys in graphics coordinates; true when a control or the key handler used the key.
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key) = 0;
  virtual bool OnKeyUp(float x, float y, const IKeyPress& key) = 0;

  // Plug-in-to-editor traffic for the controls.
  // The control with the tag receives the value as its value 0.
  virtual void DeliverControlValue(int ctrlTag, double normalizedValue) = 0;
  // The control with the tag gets the message.
  virtual void DeliverControlMsg(int ctrlTag, int msgTag, int dataSize, const void* data) = 0;
  // Every ordinary control that wants MIDI gets the message.
  virtual void DeliverMidiMsg(const IMidiMsg& msg) = 0;
  // Every ordinary control value bound to the parameter receives the normalised value.
  virtual void DeliverParamValue(int paramIdx, double normalizedValue) = 0;
  // The host highlights (or no longer highlights) the controls of the parameter, in a colour
  // code (0 red, 1 blue, 2 green, 3 yellow; other codes keep the colour).
  virtual void SetParamHighlight(int paramIdx, bool highlighted, int colour) = 0;
  // Ends with the host every parameter edit the user's input began and did not end yet (a
  // control still held, by any touch): the editor is about to close and no release will come.
  virtual void EndOpenEdits() = 0;
};

} // namespace plugkit
