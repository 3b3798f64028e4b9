/*
 * Runs one plug-in effect for tests. The constructor programs a fake controller's slots, creates
 * and initialises the effect through it, then builds the render-info block of field pointers the
 * render procedure reads. Calls from the plug-in into the controller land in hooks that record
 * latency, automation and posted packets, or feed data-in ports through atomics. RenderBlock fills
 * the audio, length and port fields and calls the render procedure. RenderOnThread drives it from
 * a second thread while the calling thread runs Pump, which plays queued value requests back into
 * the effect and dispatches window messages.
 */
#include "tests/hosts/aax/host/EffectInstance.h"

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace aaxhost {

using namespace effect_slots;

namespace {
using cstr = const char*;
using CreateFn = void* (*)();
using RenderFn = void (*)(void* const* first, const void* last);

void* StringArg(HostString& s) { return static_cast<void*>(&s); }
} // namespace

EffectInstance::EffectInstance(const DeclaredComponent& component, const void* createProcedure, float sampleRate)
    : controller(host.Make(
          "controller",
          {"ControllerV1", "ControllerV2", "ControllerV3", "AutomationDelegate", "TransportV1", "TransportV2"})),
      mComponent(component)
{
  // Hooks go in before the effect is created, so any controller call the effect makes during
  // Initialize already gets an answer.
  ProgramController(sampleRate);
  // With no creation procedure or a null effect, mEffect stays null, InitializeResult() stays -1
  // and mFields stays empty, so RenderBlock returns at once.
  if (!createProcedure)
    return;
  mEffect = reinterpret_cast<CreateFn>(const_cast<void*>(createProcedure))();
  if (!mEffect)
    return;
  CallSlot<uint32_t>(mEffect, kAddRef);
  // The editor's initialisation finds the effect through the controller.
  controller.Forward(ids::EffectParametersV1, mEffect);
  mInitializeResult = CallSlot<int32_t>(mEffect, kInitialize, controller.Unknown());
  // Built after Initialize because private-data fields are filled by calling into the effect.
  BuildRenderInfo();
}

EffectInstance::~EffectInstance()
{
  if (!mEffect)
    return;
  CallSlot<int32_t>(mEffect, kUninitialize);
  CallSlot<uint32_t>(mEffect, kRelease);
}

void EffectInstance::ProgramController(float sampleRate)
{
  for (const char* face : {"ControllerV1", "ControllerV2", "ControllerV3"})
  {
    controller.SetHook(face, 4, [sampleRate](Call& c) -> int64_t {
      if (c.args[0].p)
        *c.args[0].As<float>() = sampleRate;
      return 0;
    });
    controller.SetHook(face, 5, [this](Call& c) -> int64_t {
      if (c.args[0].p)
        *c.args[0].As<uint32_t>() = InputStem();
      return 0;
    });
    controller.SetHook(face, 6, [this](Call& c) -> int64_t {
      if (c.args[0].p)
        *c.args[0].As<uint32_t>() = OutputStem();
      return 0;
    });
    controller.SetHook(face, 10, [this](Call& c) -> int64_t {
      // The latest report wins; the counter shows how many reports arrived.
      mLatency.store(static_cast<int32_t>(c.args[0].i));
      ++mLatencyReports;
      return 0;
    });
    controller.SetHook(face, 12, [this](Call& c) -> int64_t {
      const uint32_t field = static_cast<uint32_t>(c.args[0].i);
      const uint32_t size = static_cast<uint32_t>(c.args[2].i);
      uint64_t payload = 0;
      // At most 8 payload bytes are copied into a zeroed word: a 4-byte payload fills the word's
      // first 4 bytes and the rest stay 0, and bytes past the eighth are dropped.
      if (c.args[1].p && size > 0)
        std::memcpy(&payload, c.args[1].p, size < 8 ? size : 8);
      {
        std::lock_guard<std::mutex> lock(mLock);
        mPackets.emplace_back(field, static_cast<int64_t>(payload));
      }
      // Delivered to the port at the next render call.
      for (auto& port : mPorts)
        if (port.first == field)
          port.second->store(payload);
      return 0;
    });
  }
  // Makes one hook per automation kind; the value is read only when the call has a second
  // argument, else it is 0. Only value requests are also queued, for Pump to apply.
  auto record = [this](AutomationEvent::Kind kind) {
    return [this, kind](Call& c) -> int64_t {
      std::lock_guard<std::mutex> lock(mLock);
      AutomationEvent e{kind, c.args[0].text, c.args.size() > 1 ? c.args[1].d : 0.0};
      mAutomation.push_back(e);
      if (kind == AutomationEvent::kRequestValue)
        mRequested.emplace_back(e.id, e.value);
      return 0;
    };
  };
  controller.SetHook("AutomationDelegate", 3, record(AutomationEvent::kRegister));
  controller.SetHook("AutomationDelegate", 4, record(AutomationEvent::kUnregister));
  controller.SetHook("AutomationDelegate", 5, record(AutomationEvent::kRequestValue));
  controller.SetHook("AutomationDelegate", 6, record(AutomationEvent::kPostValue));
  controller.SetHook("AutomationDelegate", 7, record(AutomationEvent::kTouch));
  controller.SetHook("AutomationDelegate", 8, record(AutomationEvent::kRelease));
}

void EffectInstance::BuildRenderInfo()
{
  // Room for every field the plug-in's render-info record has (up to the side-chain field,
  // 26), null where nothing was declared.
  mFields.assign(std::max<size_t>(mComponent.FieldCount(), 27), nullptr);
  // Every block gets its own storage: 8-byte words, so any declared size fits aligned.
  auto block = [this](uint32_t bytes) -> void* {
    // Example: a 10-byte block gets (10+7)/8+1 = 3 words, 24 bytes, and a 0-byte block still gets
    // one word. Growing mFieldStorage moves the inner vectors without moving their buffers, so
    // pointers handed out earlier stay valid.
    mFieldStorage.emplace_back((bytes + 7) / 8 + 1, 0);
    return mFieldStorage.back().data();
  };
  for (const DeclaredField& f : mComponent.fields)
  {
    switch (f.kind)
    {
      case DeclaredField::kAudioIn: mAudioInField = f.index; break;
      case DeclaredField::kAudioOut: mAudioOutField = f.index; break;
      case DeclaredField::kBufferLength:
        mLengthField = f.index;
        // The length field points at mFrames, which RenderBlock sets before each call.
        mFields[f.index] = &mFrames;
        break;
      case DeclaredField::kPrivateData:
      {
        void* data = block(f.size);
        // The plug-in fills its private data once, when the instance is set up.
        CallSlot<int32_t>(mEffect, kFillPrivateData, static_cast<int32_t>(f.index), data, f.size);
        mFields[f.index] = data;
        break;
      }
      case DeclaredField::kDataInPort:
      {
        mFields[f.index] = block(f.size);
        mPortValues.push_back(std::make_unique<std::atomic<uint64_t>>(0));
        mPorts.emplace_back(f.index, mPortValues.back().get());
        break;
      }
      case DeclaredField::kMIDINode:
        // The transport node is the render call's transport interface itself; this host
        // has no MIDI to offer, so other nodes are empty blocks the plug-in never reads.
        mFields[f.index] = f.nodeType == 3 ? static_cast<void*>(&transport) : block(16);
        break;
      // Any other declared field gets a zeroed block of two words.
      default: mFields[f.index] = block(8); break;
    }
  }
}

void EffectInstance::RenderBlock(const float* const* inputs, float* const* outputs, int32_t frames)
{
  if (!mComponent.renderProcedure || mFields.empty())
    return;
  // Only as many channel pointers as the stems declare are copied; the caller's arrays must hold
  // at least that many.
  mInputs.assign(inputs, inputs + InputChannels());
  mOutputs.assign(outputs, outputs + OutputChannels());
  mFields[mAudioInField] = mInputs.data();
  mFields[mAudioOutField] = mOutputs.data();
  mFrames = frames;
  for (auto& port : mPorts)
  {
    // Each port's latest posted value is copied into its field block here, on the rendering
    // thread, so the plug-in sees what was posted since the previous block.
    const uint64_t v = port.second->load();
    std::memcpy(mFields[port.first], &v, sizeof(v));
  }
  // The render procedure takes a range of instances, passed as first and one-past-last; here the
  // range holds one, the render-info block itself.
  void* const instances[1] = {mFields.data()};
  reinterpret_cast<RenderFn>(const_cast<void*>(mComponent.renderProcedure))(instances, instances + 1);
}

std::vector<std::vector<float>> EffectInstance::RenderOnThread(const std::vector<std::vector<float>>& input,
                                                               int blockSize,
                                                               const std::function<void()>& mainThreadWork)
{
  // The length comes from the first channel; with empty input nothing is rendered.
  const size_t length = input.empty() ? 0 : input[0].size();
  std::vector<std::vector<float>> output(OutputChannels(), std::vector<float>(length, 0.f));
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<const float*> in(InputChannels());
    std::vector<float*> out(OutputChannels());
    for (size_t at = 0; at < length; at += blockSize)
    {
      // Example: 1000 samples with blockSize 256 render as 256, 256, 256 and 232 frames.
      const int32_t n = static_cast<int32_t>(length - at < static_cast<size_t>(blockSize) ? length - at : blockSize);
      for (size_t c = 0; c < in.size(); ++c)
        in[c] = input[c < input.size() ? c : input.size() - 1].data() + at;
      for (size_t c = 0; c < out.size(); ++c)
        out[c] = output[c].data() + at;
      RenderBlock(in.data(), out.data(), n);
    }
    done = true;
  });
  // While audio runs, the calling thread pumps about every millisecond, so value requests the
  // plug-in makes during rendering are applied alongside it; a last pump after the join catches
  // those from the final block.
  while (!done)
  {
    if (mainThreadWork)
      mainThreadWork();
    Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  audio.join();
  Pump();
  return output;
}

void EffectInstance::Pump()
{
  std::vector<std::pair<std::string, double>> requested;
  {
    std::lock_guard<std::mutex> lock(mLock);
    // The queue is swapped out under the lock and applied after the lock is released; the
    // automation hooks take mLock, so holding it while calling the effect would block a callback
    // from the plug-in.
    requested.swap(mRequested);
  }
  // The host records the request as automation and plays it back to the plug-in.
  for (const auto& r : requested)
    ApplyHostValue(r.first, r.second, 0);
#ifdef _WIN32
  MSG msg;
  // At most 1000 messages per pump, so a steady message stream cannot keep the render loop from
  // checking done.
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
  {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
#endif
}

std::vector<AutomationEvent> EffectInstance::Automation() const
{
  std::lock_guard<std::mutex> lock(mLock);
  return mAutomation;
}

void EffectInstance::ClearAutomation()
{
  std::lock_guard<std::mutex> lock(mLock);
  mAutomation.clear();
}

std::vector<std::pair<uint32_t, int64_t>> EffectInstance::PostedPackets() const
{
  std::lock_guard<std::mutex> lock(mLock);
  return mPackets;
}

// --- parameters

int32_t EffectInstance::CountParameters() const
{
  // Starts at -1 so a count the effect never writes reads as -1; the slot's own result is
  // discarded.
  int32_t n = -1;
  CallSlot<int32_t>(mEffect, kCountParameters, &n);
  return n;
}

std::string EffectInstance::ParameterIDAt(int32_t index, int32_t* result) const
{
  HostString s;
  const int32_t r = CallSlot<int32_t>(mEffect, kParameterIDAt, index, StringArg(s));
  if (result)
    *result = r;
  return s.text;
}

std::string EffectInstance::ParameterName(const std::string& id) const
{
  HostString s;
  CallSlot<int32_t>(mEffect, kParameterName, static_cast<cstr>(id.c_str()), StringArg(s));
  return s.text;
}

int32_t EffectInstance::StepCount(const std::string& id, int32_t* result) const
{
  int32_t n = -1;
  const int32_t r = CallSlot<int32_t>(mEffect, kStepCount, static_cast<cstr>(id.c_str()), &n);
  if (result)
    *result = r;
  return n;
}

int32_t EffectInstance::Kind(const std::string& id, int32_t* result) const
{
  int32_t k = -1;
  const int32_t r = CallSlot<int32_t>(mEffect, kParameterKind, static_cast<cstr>(id.c_str()), &k);
  if (result)
    *result = r;
  return k;
}

bool EffectInstance::Automatable(const std::string& id) const
{
  bool a = false;
  CallSlot<int32_t>(mEffect, kIsAutomatable, static_cast<cstr>(id.c_str()), &a);
  return a;
}

double EffectInstance::Normalized(const std::string& id, int32_t* result) const
{
  double v = -1.0;
  const int32_t r = CallSlot<int32_t>(mEffect, kReadNormalized, static_cast<cstr>(id.c_str()), &v);
  if (result)
    *result = r;
  return v;
}

std::string EffectInstance::FormatValue(const std::string& id, double normalized, int32_t maxLength,
                                        int32_t* result) const
{
  HostString s;
  const int32_t r =
      CallSlot<int32_t>(mEffect, kFormatValue, static_cast<cstr>(id.c_str()), normalized, StringArg(s), maxLength);
  if (result)
    *result = r;
  return s.text;
}

std::string EffectInstance::CurrentValueText(const std::string& id, int32_t maxLength) const
{
  HostString s;
  CallSlot<int32_t>(mEffect, kFormatCurrentValue, static_cast<cstr>(id.c_str()), StringArg(s), maxLength);
  return s.text;
}

std::string EffectInstance::BypassID() const
{
  // Starts as "unset" so a plug-in that leaves the string untouched shows in the result.
  HostString s("unset");
  CallSlot<int32_t>(mEffect, kFindBypassID, StringArg(s));
  return s.text;
}

int32_t EffectInstance::ApplyHostValue(const std::string& id, double normalized, int32_t source)
{
  return CallSlot<int32_t>(mEffect, kApplyHostValue, static_cast<cstr>(id.c_str()), normalized, source);
}

int32_t EffectInstance::ChangeCounter() const
{
  int32_t n = -1;
  CallSlot<int32_t>(mEffect, kChangeCounter, &n);
  return n;
}

int32_t EffectInstance::SendMarkedPackets() { return CallSlot<int32_t>(mEffect, kSendMarkedPackets); }

int32_t EffectInstance::Notify(uint32_t type, const void* data, uint32_t size)
{
  return CallSlot<int32_t>(mEffect, kNotification, type, data, size);
}

// --- chunks

int32_t EffectInstance::ChunkIDAt(int32_t index, uint32_t* id) const
{
  return CallSlot<int32_t>(mEffect, kChunkIDAt, index, id);
}

int32_t EffectInstance::MeasureChunk(uint32_t id, uint32_t* size) const
{
  return CallSlot<int32_t>(mEffect, kMeasureChunk, id, size);
}

int32_t EffectInstance::FillChunk(uint32_t id, ChunkRecord& record) const
{
  return CallSlot<int32_t>(mEffect, kFillChunk, id, record.Record());
}

int32_t EffectInstance::ApplyChunk(uint32_t id, const ChunkRecord& record)
{
  return CallSlot<int32_t>(mEffect, kApplyChunk, id, record.Record());
}

int32_t EffectInstance::MatchChunk(const ChunkRecord& record, bool* equal) const
{
  return CallSlot<int32_t>(mEffect, kMatchChunk, record.Record(), equal);
}

int32_t EffectInstance::SaveChunk(uint32_t id, ChunkRecord& record) const
{
  // Measures first, then replaces the record with one sized to exactly that many data bytes and
  // tagged with the id; a 100-byte chunk gives a 156-byte record. A failed measure returns its
  // result and leaves the record as it was.
  uint32_t size = 0;
  const int32_t measured = MeasureChunk(id, &size);
  if (measured != 0)
    return measured;
  record = ChunkRecord(size, id);
  return FillChunk(id, record);
}

} // namespace aaxhost
