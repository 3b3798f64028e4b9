#pragma once

// One effect instance as the host runs it: made through the effect's creation procedure,
// initialised with a host controller that also offers automation and transport, driven
// through the effect-parameters slots, and rendered through the component's render
// procedure from a thread of the host's while the main thread pumps messages and applies
// automation.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/hosts/aax/host/ChunkRecord.h"
#include "tests/hosts/aax/host/FakeHost.h"
#include "tests/hosts/aax/host/HostBoundary.h"
#include "tests/hosts/aax/host/Registration.h"

namespace aaxhost {

// The effect-parameters slots the host calls (0 to 2 are the unknown's).
namespace effect_slots {
enum : int
{
  kQueryInterface = 0,
  kAddRef = 1,
  kRelease = 2,
  kInitialize = 3,
  kUninitialize = 4,
  kNotification = 5,
  kCountParameters = 6,
  kFindBypassID = 7,
  kIsAutomatable = 8,
  kStepCount = 9,
  kParameterName = 10,
  kReadDefault = 12,
  kParameterKind = 14,
  kParameterIDAt = 18,
  kFormatValue = 21,
  kFormatCurrentValue = 22,
  kReadNormalized = 23,
  kWriteNormalized = 24,
  kBeginGesture = 26,
  kEndGesture = 27,
  kApplyHostValue = 29,
  kSendMarkedPackets = 31,
  kFillPrivateData = 32,
  kCountChunks = 33,
  kChunkIDAt = 34,
  kMeasureChunk = 35,
  kFillChunk = 36,
  kApplyChunk = 37,
  kMatchChunk = 38,
  kChangeCounter = 39
};
} // namespace effect_slots

// What reached the host's automation interface.
struct AutomationEvent
{
  enum Kind
  {
    kRegister,
    kUnregister,
    kRequestValue,
    kPostValue,
    kTouch,
    kRelease
  } kind;
  std::string id;
  double value = 0.0;
};

class EffectInstance
{
public:
  EffectInstance(const DeclaredComponent& component, const void* createProcedure, float sampleRate = 48000.f);
  ~EffectInstance();
  EffectInstance(const EffectInstance&) = delete;
  EffectInstance& operator=(const EffectInstance&) = delete;

  // The plug-in's effect-parameters interface (null when creation failed) and the result of
  // its initialisation.
  void* Effect() const { return mEffect; }
  int32_t InitializeResult() const { return mInitializeResult; }

  // Parameters through the effect's slots.
  int32_t CountParameters() const;
  std::string ParameterIDAt(int32_t index, int32_t* result = nullptr) const;
  std::string ParameterName(const std::string& id) const;
  int32_t StepCount(const std::string& id, int32_t* result = nullptr) const;
  int32_t Kind(const std::string& id, int32_t* result = nullptr) const;
  bool Automatable(const std::string& id) const;
  double Normalized(const std::string& id, int32_t* result = nullptr) const;
  std::string FormatValue(const std::string& id, double normalized, int32_t maxLength = 32,
                          int32_t* result = nullptr) const;
  std::string CurrentValueText(const std::string& id, int32_t maxLength = 32) const;
  std::string BypassID() const;
  int32_t ApplyHostValue(const std::string& id, double normalized, int32_t source = 0);
  int32_t ChangeCounter() const;
  int32_t SendMarkedPackets();
  int32_t Notify(uint32_t type, const void* data, uint32_t size);

  // Chunks through the effect's slots; the records are laid out as the host lays them out.
  int32_t ChunkIDAt(int32_t index, uint32_t* id) const;
  int32_t MeasureChunk(uint32_t id, uint32_t* size) const;
  int32_t FillChunk(uint32_t id, ChunkRecord& record) const;
  int32_t ApplyChunk(uint32_t id, const ChunkRecord& record);
  int32_t MatchChunk(const ChunkRecord& record, bool* equal) const;
  // Measures and fills the chunk of this id in one go (result of the fill, or of the measure).
  int32_t SaveChunk(uint32_t id, ChunkRecord& record) const;

  // Automation as the host sees it. Values the plug-in requests are applied by Pump(), on the
  // host's main thread, through the effect's host-value slot.
  std::vector<AutomationEvent> Automation() const;
  void ClearAutomation();
  void Pump();

  // Rendering: the transport the render calls see, and what the controller answers.
  HostTransport transport;
  uint32_t InputStem() const { return mComponent.InputStem(); }
  uint32_t OutputStem() const { return mComponent.OutputStem(); }
  int InputChannels() const { return static_cast<int>(InputStem() & 0xFFFF); }
  int OutputChannels() const { return static_cast<int>(OutputStem() & 0xFFFF); }
  int32_t Latency() const { return mLatency.load(); }
  int LatencyReports() const { return mLatencyReports.load(); }
  // Packets the plug-in posted: (field, 64-bit payload) in order.
  std::vector<std::pair<uint32_t, int64_t>> PostedPackets() const;

  // One render call on the calling thread: `frames` samples of each host channel.
  void RenderBlock(const float* const* inputs, float* const* outputs, int32_t frames);

  // Renders a whole signal (input channels of equal length) in blocks of `blockSize` on a
  // thread of the host's while this thread pumps (and runs `mainThreadWork` once per pump,
  // if given); returns the output channels.
  std::vector<std::vector<float>> RenderOnThread(const std::vector<std::vector<float>>& input, int blockSize,
                                                 const std::function<void()>& mainThreadWork = {});

  // The host objects: the controller the effect (and its editor) are initialised with.
  FakeHost host;
  FakeObject& controller;

private:
  void ProgramController(float sampleRate);
  void BuildRenderInfo();

  DeclaredComponent mComponent;
  void* mEffect = nullptr;
  int32_t mInitializeResult = -1;

  std::atomic<int32_t> mLatency{0};
  std::atomic<int> mLatencyReports{0};

  mutable std::mutex mLock; // automation and packets: the plug-in may post them from any thread
  std::vector<AutomationEvent> mAutomation;
  std::vector<std::pair<std::string, double>> mRequested;
  std::vector<std::pair<uint32_t, int64_t>> mPackets;

  // The render-info block: one pointer per declared field, and what they point at.
  std::vector<void*> mFields;
  std::vector<std::vector<uint64_t>> mFieldStorage; // private data and port blocks (8-byte aligned)
  std::vector<std::pair<uint32_t, std::atomic<uint64_t>*>> mPorts;
  std::vector<std::unique_ptr<std::atomic<uint64_t>>> mPortValues;
  int32_t mFrames = 0;
  std::vector<const float*> mInputs;
  std::vector<float*> mOutputs;
  uint32_t mAudioInField = 0, mAudioOutField = 1, mLengthField = 2;
};

} // namespace aaxhost
