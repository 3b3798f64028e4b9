/*
 * Keeps the graphics object alive only between OpenWindow and CloseWindow, creating it through
 * CreateGraphics and destroying it on close after saving its width, height and draw scale. That
 * remembered size is applied to the next graphics object and written as editor state, and state
 * read back goes to the live object when one is open, otherwise into the remembered size. Traffic
 * to the editor is forwarded to the graphics object when it exists and dropped otherwise, while
 * the UI-side handlers still run.
 */
#include "plugkit/IGuiEditorDelegate.h"

#include <algorithm>
#include <cmath>

#include "plugkit/IStateChunk.h"

namespace plugkit {

IGuiEditorDelegate::IGuiEditorDelegate(int nParams) : IEditorDelegate(nParams) {}

IGuiEditorDelegate::~IGuiEditorDelegate()
{
  // The graphics object goes before the functions that may have made it.
  mGraphics.reset();
  mLayoutFunc = nullptr;
  mMakeGraphicsFunc = nullptr;
}

IEditorView* IGuiEditorDelegate::CreateGraphics() { return mMakeGraphicsFunc ? mMakeGraphicsFunc() : nullptr; }

void IGuiEditorDelegate::LayoutUI(gui::IGui* pGraphics)
{
  if (mLayoutFunc)
    mLayoutFunc(pGraphics);
}

bool IGuiEditorDelegate::OfferParamClickToHost(int paramIdx, const HostClickMods& mods)
{
  (void)paramIdx;
  (void)mods;
  return false;
}

bool IGuiEditorDelegate::OpenHostParamMenu(int paramIdx, const HostMenuItem* items, int nItems, float x, float y,
                                           std::function<void(int)> onChoice)
{
  (void)paramIdx;
  (void)items;
  (void)nItems;
  (void)x;
  (void)y;
  (void)onChoice;
  return false;
}

void* IGuiEditorDelegate::OpenWindow(void* parent)
{
  // An existing graphics object is reused, so a second OpenWindow without CloseWindow opens the
  // same object again.
  if (!mGraphics)
  {
    mGraphics.reset(CreateGraphics());
    // The remembered size is applied only when width, height and scale are all non-zero, so a
    // fresh delegate keeps the graphics object's own size.
    if (mGraphics && RememberedSizeIsSet())
      mGraphics->Resize(mLastWidth, mLastHeight, mLastScale, true);
  }
  return mGraphics ? mGraphics->OpenWindow(parent) : nullptr;
}

void IGuiEditorDelegate::CloseWindow()
{
  // The platform window's destruction may call back in here.
  if (mClosing)
    return;
  mClosing = true;
  // The editor-closed handler runs while the graphics object still exists.
  OnEditorClosed();
  if (mGraphics)
  {
    // Read before the object is destroyed, so the next OpenWindow and SerializeEditorState see the
    // size the user left.
    mLastWidth = mGraphics->EditorWidth();
    mLastHeight = mGraphics->EditorHeight();
    mLastScale = mGraphics->EditorDrawScale();
    // Also when a control's own handler closes the editor mid-press: the host hears the end of
    // every edit the editor began, once.
    mGraphics->EndOpenEdits();
    mGraphics->CloseWindow();
    mGraphics.reset();
  }
  mClosing = false;
}

bool IGuiEditorDelegate::OnKeyDown(const IKeyPress& key)
{
  if (!mGraphics)
    return false;
  float x = 0.f, y = 0.f;
  // Keys are delivered at the current mouse location in graphics coordinates.
  mGraphics->GetMouseLocation(x, y);
  return mGraphics->OnKeyDown(x, y, key);
}

bool IGuiEditorDelegate::OnKeyUp(const IKeyPress& key)
{
  if (!mGraphics)
    return false;
  float x = 0.f, y = 0.f;
  mGraphics->GetMouseLocation(x, y);
  return mGraphics->OnKeyUp(x, y, key);
}

void IGuiEditorDelegate::SendControlValueToUI(int ctrlTag, double normalizedValue)
{
  if (mGraphics)
    mGraphics->DeliverControlValue(ctrlTag, normalizedValue);
}

void IGuiEditorDelegate::SendControlMsgToUI(int ctrlTag, int msgTag, int dataSize, const void* data)
{
  if (mGraphics)
    mGraphics->DeliverControlMsg(ctrlTag, msgTag, dataSize, data);
}

void IGuiEditorDelegate::SendMidiMsgToUI(const IMidiMsg& msg)
{
  if (mGraphics)
    mGraphics->DeliverMidiMsg(msg);
  // The UI-side handler runs even while the editor is closed.
  OnMidiMsgUI(msg);
}

void IGuiEditorDelegate::SendParameterValueToUI(int paramIdx, double value, bool normalized)
{
  if (mGraphics)
  {
    if (!normalized)
    {
      const IParam* param = GetParam(paramIdx);
      // A plain value is normalised and clamped to 0..1; an index with no parameter delivers 0.
      value = param ? std::clamp(param->ToNormalized(value), 0.0, 1.0) : 0.0;
    }
    mGraphics->DeliverParamValue(paramIdx, value);
  }
  // Runs whether or not the editor is open.
  OnParamChangeUI(paramIdx, kEditorDelegate);
}

bool IGuiEditorDelegate::SerializeEditorState(IStateChunk& chunk) const
{
  int32_t width = mLastWidth;
  int32_t height = mLastHeight;
  float scale = mLastScale;
  // An open editor's live size wins over the remembered one.
  if (mGraphics)
  {
    width = mGraphics->EditorWidth();
    height = mGraphics->EditorHeight();
    scale = mGraphics->EditorDrawScale();
  }
  const int before = chunk.Size();
  chunk.Put(width);
  chunk.Put(height);
  chunk.Put(scale);
  // Two 32-bit integers and a float make 12 bytes; any other growth means a Put failed.
  return chunk.Size() == before + 12;
}

int IGuiEditorDelegate::UnserializeEditorState(const IStateChunk& chunk, int startPos)
{
  int32_t width = 0;
  int32_t height = 0;
  float scale = 0.f;
  int pos = chunk.Get(&width, startPos);
  // A field that fails to read becomes zero.
  if (pos < 0)
    width = 0;
  pos = chunk.Get(&height, pos);
  if (pos < 0)
    height = 0;
  pos = chunk.Get(&scale, pos);
  if (pos < 0)
    scale = 0.f;
  // A scale that is not a number would pass every later clamp: such state changes nothing.
  if (!std::isfinite(scale))
    return pos;
  if (!mGraphics)
  {
    mLastWidth = width;
    mLastHeight = height;
    mLastScale = scale;
  }
  else if (width != 0 && height != 0 && scale != 0.f)
  {
    mGraphics->Resize(width, height, scale, true);
  }
  return pos;
}

void IGuiEditorDelegate::SetScreenScale(float scale)
{
  if (mGraphics)
    mGraphics->SetScreenScale(scale);
}

} // namespace plugkit
