#pragma once
// The standalone program's format wrapper: the plug-in's base in the program, where the VST2,
// VST3 and AAX wrappers stand in the plug-ins. It runs one 64-frame block for AppHost's audio
// callback with the MIDI and SysEx that arrived, sends MIDI out through the host's port,
// answers the transport bar's messages and names the current program file in the window title.
// It knows no graphics: the editor's side (the bar above the product's editor, kept in step with
// the transport) is IPluginAPPEditor, in the program's user interface (ui/).
//
// Threads: ProcessAppBlock on the audio thread; PushMidiInput and PushSysExInput on the MIDI
// thread (the one producer of the input queues, ProcessAppBlock their one consumer); the rest
// on the UI thread.

#include <cstdint>

#include "plugkit/IMidiMsg.h"
#include "plugkit/IPluginAPIBase.h"
#include "plugkit/IPluginProcessor.h"
#include "plugkit/PresetFileFailure.h"
#include "plugkit/SpscQueue.h"
#include "plugkit/StringBuf.h"

namespace plugkit {

class AppHost;

class IPluginAPP : public IPluginAPIBase, public IPluginProcessor
{
public:
  static constexpr int kTransportBarTag = 999;
  static constexpr size_t kMidiInputQueueSize = 32;
  static constexpr size_t kSysExInputQueueSize = 4;
  static constexpr const char* kUntitled = "untitled";
  static constexpr const char* kTitlePrefix = "KorvelGravelstomp";

  /** The messages the transport bar sends (tag, payload). Tempo, play and new project count
   * only from the bar (control tag 999) with exactly their payload: a double, one bool byte, one
   * byte. Load and save take a path of at most the data size. */
  enum ETransportMessage
  {
    kMsgTempo = 0,       // double, beats per minute
    kMsgRunning = 1,     // bool: play or stop
    kMsgLoadProgram = 2, // path
    kMsgSaveProgram = 3, // path
    kMsgNewProject = 4,  // one byte, 1
  };

  /** api is accepted for the products' common constructor form; this wrapper is always the
   * standalone kind. */
  IPluginAPP(const InstanceInfo& info, const PluginConfig& config, EPluginApi api = kAPIAPP);
  ~IPluginAPP() override;

  AppHost* GetAppHost() const { return mAppHost; }

  /** Audio thread: one 64-frame block (the MIDI and SysEx that came in, then ProcessBlock).
   * inputs or outputs may be null when there is no channel of that direction. */
  void ProcessAppBlock(double** inputs, double** outputs);

  /** MIDI thread: queue a message for the next block; false (dropped) when the queue is full. */
  bool PushMidiInput(const IMidiMsg& msg) { return mMidiInput.Push(msg); }
  bool PushSysExInput(const SysExRecord& record) { return mSysExInput.Push(record); }

  // --- Towards the "host"

  /** To the MIDI output port, when the plug-in declares MIDI output and a port object exists:
   * queued from any thread (lock-free), sent by the host's sending thread. False when dropped. */
  bool SendMidiMsg(const IMidiMsg& msg) override;
  bool SendSysExMsg(const ISysExMsg& msg) override;
  void SendSysExMsgFromUI(const ISysExMsg& msg) override;
  bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* data) override;
  /** Stores the size in the editor delegate; the window is not resized. False. */
  bool ResizeEditor(int viewWidth, int viewHeight) override;
  // The program has no host to tell of these.
  void NotifyHostPresetsChanged() override {}
  void BeginHostParamEdit(int) override {}
  void EndHostParamEdit(int) override {}
  void SendParamChangeToHost(int, double) override {}

  // --- The editor's side (UI thread)

  /** The title: "KorvelGravelstomp - " and the current file's name without folder and
   * extension (the stored path loses its extension), or "untitled". */
  void UpdateWindowTitle();
  const char* GetCurrentFile() const { return mCurrentFile.Get(); }
  /** The key handler of the editor: a released space bar toggles the transport. */
  bool HandleKey(int virtualKey, bool isUp);

protected:
  /** Whether a new project may replace the current state: asked of the user by the editor's
   * side; without an editor to ask, nothing is replaced. */
  virtual bool ConfirmNewProject();
  /** The current file becomes "untitled", and the title says so. */
  void StartUntitled();

private:
  void NewProject();
  /** Saves or loads the program file named by the message's bytes; the current file and the
   * title follow only a save or load that worked, a failure is told to the user. */
  void ProgramFileMessage(EPresetFileAction action, const char* data, int dataSize);
  void SetCurrentFile(const char* path, int maxLength);

  AppHost* mAppHost = nullptr;
  SpscQueue<IMidiMsg, kMidiInputQueueSize> mMidiInput;
  SpscQueue<SysExRecord, kSysExInputQueueSize> mSysExInput;
  StringBuf mCurrentFile{nullptr, 0, 128};
  SysExRecord mSysExScratch;
};

/** The window title for a current-file path (the stored path loses its extension in place). */
void MakeAppWindowTitle(StringBuf& currentFile, StringBuf& title);

} // namespace plugkit
