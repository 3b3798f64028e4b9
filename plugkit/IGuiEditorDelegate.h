#pragma once

// The editor delegate of a plug-in whose editor the graphics core draws. It
// owns the editor's graphics object while the editor is open, creates it
// through a function the product supplies, has the product lay out the
// controls through a second function, remembers the editor's size and draw
// scale between openings (and saves them as editor state), and routes the
// plug-in-to-editor traffic into the graphics object and its controls.
//
// The graphics object is reached through IEditorView only, so the plug-in base
// links without the graphics library.

#include <cstdint>
#include <functional>
#include <memory>

#include "plugkit/HostEditorHooks.h"
#include "plugkit/IEditorDelegate.h"
#include "plugkit/IEditorView.h"

namespace plugkit {

class IGuiEditorDelegate : public IEditorDelegate
{
public:
  // Creates the graphics object; an IGui pointer converts to IEditorView where the
  // product assigns the function.
  using MakeGraphicsFunc = std::function<IEditorView*()>;
  using LayoutFunc = std::function<void(gui::IGui*)>;

  explicit IGuiEditorDelegate(int nParams);
  ~IGuiEditorDelegate() override;

  // The graphics object, null while the editor is closed.
  gui::IGui* GetUI() const { return mGraphics ? mGraphics->AsGui() : nullptr; }
  IEditorView* GetView() const { return mGraphics.get(); }

  void* OpenWindow(void* parent) override;
  void CloseWindow() override;
  bool OnKeyDown(const IKeyPress& key) override;
  bool OnKeyUp(const IKeyPress& key) override;
  void SendControlValueToUI(int ctrlTag, double normalizedValue) override;
  void SendControlMsgToUI(int ctrlTag, int msgTag, int dataSize = 0, const void* data = nullptr) override;
  void SendMidiMsgToUI(const IMidiMsg& msg) override;
  void SendParameterValueToUI(int paramIdx, double value, bool normalized) override;
  bool SerializeEditorState(IStateChunk& chunk) const override;
  int UnserializeEditorState(const IStateChunk& chunk, int startPos) override;
  void SetScreenScale(float scale) override;

  // The new graphics object made by mMakeGraphicsFunc; null when it is empty.
  virtual IEditorView* CreateGraphics();
  // Calls mLayoutFunc with the graphics object when it is set.
  virtual void LayoutUI(gui::IGui* pGraphics);

  // --- What a host format adds to the editor. The graphics object calls these; a format wrapper
  // that needs them overrides them, the others keep these defaults.

  // A mouse-down on a control of paramIdx is offered to the host before the editor takes it
  // (hosts may take such a click for automation). True when the host took it: the editor then
  // drops the click.
  virtual bool OfferParamClickToHost(int paramIdx, const HostClickMods& mods);
  // A right click on a control of paramIdx: the host's menu for the parameter, with the
  // control's own items (items, nItems) added, at (x, y) in the window's device pixels. A chosen
  // control item comes back through onChoice with its index, possibly after this returns. True
  // when this format hands parameter menus to the host (even when the host shows none); false
  // leaves the right click to the editor's own context menu.
  virtual bool OpenHostParamMenu(int paramIdx, const HostMenuItem* items, int nItems, float x, float y,
                                 std::function<void(int)> onChoice);
  // Whether the platform reads modifier keys as they are at the moment of a mouse event rather
  // than as the window's message queue recorded them (a host that eats key messages leaves the
  // recorded state stale).
  virtual bool ReadsLiveModifierKeys() const { return false; }

  // The remembered size and draw scale (all zero until an editor closed or
  // editor state was restored).
  int GetLastWidth() const { return mLastWidth; }
  int GetLastHeight() const { return mLastHeight; }
  float GetLastScale() const { return mLastScale; }

protected:
  MakeGraphicsFunc mMakeGraphicsFunc;
  LayoutFunc mLayoutFunc;

private:
  bool RememberedSizeIsSet() const { return mLastWidth != 0 && mLastHeight != 0 && mLastScale != 0.f; }

  std::unique_ptr<IEditorView> mGraphics;
  int32_t mLastWidth = 0;
  int32_t mLastHeight = 0;
  float mLastScale = 0.f;
  bool mClosing = false;
};

} // namespace plugkit
