/*
 * Default behaviour of an editor delegate that holds a list of parameters. Most hooks do nothing
 * or answer false, for subclasses to override. Traffic sent to the UI is routed back into this
 * object: messages reach OnMessage, MIDI and SysEx reach the UI handlers, and a parameter value
 * reaches OnParamChangeUI with kEditorDelegate as its source. Opening the editor and restoring
 * state both push every parameter's normalized value to the UI.
 */
#include "plugkit/IEditorDelegate.h"

#include <algorithm>
#include <cmath>

#include "plugkit/Trace.h"

namespace plugkit {

IEditorDelegate::IEditorDelegate(int nParams)
{
  // One parameter per index; nParams of 0 or less creates none.
  for (int i = 0; i < nParams; ++i)
    mParams.Add(new IParam());
}

IEditorDelegate::~IEditorDelegate() { mParams.Empty(true); }

// The parent is ignored and no window is made; the only effect is the OnEditorOpened notification.
void* IEditorDelegate::OpenWindow(void* parent)
{
  (void)parent;
  OnEditorOpened();
  return nullptr;
}

void IEditorDelegate::CloseWindow() { OnEditorClosed(); }

void IEditorDelegate::OnParentWindowResize(int width, int height)
{
  (void)width;
  (void)height;
}

void IEditorDelegate::OnEditorOpened() { PushAllParamValuesToUI(); }

void IEditorDelegate::OnEditorClosed() {}

void IEditorDelegate::OnParamChange(int paramIdx) { (void)paramIdx; }

void IEditorDelegate::OnParamChange(int paramIdx, EParamSource source, int sampleOffset)
{
  (void)sampleOffset;
  // The sample offset is dropped, and the call goes on to the one-argument overload, so a subclass
  // that overrides only that overload still hears changes from every source.
  Trace("plugkit::IEditorDelegate::OnParamChange", __LINE__, "idx:%i src:%s\n", paramIdx, ParamSourceStr(source));
  OnParamChange(paramIdx);
}

void IEditorDelegate::OnParamChangeUI(int paramIdx, EParamSource source)
{
  (void)paramIdx;
  (void)source;
}

void IEditorDelegate::OnAllParamsChanged(EParamSource source)
{
  const int n = NParams();
  for (int i = 0; i < n; ++i)
  {
    // -1 stands in for a sample offset here, and each parameter gets both the processor-side and
    // the UI-side notification.
    OnParamChange(i, source, -1);
    OnParamChangeUI(i, source);
  }
}

void IEditorDelegate::OnMidiMsgUI(const IMidiMsg& msg) { (void)msg; }

void IEditorDelegate::OnSysExMsgUI(const ISysExMsg& msg) { (void)msg; }

bool IEditorDelegate::OnMessage(int msgTag, int ctrlTag, int dataSize, const void* data)
{
  (void)msgTag;
  (void)ctrlTag;
  (void)dataSize;
  (void)data;
  return false;
}

void IEditorDelegate::OnStateRestored() { PushAllParamValuesToUI(); }

bool IEditorDelegate::OnKeyDown(const IKeyPress& key)
{
  (void)key;
  return false;
}

bool IEditorDelegate::OnKeyUp(const IKeyPress& key)
{
  (void)key;
  return false;
}

void IEditorDelegate::SendControlValueToUI(int ctrlTag, double normalizedValue)
{
  (void)ctrlTag;
  (void)normalizedValue;
}

void IEditorDelegate::SendControlMsgToUI(int ctrlTag, int msgTag, int dataSize, const void* data)
{
  OnMessage(msgTag, ctrlTag, dataSize, data);
}

void IEditorDelegate::SendArbitraryMsgToUI(int msgTag, int dataSize, const void* data)
{
  // A control tag of -1 marks a message not aimed at any control.
  OnMessage(msgTag, -1, dataSize, data);
}

void IEditorDelegate::SendMidiMsgToUI(const IMidiMsg& msg) { OnMidiMsgUI(msg); }

void IEditorDelegate::SendSysExMsgToUI(const ISysExMsg& msg) { OnSysExMsgUI(msg); }

void IEditorDelegate::SendParameterValueToUI(int paramIdx, double value, bool normalized)
{
  (void)value;
  (void)normalized;
  // The value and the normalized flag are discarded, so a UI hook has to read the value from the
  // parameter itself.
  OnParamChangeUI(paramIdx, kEditorDelegate);
}

void IEditorDelegate::SendAllParamValuesToHost() {}

void IEditorDelegate::SetParamValueFromUI(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  // An index with no parameter is ignored and sends no UI notification.
  if (!param)
    return;
  // SetNormalized stores Constrain of the shape's value in one atomic
  // exchange and ignores a NaN.
  param->SetNormalized(normalizedValue);
  OnParamChangeUI(paramIdx, kUI);
}

bool IEditorDelegate::ResizeEditorFromUI(int viewWidth, int viewHeight, bool needsPlatformResize)
{
  (void)viewWidth;
  (void)viewHeight;
  (void)needsPlatformResize;
  return false;
}

void IEditorDelegate::SendMidiMsgFromUI(const IMidiMsg& msg) { (void)msg; }

void IEditorDelegate::SendSysExMsgFromUI(const ISysExMsg& msg) { (void)msg; }

void IEditorDelegate::SendArbitraryMsgFromUI(int msgTag, int ctrlTag, int dataSize, const void* data)
{
  (void)msgTag;
  (void)ctrlTag;
  (void)dataSize;
  (void)data;
}

void IEditorDelegate::QueueMidiMsgForProcessor(const IMidiMsg& msg) { (void)msg; }

void IEditorDelegate::QueueSysExMsgForProcessor(const ISysExMsg& msg) { (void)msg; }

bool IEditorDelegate::SerializeEditorState(IStateChunk& chunk) const
{
  (void)chunk;
  // With no editor state, saving counts as success. Reading returns startPos unchanged, consuming
  // no bytes, so the next reader starts where this one would have.
  return true;
}

int IEditorDelegate::UnserializeEditorState(const IStateChunk& chunk, int startPos)
{
  (void)chunk;
  return startPos;
}

void IEditorDelegate::SetScreenScale(float scale) { (void)scale; }

void IEditorDelegate::PushAllParamValuesToUI()
{
  const int n = NParams();
  for (int i = 0; i < n; ++i)
  {
    const IParam* param = GetParam(i);
    // GetParam needs no null check because i stays below NParams. The normalized value is clamped
    // to 0..1 before it goes to the UI.
    const double v = param->ToNormalized(param->Value());
    SendParameterValueToUI(i, std::clamp(v, 0.0, 1.0), true);
  }
}

} // namespace plugkit
