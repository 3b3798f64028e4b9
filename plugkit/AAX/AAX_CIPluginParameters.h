#pragma once

// The framework's layer over the AAX library's effect-parameters object: the render procedure
// the host calls for every block, the private-data block through which that procedure finds
// the object, synchronized parameters (host values handed to the render call tagged with the
// block in which they take effect) and the render hook the wrapper overrides.
//
// Threads: the render procedure runs on the host's audio thread; SendMarkedPackets,
// ApplyHostParameterValue and ClearQueuedParameterState on other host threads. The three
// atomic queues are all they share.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "aax-library/AAX_CEffectParameters.h"
#include "aax-library/AAX_VDescriptors.h"
#include "plugkit/AAX/AAX_CAtomicQueue.h"

namespace plugkit {

struct AAX_SIPluginSetupInfo;

/** A host value for the render call: the parameter's identifier and an owned copy of its value. */
struct ParamValuePair
{
  const char* identifier = nullptr;
  const AAX_IParameterValue* value = nullptr;
};

/** The parameter state numbered by the counter value it was sent with. */
struct NumberedStateList
{
  int64_t number = 0;
  std::vector<ParamValuePair*> pairs;
};

class AAX_CIPluginParameters;

/** Context field 23: how the render procedure finds the object. */
struct AAX_SIPluginPrivateData
{
  AAX_CIPluginParameters* plugin;
};
static_assert(sizeof(AAX_SIPluginPrivateData) == 8, "the host reserves 8 bytes for it");

/** One host MIDI event. */
struct AAX_CMidiPacket
{
  uint32_t timestamp;
  uint32_t length;
  uint8_t data[4];
  uint8_t immediate;
  uint8_t padding[3];
};
static_assert(sizeof(AAX_CMidiPacket) == 16, "the host's MIDI packet is 16 bytes");

/** A MIDI node's stream as the render call sees it. */
struct AAX_CMidiStream
{
  uint32_t packetCount;
  AAX_CMidiPacket* packets;
};

/** A MIDI node: the stream of this block and the host's posting of outgoing packets. */
class AAX_IMIDINode
{
public:
  virtual AAX_CMidiStream* GetNodeBuffer() = 0;
  virtual AAX_Result PostMIDIPacket(AAX_CMidiPacket* packet) = 0;

protected:
  ~AAX_IMIDINode() = default;
};

/** Context fields, in the order the component declares them. */
enum EPluginFieldIndex : AAX_CFieldIndex
{
  kFieldAudioIn = 0,
  kFieldAudioOut = 1,
  kFieldBufferLength = 2,
  kFieldContext = 3,
  kFieldMidiIn = 4,
  kFieldMidiOut = 5,
  kFieldGlobalMidi = 6,
  kFieldTransport = 7,
  kFieldFirstExtraMidiIn = 8, // 8 .. 22
  kFieldPrivateData = 23,
  kFieldMeters = 24,
  kFieldStateCounter = 25,
  kFieldSideChain = 26,
};

/** The pointers the host passes for one instance and block, one per context field. */
struct AAX_SIPluginRenderInfo
{
  float** inputs;
  float** outputs;
  int32_t* bufferLength;
  void* context;
  AAX_IMIDINode* midiIn;
  AAX_IMIDINode* midiOut;
  AAX_IMIDINode* globalMidi;
  AAX_ITransport* transport;
  AAX_IMIDINode* extraMidiIn[15];
  AAX_SIPluginPrivateData* privateData;
  float* meters;
  int64_t* stateCounter;
  int32_t* sideChainChannel;
};
static_assert(offsetof(AAX_SIPluginRenderInfo, privateData) == kFieldPrivateData * sizeof(void*),
              "one pointer per context field");
static_assert(offsetof(AAX_SIPluginRenderInfo, sideChainChannel) == kFieldSideChain * sizeof(void*),
              "one pointer per context field");

class AAX_CIPluginParameters : public AAX_CEffectParameters
{
public:
  static constexpr int32_t kSynchronizedParameterQueueSize = 32;
  static constexpr int32_t kMaxValuePairsPerCall = 128;
  static constexpr int32_t kStateListSlots = 256;
  static constexpr int32_t kValuePairSlots = 512;

  AAX_CIPluginParameters();
  ~AAX_CIPluginParameters() override;

  void EnrollSynchronizedParameter(const AAX_IParameter& parameter);

  AAX_Result ApplyHostParameterValue(AAX_CParamID id, double value, int32_t source) override;
  AAX_Result SendMarkedPackets() override;
  AAX_Result FillPrivateDataBlock(int32_t blockIndex, void* data, uint32_t size) const override;
  AAX_Result ReservedSlot40(void* a, void* b, void* c) override;

  /** Frees the state lists and value pairs the render call has handed back. */
  void ClearQueuedParameterState();

  /** Moves the state lists due at counter value current into pairs (at most 128). */
  void PopSynchronizedParameterValues(int64_t current, ParamValuePair** pairs, int32_t& count);

  /** The render procedure: every instance of the block, in order. */
  static void RenderCallback(AAX_SIPluginRenderInfo* const inInstancesBegin[], const void* inInstancesEnd);

  /** Declares one algorithm component of the effect (the fields the render procedure reads). */
  static AAX_Result DescribeComponent(AAX_IEffectDescriptor& descriptor, const AAX_SIPluginSetupInfo& setupInfo);

  /** The render hook (the slot this class adds): one block of one instance. */
  virtual void RenderAudio(AAX_SIPluginRenderInfo* info, ParamValuePair* const pairs[], int32_t count)
  {
    (void)info;
    (void)pairs;
    (void)count;
  }

  int64_t StateCounter() const { return mStateCounter; }

private:
  static void FreeStateList(NumberedStateList* list);
  static void FreeValuePair(ParamValuePair* pair);
  void RenderOne(AAX_SIPluginRenderInfo* info);

  std::set<std::string> mSynchronizedParameters;
  int64_t mStateCounter = 0;
  std::set<AAX_IParameter*> mDirtySynchronizedParameters;
  AAX_CAtomicQueue<NumberedStateList, kStateListSlots> mQueuedStateLists;
  AAX_CAtomicQueue<NumberedStateList, kStateListSlots> mProcessedStateLists;
  AAX_CAtomicQueue<ParamValuePair, kValuePairSlots> mProcessedValuePairs;
};

} // namespace plugkit
