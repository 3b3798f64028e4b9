#pragma once
// The standalone program's host: it owns the plug-in, the audio-device object, the MIDI input
// and output objects and three copies of the device settings (working: what the file and the
// Preferences dialog edit; backup: taken when the dialog opens, restored by Cancel; active: the
// settings of the stream that runs). Towards the plug-in it plays a plug-in host: it feeds
// audio in 64-frame blocks, MIDI and transport, and receives the plug-in's MIDI output.
//
// Threads: everything runs on the UI thread except OnAudioBuffer (the audio library's callback
// thread), OnMidiInput (the MIDI library's input thread) and the MIDI output's sending thread
// (MidiOutSender; every thread only queues what the plug-in sends). They meet only through atomics:
// the transport requests (TransportHandoff), the fade flags, the clock-master flag, the MIDI
// input-ignored flag and the external start/stop the MIDI thread records for the UI thread's
// sync timer (the MIDI thread never touches the editor). The plug-in's MIDI and SysEx input
// queues have the MIDI thread as their one producer and the audio thread as their one consumer.
//
// Device buffers whose size is not a multiple of 64 frames pass through a FIFO (BlockFeeder),
// so the plug-in always processes 64-frame blocks with the transport advanced by 64 each; such
// streams are 64 frames late. Multiples of 64 are processed in place, without delay.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugkit/APP/AppSettings.h"
#include "plugkit/APP/AudioBackend.h"
#include "plugkit/APP/BlockFeeder.h"
#include "plugkit/APP/MidiBackend.h"
#include "plugkit/APP/MidiOutSender.h"
#include "plugkit/APP/TransportHandoff.h"
#include "plugkit/PluginConfig.h"
#include "plugkit/StringBuf.h"

namespace plugkit {

class IPluginAPP;

/** Where the host gets its device objects from. */
struct AppBackends
{
  AudioBackendFactory mMakeAudio;
  MidiInFactory mMakeMidiIn;
  MidiOutFactory mMakeMidiOut;
  /** Held while the MIDI output's sending thread runs. */
  TimerPeriodHooks mMidiTimer;
  /** The audio library's version, written first by every device scan; none when empty. */
  std::string mAudioLibraryVersion;
  /** How the UI thread waits while the audio thread plays a fade-out; a plain sleep when empty.
   * Tests count the waits, or pace them by their device. */
  std::function<void(int milliseconds)> mWait;
};

/** RtAudio (DirectSound; ASIO only where compiled in), RtMidi (WinMM) and the multimedia timer's
 * finest period in the Windows build; no devices at all in native builds. */
AppBackends DefaultAppBackends();

class AppHost final : private IBlockSink
{
public:
  /** Creates the plug-in (under the creation lock) from the record that points to this host. */
  using PluginFactory = std::function<IPluginAPP*(const InstanceInfo& info)>;
  /** Shows an error box; owner is the main window, or null before it exists. */
  using ErrorBoxFunc = std::function<void(void* owner, const char* text, const char* caption)>;

  static constexpr int kBlockSize = BlockFeeder::kBlockSize;
  static constexpr uint32_t kDriverDirectSound = 0;
  static constexpr uint32_t kDriverASIO = 1;
  static constexpr int kMidiClocksPerQuarter = 24;
  static constexpr int kMaxSysExSize = 512;
  /** CloseStream waits this long at most for the callback to play the fade-out. */
  static constexpr int kFadeOutWaitMs = 1000;
  /** A device plays from two buffer halves, and one that is stopped while the host no longer
   * answers (an ASIO driver until its stop takes effect) plays again what they hold: after the
   * fade-out the callback writes this many silent buffers before the stream is stopped. */
  static constexpr int kSilentBuffersBeforeStop = 2;
  /** When the device itself asked for a new stream it may have stopped calling back until it
   * gets one: the wait for the fade-out is then bounded by this many of its buffer periods (and
   * at least kDeviceAskedMinWaitMs, below which a scheduler's tick makes no difference). A
   * device still calling back needs one period for each buffer the stop waits on: the buffer in
   * flight (processed before the fade was asked), the fade, and the silent ones; one more
   * leaves room for its thread and ours being scheduled late. */
  static constexpr int kDeviceAskedFadeOutPeriods = 1 + 1 + kSilentBuffersBeforeStop + 1;
  static constexpr int kDeviceAskedMinWaitMs = 10;
  static constexpr const char* kProductName = "KorvelGravelstomp";
  static constexpr const char* kSettingsFileName = "settings.ini";
  static constexpr const char* kSkippedDevice = "Generic Low Latency ASIO Driver";
  static constexpr const char* kSoundcardError = "Please check your soundcard settings in Preferences";

  enum EMidiDirection
  {
    kMidiInput = 0,
    kMidiOutput = 1
  };

  /** What the MIDI thread last recorded for the transport bar, taken by the UI thread. */
  enum EExternalTransport : int
  {
    kExternalNone = 0,
    kExternalStarted, // the bar is disabled
    kExternalStopped  // the bar is enabled again
  };

  explicit AppHost(const PluginFactory& makePlugin, AppBackends backends = DefaultAppBackends());
  /** Stops audio (fade-out, stop, close) and MIDI, then deletes everything, the plug-in last. */
  ~AppHost() override;
  AppHost(const AppHost&) = delete;
  AppHost& operator=(const AppHost&) = delete;

  /** Host identity, settings, audio object and device scan, MIDI objects and ports, parameter
   * reset and activation. Always true. */
  bool Initialise();

  // --- The process's one host (owned; replaced and destroyed by the next Install)

  static void Install(std::unique_ptr<AppHost> host);
  static AppHost* Get();
  /** Destroys the installed host, if any. */
  static void Destroy();

  // --- Settings

  /** The folder that holds "settings.ini" (UTF-8, with or without a trailing separator).
   * Without one, LoadSettings takes the user's local application-data folder + the product. */
  void SetSettingsFolder(const char* folder);
  /** Finds or creates the folder, reads the file when it exists, writes it whole. Always true. */
  bool LoadSettings();
  /** Writes all 13 keys of the working settings. */
  void SaveSettings();
  const char* GetSettingsPath() const { return mSettingsPath.Get(); }
  AppSettings& GetSettings() { return mSettings; }
  AppSettings& GetBackupSettings() { return mBackupSettings; }
  AppSettings& GetActiveSettings() { return mActiveSettings; }

  // --- Audio devices (UI thread)

  /** Closes a running stream, replaces the audio object for the working driver type. True when
   * an object exists (false for ASIO in a build without it: every device list is then empty). */
  bool CreateAudioApi();
  /** Rebuilds the device-name list, the input and output index lists and the defaults. */
  void ScanAudioDevices();
  /** Index of the first device named exactly so; -1 when none (or no name). */
  int FindDeviceIndex(const char* name) const;
  /** Resolves the working device names (falling back to the defaults, and saving the file when
   * it did), reports a device it cannot resolve, and opens the stream. */
  bool SwitchAudioDevices();
  /** Closes any stream, then opens and starts one; prepares the plug-in (64-frame blocks, the
   * rate, reset) and the transport. False on a device error. */
  bool OpenStream(int inputDevice, int outputDevice, uint32_t sampleRate, uint32_t bufferFrames);
  /** Fades out and stops a running stream (waiting at most kFadeOutWaitMs for the callback to
   * play the fade and kSilentBuffersBeforeStop silent buffers, then stopping anyway), then
   * closes it. */
  void CloseStream();
  /** Takes the device's request to make its stream again (a driver's reset or rate change,
   * left by the driver's thread) and serves it: closes the stream and opens it on the same
   * devices with the active settings' rate and buffer size, keeping the tempo; the device may
   * give another size (an ASIO driver its new preferred one), which then becomes the settings'
   * size where they can hold it. A stream that does not open again is reported as for any
   * failed open. True when there was a request to serve. Called by the UI thread's timer.
   * While the driver's settings window is open (OpenDriverControlPanel has not returned) the
   * request stays pending: it is served by the first call after the window returned. */
  bool ServiceDeviceRequests();
  /** Whether a stream runs (false without an audio object). */
  bool IsStreamRunning() const;
  /** Opens the ASIO driver's own settings window: only with driver type 1 and its stream
   * running (a driver is loaded only then). False when nothing was opened. The window may run a
   * message loop of its own on this thread until the user closes it; the driver must outlive
   * it, so nothing here closes the stream meanwhile (see ServiceDeviceRequests); the program
   * defers a close of its main window until it has returned. */
  bool OpenDriverControlPanel();
  /** Whether the driver's settings window is open (OpenDriverControlPanel has not returned). */
  bool IsDriverControlPanelOpen() const { return mInDriverControlPanel; }
  /** The stream callback (audio thread); userData is the host. Always 0. */
  static int OnAudioBuffer(void* outputBuffer, void* inputBuffer, unsigned int nFrames, double streamTime,
                           unsigned int status, void* userData);

  IAudioBackend* GetAudio() const { return mAudio.get(); }
  const std::vector<std::string>& GetDeviceNames() const { return mDeviceNames; }
  const std::vector<int>& GetInputDeviceIndices() const { return mInputDevices; }
  const std::vector<int>& GetOutputDeviceIndices() const { return mOutputDevices; }
  int GetDefaultInputDevice() const { return mDefaultInputDevice; }
  int GetDefaultOutputDevice() const { return mDefaultOutputDevice; }
  double GetStreamSampleRate() const { return mStreamSampleRate; }
  /** The device buffer size the open stream returned. */
  uint32_t GetBufferFrames() const { return mBufferFrames; }
  /** Frames the output lags the input by, beyond the plug-in's own latency: 0, or 64 where the
   * device buffer is not a multiple of 64. */
  int GetStreamDelay() const { return mFeeder.UsesFifo() ? kBlockSize : 0; }

  // --- Fades (CloseStream uses them; tests drive them)

  /** Asks the callback to fade its next buffer out and then play silence. */
  void RequestFadeOut() { mFadeOutRequested.store(true, std::memory_order_release); }
  bool IsFadeOutDone() const { return mFadeOutDone.load(std::memory_order_acquire); }
  /** The fade-out is done and both buffer halves of the device hold silence: it may stop. */
  bool IsSilentAfterFadeOut() const
  {
    return mSilentBuffers.load(std::memory_order_acquire) >= kSilentBuffersBeforeStop;
  }

  // --- MIDI (UI thread, but OnMidiInput)

  /** Makes the input and output objects and installs OnMidiInput; false on a library error. */
  bool StartMidi();
  /** "off", then every port, for each direction (once). */
  void ScanMidiPorts();
  /** Opens the named port, or none for "off"; a name not found becomes "off" (and the file is
   * written). False without a MIDI object of that direction. */
  bool SelectMidiPort(int direction, const char* name);
  /** The MIDI input callback (MIDI thread); userData is the host. */
  static void OnMidiInput(double deltaSeconds, const uint8_t* bytes, size_t size, void* userData);
  const std::vector<std::string>& GetMidiInputNames() const { return mMidiInNames; }
  const std::vector<std::string>& GetMidiOutputNames() const { return mMidiOutNames; }
  IMidiInBackend* GetMidiIn() const { return mMidiIn.get(); }
  IMidiOutBackend* GetMidiOut() const { return mMidiOut.get(); }

  // --- MIDI output (the plug-in's; its sending thread runs while the plug-in declares MIDI
  // output and an output object exists)

  /** Any thread, lock-free: queues for the output port; false (dropped) when full or no port. */
  bool QueueMidiOutput(const IMidiMsg& msg) { return mMidiSender.Queue(msg); }
  bool QueueSysExOutput(const ISysExMsg& msg) { return mMidiSender.QueueSysEx(msg); }
  /** UI thread: sends SysEx too large for the queue, after everything queued before it. */
  bool SendLargeSysExOutput(const ISysExMsg& msg);
  /** Blocks until what was queued so far has gone to the port (UI thread, tests). */
  void WaitForMidiOutput() { mMidiSender.WaitUntilSent(); }

  // --- Transport (any thread)

  /** Play or stop (stop returns the positions to 0); sends MIDI start or stop. */
  void SetTransportRunning(bool running);
  void SetTransportTempo(double bpm);
  const TransportHandoff& GetTransport() const { return mTransport; }
  /** The program sends MIDI clock again (the play button). */
  void MakeClockMaster() { mClockMaster.store(true, std::memory_order_release); }
  bool IsClockMaster() const { return mClockMaster.load(std::memory_order_acquire); }
  /** The external start or stop recorded since the last call (UI thread). */
  EExternalTransport TakeExternalTransport()
  {
    return static_cast<EExternalTransport>(mExternalTransport.exchange(kExternalNone, std::memory_order_acq_rel));
  }

  // --- The plug-in and the windows

  IPluginAPP* GetPlug() const { return mPlug; }
  /** The main window (set when it initialises, null when destroyed); owner of error boxes and
   * the window whose title names the current file. */
  void SetMainWindow(void* window) { mMainWindow = window; }
  void* GetMainWindow() const { return mMainWindow; }
  void SetErrorBox(ErrorBoxFunc func) { mErrorBox = std::move(func); }
  /** Tells the user of a failure in a box (the error box set, else the platform's), owned by the
   * main window; returns once the box is closed. */
  void ReportError(const char* text, const char* caption);
  /** Sets the main window's title (kept, also without a window). */
  void SetWindowTitle(const char* title);
  const char* GetWindowTitle() const { return mWindowTitle.Get(); }

private:
  void RunBlock(double** inputs, double** outputs) override;
  void ProcessDeviceBuffer(double* output, double* input, int nFrames);
  void SendClocks(double samplesPerBeat);
  void HandleMidiInput(double deltaSeconds, const uint8_t* bytes, size_t size);
  void ShowError(const char* text);
  bool StreamOpen() const;
  /** CloseStream with its wait for the fade-out bounded by waitLimitMs. */
  void CloseStreamWithin(int waitLimitMs);
  /** The wait for the fade-out when the device asked for a new stream: a few of its periods. */
  int DeviceAskedWaitMs() const;
  /** OpenStream without taking the working settings as the active ones. */
  bool OpenDeviceStream(int inputDevice, int outputDevice, uint32_t sampleRate, uint32_t bufferFrames);
  /** The scanned name of a device index; empty when out of range. */
  std::string DeviceName(int index) const;

  IPluginAPP* mPlug = nullptr;
  AppBackends mBackends;
  std::unique_ptr<IAudioBackend> mAudio;
  std::unique_ptr<IMidiInBackend> mMidiIn;
  std::unique_ptr<IMidiOutBackend> mMidiOut;
  MidiOutSender mMidiSender; // declared after the port: it stops first
  AppSettings mSettings;
  AppSettings mBackupSettings;
  AppSettings mActiveSettings;
  double mStreamSampleRate = 44100.0;
  std::atomic<uint32_t> mFirstBufferDone{0};
  uint32_t mBufferFrames = 64;
  int mStreamInputDevice = -1;
  int mStreamOutputDevice = -1;
  std::atomic<bool> mMidiInputIgnored{false};
  std::atomic<bool> mFadeOutRequested{false};
  std::atomic<bool> mFadeOutDone{false};
  std::atomic<int> mSilentBuffers{0}; // written once the fade-out is done, up to kSilentBuffersBeforeStop
  bool mInDriverControlPanel = false;
  int mDefaultInputDevice = -1;
  int mDefaultOutputDevice = -1;
  StringBuf mSettingsFolder{nullptr, 0, 128};
  StringBuf mSettingsPath{nullptr, 0, 128};
  std::vector<int> mInputDevices;
  std::vector<int> mOutputDevices;
  std::vector<std::string> mDeviceNames;
  std::vector<std::string> mMidiInNames;
  std::vector<std::string> mMidiOutNames;
  BlockFeeder mFeeder;
  std::atomic<int32_t> mMidiClockCount{0};
  // The record the audio thread owns; the other threads leave requests in mTransport.
  TransportState mAudioTransport;
  TransportHandoff mTransport;
  std::atomic<bool> mClockMaster{true};
  std::atomic<int> mExternalTransport{kExternalNone};
  void* mMainWindow = nullptr;
  ErrorBoxFunc mErrorBox;
  StringBuf mWindowTitle{nullptr, 0, 128};
};

} // namespace plugkit
