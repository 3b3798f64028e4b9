#pragma once
// The guitar effect: an overdrive pedal, an amplifier with spring reverb, a cabinet equaliser,
// a mixer gain into a triode stage, a tempo-synced stereo delay and a room reverb, with 21
// parameters, 19 preset slots and a JSON state.
//
// Threads. Parameter changes arrive on any thread (host automation and state loads on the main
// thread, some formats on the audio thread). The change handler only writes the two mirror
// arrays and marks the parameter's setting as pending; whoever owns the DSP objects applies the
// pending settings: the audio thread at the start of each block, or the changing thread at once
// when no block is running. So filter coefficients and delay lengths are never rewritten under
// a running block. A block that starts while another thread applies settings waits a bounded
// few microseconds for it, and is silent in the rare case that is not enough.

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "dsp/AmpModel.h"
#include "dsp/CabinetEQ.h"
#include "dsp/DWNReverb.h"
#include "dsp/FirstOrderFilter.h"
#include "dsp/FractionalDelayLine.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/OverdriveStage.h"
#include "dsp/SpringReverb.h"
#include "dsp/TriodeStage.h"
#ifndef KORVEL_NO_EDITOR
#include "graphics/IPopupMenu.h"
#endif
#include "plugin/PluginWrapperBase.h"
#include "plugkit/PresetFileFailure.h"
#include "plugkit/StringBuf.h"

namespace plugkit {
namespace gui {
class IGui;
class IControl;
} // namespace gui
} // namespace plugkit

namespace korvel {

enum EParams
{
  kParamPedalEnabled = 0,
  kParamPedalDrive,
  kParamPedalTone,
  kParamPedalLevel,
  kParamAmpDistortion,
  kParamAmpReverb,
  kParamAmpBass,
  kParamAmpMiddle,
  kParamAmpTreble,
  kParamAmpHighTreble,
  kParamAmpVolume,
  kParamMixerGain,
  kParamDelaySync,
  kParamDelayNoteLeft,
  kParamDelayNoteRight,
  kParamDelayTimeLeft,
  kParamDelayTimeRight,
  kParamDelayFeedback,
  kParamDelayAmount,
  kParamRoomSize,
  kParamReverbAmount,
  kNumParams
};

constexpr int kNumPresets = 19;
// The product's editor is 800 by 400; the editor a wrapper opens adds its bar above it.
constexpr int kProductEditorWidth = 800;
constexpr int kProductEditorHeight = 400;
constexpr int kEditorWidth = kProductEditorWidth;
constexpr int kEditorHeight = kProductEditorHeight + kEditorTopBar;

// Editor message tags the plug-in serves.
enum EMsgTags
{
  kMsgTagRestorePreset = 100,  // int32 slot index
  kMsgTagLoadPresetFile = 101, // zero-terminated path
  kMsgTagSavePresetFile = 102, // zero-terminated path
};

// Control tags of the editor (used by the editor's layout and idle updates).
enum ECtrlTags
{
  kCtrlTagLED = 66,
  kCtrlTagMeter = 67,
};

// The note values of the delay sync parameters, index 0 .. 16.
constexpr int kNumNoteValues = 17;
extern const char* const kNoteValueTexts[kNumNoteValues];

/** The build configuration of the product. */
plugkit::PluginConfig MakeKorvelConfig();

class KorvelGravelstomp final : public PluginWrapperBase
{
public:
  static constexpr int kScratchSize = 8192; // samples per channel of every scratch block
  static constexpr const char* kStateVersion = "1.0.2";

  explicit KorvelGravelstomp(const plugkit::InstanceInfo& info);
  ~KorvelGravelstomp() override;

  // Every page of an instance is written when it is allocated: its DSP objects hold work
  // arrays that no constructor writes, and the first block to use one must not be the first
  // to touch its page.
  // (Some DSP members are over-aligned: the aligned forms are the ones used.)
  static void* operator new(size_t size);
  static void* operator new(size_t size, std::align_val_t alignment);
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, std::align_val_t alignment) noexcept;

  // --- Framework hooks
  void OnParamChange(int paramIdx) override;
  using PluginWrapperBase::OnParamChange;
  bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* data) override;
  bool SerializeState(plugkit::IStateChunk& chunk) const override;
  int UnserializeState(const plugkit::IStateChunk& chunk, int startPos) override;
  int CompareState(const plugkit::IStateChunk& chunk, int startPos) const override;

#ifndef KORVEL_NO_EDITOR
  void OnIdle() override;
#endif
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  void OnReset() override;
#ifndef KORVEL_NO_EDITOR
  void OnParamChangeUI(int paramIdx, plugkit::EParamSource source) override;
  void OnEditorOpened() override;

  // --- The editor (its layout and the actions of its controls)
  void LayoutEditor(plugkit::gui::IGui* pGraphics);
  void FootswitchAction(plugkit::gui::IControl* control);
  void AboutAction(plugkit::gui::IControl* control);
  void LoadAction(plugkit::gui::IControl* control);
  void SaveAction(plugkit::gui::IControl* control);
#endif

  /** Length of note value k (0 .. 16) in ms at the transport's tempo, truncated to whole
   * beats per minute; 0 for any other index or a tempo that is not at least 1 BPM. */
  double NoteValueToMs(int noteIdx) const;
  /** True for a tempo of at least 1 BPM inside int's range. */
  bool TempoUsable() const;

  // --- Read access for tests and the editor
  int GetOversampling() const { return mOversampling; }
  int GetPrevSampleRate() const { return mPrevSampleRate; }
  int GetPrevBlockSize() const { return mPrevBlockSize; }
  int GetStateWidth() const { return mStateWidth; }
  int GetStateHeight() const { return mStateHeight; }
  float GetStateScale() const { return mStateScale; }
  double GetPeak() const { return mPeak.load(std::memory_order_relaxed); }
  const char* GetLastPresetPath() const { return mLastPresetPath.Get(); }
  double GetParamValueMirror(int i) const { return mParamValue[i].load(); }
  double GetParamNormalizedMirror(int i) const { return mParamNormalized[i].load(); }
  /** Number of times OnReset rebuilt the oversamplers. */
  int GetRebuildCount() const { return mRebuildCount; }
  /** The DSP objects, for inspection while no block runs. */
  const plugkit::FractionalDelayLine& GetDelay(int side) const { return side == 0 ? mDelayL : mDelayR; }
  const plugkit::DWNReverb& GetRoomReverb() const { return mRoomReverb; }
  const plugkit::OverdriveStage& GetOverdrive() const { return mOverdrive; }
  /** Delay in ms the left (0) or right (1) line was last given. */
  double GetDelayMs(int side) const { return mDelayMs[side]; }

  /** Test hook: the DSP objects that draw component tolerances or noise from the clock take
   * sequences from this seed instead, so the output is the same on every run of a build. */
  void SeedRandomSources(uint32_t seed);

private:
  void InitParams();
  /** Tells the user, in the editor's box when it is open, that the preset file was not saved
   * or loaded. */
  void TellPresetFileFailure(plugkit::EPresetFileAction action, const char* path);
  void MakeFactoryPresets();

  // Pending settings: bit i set means parameter i's setting waits to be applied.
  void MarkPending(int paramIdx);
  /** Applies the pending settings when no block runs; otherwise the block will. */
  void ApplyPendingIfIdle();
  void ApplyPending();
  void ApplySetting(int paramIdx);
  void SetDelayMs(int side, double ms);
  bool TryOwnDsp();
  bool OwnDspForBlock();
  void OwnDspWaiting();
  void ReleaseDsp();

  void ProcessSlice(double** inputs, double** outputs, int nFrames, bool stereoOut);
  // The delay's echoes and the room after the triode: separate stereo outputs, or the rest.
  void MixStereo(double** outputs, int nFrames, double delayAmount, bool room);
  void MixShared(double** outputs, int nFrames, bool stereoOut, double delayAmount, bool room);
  void PedalStage(double** inputs, double** outputs, int nFrames);
  void TriodeChain(double** inputs, double** outputs, int nFrames);
  void ResetTriode();

  // Members in the order the product's description gives them.
  int mPrevBlockSize = 0;
  int mPrevSampleRate = 0;
  int mOversampling = 1;
  int mStateWidth = 0;
  int mStateHeight = 0;
  float mStateScale = 1.0f;
  std::atomic<double> mParamValue[kNumParams];
  std::atomic<double> mParamNormalized[kNumParams];
  double mSpringScratch[kScratchSize];
  std::atomic<double> mPeak{0.0};
  plugkit::StringBuf mLastPresetPath;
  plugkit::AmpModel mAmp;
  plugkit::FirstOrderFilter mDCBlocker;
  plugkit::CabinetEQ mCabinet;
  plugkit::SpringReverb mSpring;
  plugkit::OverdriveStage mOverdrive;
  plugkit::TriodeStage mTriode;
  int mTriodeCurve = 1;
  int mTriodeOutputDivisor = 348;
  int mTriodeInputGain = 5;
  double mTriodeAnodeResistance = 100000.0;
  double mTriodeBias = 1.713965;
  plugkit::FractionalDelayLine mDelayL;
  plugkit::FractionalDelayLine mDelayR;
  plugkit::DWNReverb mRoomReverb;
  std::unique_ptr<plugkit::HalfBandOversampler> mOversamplerPedal;
  std::unique_ptr<plugkit::HalfBandOversampler> mOversamplerAmp;
#ifndef KORVEL_NO_EDITOR
  // The LOAD button's menu: it must outlive the call that opens it (menus may answer later).
  plugkit::gui::IPopupMenu mLoadMenu;
#endif

  // Added: fixed scratch of the audio thread, so a block never uses 192 KB of stack. The mono
  // work copy also keeps the host's input buffer untouched.
  double mWork[kScratchSize];
  double mDelayScratch[kScratchSize];
  double mRoomScratch[2 * kScratchSize];
  // Per-block values the triode chain reads.
  double mGainUp = 1.0;
  double mGainDown = 1.0;
  double mBlockPeak = 0.0;
  double mDelayMs[2] = {0.0, 0.0};
  int mRebuildCount = 0;

  // Settings waiting to be applied (bit per parameter) and the owner of the DSP objects.
  std::atomic<uint32_t> mPending{0};
  enum EDspOwner : int
  {
    kDspFree = 0,
    kDspAudio,
    kDspOther
  };
  std::atomic<int> mDspOwner{kDspFree};
  static constexpr int kBlockOwnAttempts = 20000;
};

/** Creates one plug-in under the process-wide creation lock. */
KorvelGravelstomp* MakePlug(const plugkit::InstanceInfo& info);

} // namespace korvel
