#pragma once
// The host-facing base of every format wrapper. Fills the plug-in's identity and editor limits
// from the build configuration, identifies the host, owns the 20 ms idle timer that feeds the
// editor, owns the queues that carry parameter changes, MIDI and SysEx between the audio side
// and the user interface, and turns the editor's requests into host notifications. The
// host-facing operations do nothing here; each wrapper overrides them.
//
// Queues, one consumer thread each:
// - parameter changes for the editor: pushed where a wrapper applies a host's value (from any
//   host thread, several at once), popped by the idle tick;
// and one producer thread each:
// - MIDI and SysEx from the editor: pushed by the user-interface thread, popped by the audio
//   thread inside the wrapper's processing call;
// - MIDI and SysEx from the processor: pushed by the audio thread, popped by the idle tick.
// A push onto a full queue drops the new entry; for parameter changes the next tick then shows
// every parameter's value, since the dropped ones were the latest.

#include <atomic>
#include <cstdint>
#include <memory>

#include "plugkit/HeapBuf.h"
#include "plugkit/HostIds.h"
#include "plugkit/IMidiMsg.h"
#include "plugkit/IPluginBase.h"
#include "plugkit/MpscQueue.h"
#include "plugkit/PluginConfig.h"
#include "plugkit/SpscQueue.h"
#include "plugkit/StringBuf.h"
#include "plugkit/Timer.h"

namespace plugkit {

/** A parameter change on its way to the editor: the index and the real (not normalised) value. */
struct QueuedParamChange
{
  int32_t paramIdx = 0;
  double value = 0.0;
};

class IPluginAPIBase : public IPluginBase
{
public:
  static constexpr uint32_t kIdleTimerIntervalMs = 20;
  static constexpr size_t kParamChangeQueueSize = 512;
  static constexpr size_t kMidiQueueSize = 32;
  static constexpr size_t kSysExQueueSize = 4;

  IPluginAPIBase(const PluginConfig& config, EPluginApi api);
  ~IPluginAPIBase() override;

  /** Creates the idle timer (20 ms, bound to OnTimerTick), deleting any previous one. Each
   * wrapper calls it at the end of its constructor. */
  void StartIdleTimer();
  /** The same with a timer from the given factory (a test wrapper drives a manual one). */
  void StartIdleTimerWith(Timer::Factory factory);
  /** Stops and deletes the idle timer. A wrapper whose timer may fire on another thread calls
   * it first thing in its destructor, before its own parts go. */
  void StopIdleTimer();
  Timer* GetIdleTimer() const { return mTimer.get(); }
  /** Called by the format wrapper where it begins to destroy the plug-in, before any derived
   * destructor runs: the idle timer stops, so no tick reaches a plug-in whose own parts are
   * already gone. A plug-in class needs nothing of its own for this. */
  void BeginTeardown();

  /** The idle tick: with an editor configured, the queues from the audio side are drained into
   * the editor (parameters, MIDI, SysEx); then OnIdle, on every tick. */
  void OnTimerTick(Timer& timer);
  /** Whether the idle tick hands host changes to the editor. Not in the VST3 format: there the
   * host shows its changes to the editor through the controller (setParamNormalized). */
  bool TickDrainsParamChanges() const { return GetAPI() != kAPIVST3; }

  /** Records the host: its id from the name, its packed version; then ApplyHostSpecificSetup
   * and OnHostKnown. */
  void SetHost(const char* name, int version);

  /** Sets the parameter from a normalised value, tells the host, then OnParamChange with the
   * editor as source. Non-finite values are ignored. */
  void SetParameterValue(int paramIdx, double normalizedValue);

  /** The one road of a value a host sets (automation, a typed text, a host control): the
   * parameter takes it (normalised or real as `normalized` says), the editor will see the value
   * the parameter now holds at the next idle tick (where the tick shows host changes), and the
   * plug-in's handler runs on the calling thread with the host as source. Any host thread may
   * call it, several at once. Indices that are no parameter and values that are not finite
   * change nothing; false then. */
  bool SetParameterFromHost(int paramIdx, double value, bool normalized, int sampleOffset = -1);

  // --- Editor-delegate operations

  void SendAllParamValuesToHost() override;
  void BeginParamEditFromUI(int paramIdx) override;
  void SetParamValueFromUI(int paramIdx, double normalizedValue) override;
  void EndParamEditFromUI(int paramIdx) override;
  bool ResizeEditorFromUI(int viewWidth, int viewHeight, bool needsPlatformResize) override;
  void SendMidiMsgFromUI(const IMidiMsg& msg) override;
  void SendSysExMsgFromUI(const ISysExMsg& msg) override;
  void SendArbitraryMsgFromUI(int msgTag, int ctrlTag = -1, int dataSize = 0, const void* data = nullptr) override;
  void QueueMidiMsgForProcessor(const IMidiMsg& msg) override;
  /** Queues a copy of at most 512 bytes; the stored size is clamped to 0 .. 512. */
  void QueueSysExMsgForProcessor(const ISysExMsg& msg) override;

  // --- Virtual operations added here, in table order

  /** Whether data (dataSize bytes, consecutive native doubles from double index startIdx, the
   * layout of SerializeParams) holds the current parameter values: each compared in single
   * precision, equal when they differ by less than 1e-5. False when the data is too short or
   * the start is negative; true without parameters. */
  virtual bool StateMatches(const uint8_t* data, int dataSize, int startIdx) const;
  virtual bool OnAboutBoxRequested() { return false; }
  virtual bool OnHelpRequested() { return false; }
  /** The last step of SetHost. */
  virtual void OnHostKnown() {}
  /** Appends 0 .. count - 1 when count is below the number of parameters, else nothing. */
  virtual void AppendLeadingParamIndices(int count, TypedBuf<int>& indices) const;
  virtual bool IsZeroChannelTotal(int a, int b) const { return a + b == 0; }
  /** Empties name (when given) and returns false: the framework knows no note names. */
  virtual bool GetMidiNoteName(int noteNumber, char* name, int channel = 0);
  /** The open editor's graphics object; null while none is open (the graphics editor delegate
   * provides it). */
  virtual void* GetEditorView() { return nullptr; }
  /** Called on every idle tick; the product overrides it. */
  virtual void OnIdle() {}
  virtual void GetChannelColor(int& red, int& green, int& blue) const;
  virtual void GetChannelName(StringBuf& /*name*/) const {}
  virtual int GetChannelIndex() const { return 0; }
  virtual void GetChannelNamespace(StringBuf& /*name*/) const {}
  virtual int GetChannelNamespaceIndex() const { return 0; }
  /** Queues a change for the editor. A normalised value is first turned into the parameter's
   * constrained real value. Changes for indices that are no parameter, and values that are not
   * finite numbers, are dropped. A change the full queue drops makes the next tick bring every
   * control up to its parameter's value. Lock-free: any thread, the audio thread too. */
  virtual void QueueParamChangeForUI(int paramIdx, double value, bool normalized);
  /** Called by SetHost before OnHostKnown. */
  virtual void ApplyHostSpecificSetup() {}
  virtual bool ResizeEditor(int /*viewWidth*/, int /*viewHeight*/) { return false; }
  virtual void BeginHostParamEdit(int /*paramIdx*/) {}
  virtual void EndHostParamEdit(int /*paramIdx*/) {}
  virtual void SendParamChangeToHost(int /*paramIdx*/, double /*normalizedValue*/) {}

  // --- Audio side of the queues (the thread of the wrapper's processing call)

  bool PopMidiMsgForProcessor(IMidiMsg& msg) { return mMidiMsgsFromEditor.Pop(msg); }
  bool PopSysExMsgForProcessor(SysExRecord& record) { return mSysExDataFromEditor.Pop(record); }
  /** MIDI and SysEx from the processor to the editor; false (dropped) when the queue is full. */
  bool QueueMidiMsgForUI(const IMidiMsg& msg) { return mMidiMsgsFromProcessor.Push(msg); }
  bool QueueSysExMsgForUI(const ISysExMsg& msg) { return mSysExDataFromProcessor.Push(SysExRecord(msg)); }

protected:
  /** Hands the queues from the audio side to the editor until each is empty: parameter changes
   * (when asked; after a dropped one, then every parameter's value), then MIDI, then SysEx. */
  void DrainQueuesToUI(bool includeParamChanges);

  std::unique_ptr<Timer> mTimer;
  MpscQueue<QueuedParamChange, kParamChangeQueueSize> mParamChangeFromProcessor;
  /** Set by a push the full queue dropped; the next tick that drains it clears it. */
  std::atomic<bool> mParamChangesDropped{false};
  SpscQueue<IMidiMsg, kMidiQueueSize> mMidiMsgsFromEditor;
  SpscQueue<IMidiMsg, kMidiQueueSize> mMidiMsgsFromProcessor;
  SpscQueue<SysExRecord, kSysExQueueSize> mSysExDataFromEditor;
  SpscQueue<SysExRecord, kSysExQueueSize> mSysExDataFromProcessor;
  /** Where the idle tick lands SysEx for the editor; the message it passes points into it. */
  SysExRecord mSysExBuf;
};

} // namespace plugkit
