#pragma once
// The AAX format wrapper. One object plays three roles: the framework's host-facing base, the
// processing frame, and the AAX effect-parameters object the host creates, initialises and
// talks to. A product derives from it and passes its configuration; the host creates it
// through IPluginAAX::Create (procedure 0 of the effect description, DescribeEffects).
//
// Threads: construction, PrepareEffect, state chunks, editor and destruction on the host's main
// thread; ApplyHostParameterValue on any host thread outside the render call; the render call
// on the host's audio thread. The master bypass crosses between them as an atomic mirror.

#include <atomic>
#include <cstdint>

#include "aax-library/AAX_CParameter.h"
#include "plugkit/AAX/AAX_CIPluginParameters.h"
#include "plugkit/IOrderedMidiQueue.h"
#include "plugkit/IPluginAPIBase.h"
#include "plugkit/IPluginProcessor.h"
#include "plugkit/IStateChunk.h"
#include "plugkit/Mutex.h"
#include "plugkit/PtrArray.h"
#include "plugkit/StringBuf.h"

class AAX_IViewContainer;

namespace plugkit {

class IPluginAAX;

/** The product's creation function behind IPluginAAX::Create (the module's entry defines it:
 * MakePlug under the creation lock). May throw; Create catches everything. */
IPluginAAX* MakeAAXPlugin(const InstanceInfo& info);

class IPluginAAX : public IPluginAPIBase, public IPluginProcessor, public AAX_CIPluginParameters
{
public:
  /** api is accepted for the products' common constructor form; this wrapper is always AAX. */
  IPluginAAX(const InstanceInfo& info, const PluginConfig& config, EPluginApi api = kAPIAAX);
  ~IPluginAAX() override;

  /** Procedure 0 of the description: a new plug-in as the host's effect-parameters interface,
   * its idle timer running; null when it cannot be made (nothing escapes to the host). */
  static AAX_IEffectParameters* Create();

  // --- AAX_CEffectParameters operations
  AAX_Result PrepareEffect() override;
  AAX_Result Uninitialize() override;
  AAX_Result GetStateChunkIDAt(int32_t index, uint32_t* chunkId) const override;
  AAX_Result MeasureStateChunk(uint32_t chunkId, uint32_t* size) const override;
  AAX_Result FillStateChunk(uint32_t chunkId, AAX_SPlugInChunk* chunk) const override;
  AAX_Result ApplyStateChunk(uint32_t chunkId, const AAX_SPlugInChunk* chunk) override;
  AAX_Result MatchStateChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) const override;
  AAX_Result ApplyHostParameterValue(AAX_CParamID id, double value, int32_t source) override;
  AAX_Result OnHostNotification(uint32_t type, const void* data, uint32_t size) override;
  /** The host's final release: the idle timer stops before any derived part goes. */
  void DestroySelf() override;

  // --- The render hook
  void RenderAudio(AAX_SIPluginRenderInfo* info, ParamValuePair* const pairs[], int32_t count) override;
  /** One host block: the host's buffers through the processing frame. */
  void ProcessRenderCall(AAX_SIPluginRenderInfo* info);

  // --- Framework operations that reach the host
  void SetLatency(int samples) override;
  bool ResizeEditor(int viewWidth, int viewHeight) override;
  bool SendMidiMsg(const IMidiMsg& msg) override;
  void GetChannelName(StringBuf& name) const override;
  void BeginHostParamEdit(int paramIdx) override;
  void EndHostParamEdit(int paramIdx) override;
  void SendParamChangeToHost(int paramIdx, double normalizedValue) override;
  void NotifyHostPresetsChanged() override {}

  // --- The editor's side (IPluginAAX_Editor.cpp)
  /** The host's view container of the open editor: the AAX editor object sets it once the
   * editor's window is open on it and clears it before closing. */
  void SetEditorViewContainer(AAX_IViewContainer* container) { mEditorViewContainer = container; }
  /** A click on a parameter control goes to the view container first, with the host's
   * modifier bits and the click's; true when the host took it. */
  bool OfferParamClickToHost(int paramIdx, const HostClickMods& mods) override;
  /** AAX hosts may keep key messages from the editor's window: Alt is read as it is now. */
  bool ReadsLiveModifierKeys() const override { return true; }
  /** The host identifier of framework parameter paramIdx ("1" for 0); null outside 0 .. N-1
   * or before PrepareEffect. */
  const char* ParamIdentifier(int paramIdx) const;
  /** The framework parameter an identifier names (its decimal value - 1); -1 for none. */
  int ParamIndexFromIdentifier(const char* identifier) const;

  bool IsMasterBypassed() const { return mBypassed.load(std::memory_order_acquire); }
  const IOrderedMidiQueue& MidiOutQueue() const { return mMidiOutQueue; }

  /** Unique id of the one state chunk: the product's id. */
  uint32_t StateChunkId() const { return static_cast<uint32_t>(GetUniqueID()); }

private:
  void RegisterHostParameters();
  void SyncBypassMirror();
  void PostMidiOut(AAX_IMIDINode* node);
  /** Zeroes the host's output channels first .. end - 1 for the call's frame count. */
  static void SilenceHostOutputs(const AAX_SIPluginRenderInfo* info, int first, int end);
  void FillTransportInfo();
  /** Whether data is a state the product reads whole: its complete JSON text that parses, or
   * exactly one raw double per parameter. */
  bool IsReadableState(const IStateChunk& chunk) const;

  AAX_IViewContainer* mEditorViewContainer = nullptr;
  AAX_CParameter<bool>* mMasterBypass = nullptr;
  AAX_ITransport* mHostTransport = nullptr;
  PtrArray<StringBuf> mParamIdentifiers;
  IOrderedMidiQueue mMidiOutQueue;
  int mMainInputChannels = 0;
  StringBuf mTrackName;
  /** The master bypass as the render call reads it; host threads write it. */
  std::atomic<bool> mBypassed{false};
  /** The state MeasureStateChunk last reported: FillStateChunk gives it when the current one
   * has grown past it. The host may measure and fill on different threads (never the audio
   * thread), hence the lock. */
  mutable Mutex mMeasuredStateLock;
  mutable IStateChunk mMeasuredState;
  mutable bool mHasMeasuredState = false;
  /** Output channels of the host's last answered stem query (the render call's own). */
  int mLastHostOutputs = 0;
};

} // namespace plugkit
