#pragma once

// The root of every plug-in object and the only channel between the editor
// (user-interface side) and the plug-in (host and processing side). Owns the
// parameter list and the editor size with its limits; declares the virtual
// operations through which values, MIDI, SysEx and free-form messages travel
// in both directions. The defaults here are what a bare delegate does; the
// graphics delegate and the plug-in bases override them.

#include <cstdint>

#include "plugkit/IKeyPress.h"
#include "plugkit/IMidiMsg.h"
#include "plugkit/IParam.h"
#include "plugkit/PtrArray.h"

namespace plugkit {

class IStateChunk;

class IEditorDelegate
{
public:
  // Creates nParams parameters (none for 0 or less), each in its default state.
  explicit IEditorDelegate(int nParams);
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  // --- Virtual operations, in table order. Overrides keep the default
  // arguments of the message operations unchanged.

  virtual ~IEditorDelegate();

  virtual void* OpenWindow(void* parent);
  virtual void CloseWindow();
  virtual void OnParentWindowResize(int width, int height);
  virtual void OnEditorOpened();
  virtual void OnEditorClosed();
  // The product's per-parameter handler.
  virtual void OnParamChange(int paramIdx);
  // Trace, then OnParamChange(paramIdx).
  virtual void OnParamChange(int paramIdx, EParamSource source, int sampleOffset);
  virtual void OnParamChangeUI(int paramIdx, EParamSource source);
  virtual void OnAllParamsChanged(EParamSource source);
  virtual void OnMidiMsgUI(const IMidiMsg& msg);
  virtual void OnSysExMsgUI(const ISysExMsg& msg);
  virtual bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* data);
  virtual void OnStateRestored();
  virtual bool OnKeyDown(const IKeyPress& key);
  virtual bool OnKeyUp(const IKeyPress& key);
  virtual void SendControlValueToUI(int ctrlTag, double normalizedValue);
  virtual void SendControlMsgToUI(int ctrlTag, int msgTag, int dataSize = 0, const void* data = nullptr);
  virtual void SendArbitraryMsgToUI(int msgTag, int dataSize = 0, const void* data = nullptr);
  virtual void SendMidiMsgToUI(const IMidiMsg& msg);
  virtual void SendSysExMsgToUI(const ISysExMsg& msg);
  virtual void SendParameterValueToUI(int paramIdx, double value, bool normalized);
  virtual void SendAllParamValuesToHost();
  virtual void BeginParamEditFromUI(int paramIdx) = 0;
  // Stores Constrain of the shape's value for normalizedValue (a NaN is
  // ignored), then OnParamChangeUI(paramIdx, kUI).
  virtual void SetParamValueFromUI(int paramIdx, double normalizedValue);
  virtual void EndParamEditFromUI(int paramIdx) = 0;
  virtual bool ResizeEditorFromUI(int viewWidth, int viewHeight, bool needsPlatformResize);
  virtual void SendMidiMsgFromUI(const IMidiMsg& msg);
  virtual void SendSysExMsgFromUI(const ISysExMsg& msg);
  virtual void SendArbitraryMsgFromUI(int msgTag, int ctrlTag = -1, int dataSize = 0, const void* data = nullptr);
  virtual void QueueMidiMsgForProcessor(const IMidiMsg& msg);
  virtual void QueueSysExMsgForProcessor(const ISysExMsg& msg);
  virtual bool SerializeEditorState(IStateChunk& chunk) const;
  virtual int UnserializeEditorState(const IStateChunk& chunk, int startPos);
  virtual void SetScreenScale(float scale);

  // --- Non-virtual

  int NParams() const { return mParams.GetSize(); }
  // Null outside 0 .. NParams() - 1.
  IParam* GetParam(int paramIdx) const { return mParams.Get(paramIdx); }

  // For every parameter in ascending order: SendParameterValueToUI(i, its
  // normalised value clamped to 0..1, true).
  void PushAllParamValuesToUI();

  int GetEditorWidth() const { return mEditorWidth; }
  int GetEditorHeight() const { return mEditorHeight; }
  void SetEditorSize(int width, int height)
  {
    mEditorWidth = width;
    mEditorHeight = height;
  }
  int GetMinWidth() const { return mMinWidth; }
  int GetMaxWidth() const { return mMaxWidth; }
  int GetMinHeight() const { return mMinHeight; }
  int GetMaxHeight() const { return mMaxHeight; }
  void SetSizeConstraints(int minWidth, int maxWidth, int minHeight, int maxHeight)
  {
    mMinWidth = minWidth;
    mMaxWidth = maxWidth;
    mMinHeight = minHeight;
    mMaxHeight = maxHeight;
  }

protected:
  PtrArray<IParam> mParams{4096};
  int32_t mEditorWidth = 0;
  int32_t mEditorHeight = 0;
  int32_t mMinWidth = 10;
  int32_t mMaxWidth = 100000;
  int32_t mMinHeight = 10;
  int32_t mMaxHeight = 100000;
};

} // namespace plugkit
