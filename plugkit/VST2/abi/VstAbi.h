/*
 * Declares the records, callback types and enumerations shared by host and plug-in. The host calls
 * the plug-in only through the function pointers in AEffect, and the plug-in calls back through
 * audioMasterCallback with AudioMasterOpcodes. Each opcode defines what its index, value, ptr and
 * opt arguments carry. Pointer-sized fields are VstIntPtr, so records widen on 64-bit builds. The
 * layout checks at the end run only where intptr_t is 64 bits wide.
 */
#pragma once
// The published VST 2.4 host interface, as far as this framework uses it: the records in their
// published layouts and the opcodes, flags and constants by their published names. Written from
// the interface as published; see README.md for why no other header is used. Every record
// that crosses the module boundary has its x64 size and offsets checked below.

#include <cstddef>
#include <cstdint>

namespace vst2 {

using VstInt16 = int16_t;
using VstInt32 = int32_t;
using VstIntPtr = intptr_t;

// Declared ahead because the callback types take an AEffect pointer before the record is defined.
struct AEffect;

using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

constexpr VstInt32 kEffectMagic = 0x56737450; // 'VstP'

// The record a host keeps for each instance: it reads the counts and flags from it and calls the
// plug-in through its five function pointers.
struct AEffect
{
  // Hosts refuse a record whose magic is not kEffectMagic.
  VstInt32 magic;
  AEffectDispatcherProc dispatcher;
  // VSTProcess reaches ProcessHostBlock with accumulate set, while both replacing callbacks clear
  // it.
  AEffectProcessProc process; // accumulating
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  // FinishVST2Creation raises a count below 1 to 1.
  VstInt32 numPrograms;
  VstInt32 numParams;
  // SetSpeakerArrangement refuses a channel count above numInputs or numOutputs.
  VstInt32 numInputs;
  VstInt32 numOutputs;
  // Bits from VstAEffectFlags.
  VstInt32 flags;
  VstIntPtr resvd1;
  VstIntPtr resvd2;
  // Latency in samples, which hosts compensate for.
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  // Left to the plug-in's own use; the host does not interpret it.
  void* object;
  void* user;
  // The identifier hosts store with their sessions to find the plug-in again.
  VstInt32 uniqueID;
  VstInt32 version;
  AEffectProcessProc processReplacing;
  // Hosts call this only when effFlagsCanDoubleReplacing is set.
  AEffectProcessDoubleProc processDoubleReplacing;
  // Pads the record to 192 bytes on x64, since 136 plus 56 is 192.
  char future[56];
};

enum VstAEffectFlags : VstInt32
{
  effFlagsHasEditor = 1 << 0,
  effFlagsCanMono = 1 << 3,
  effFlagsCanReplacing = 1 << 4,
  // Set when state moves as whole chunks through effGetChunk and effSetChunk rather than one
  // parameter at a time.
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsCanDoubleReplacing = 1 << 12,
};

/** Editor rectangle, in pixels. */
struct ERect
{
  // effEditGetRect fills {0, 0, height, width}, so bottom carries the editor height and right its
  // width.
  VstInt16 top;
  VstInt16 left;
  VstInt16 bottom;
  VstInt16 right;
};

// These are the published numbers the host sends as the opcode. Numbers left out here are opcodes
// Dispatch does not name, and it answers them with 0 through its default.
enum AEffectOpcodes : VstInt32
{
  effOpen = 0,
  // VSTDispatcher deletes the plug-in here and never calls Dispatch for it.
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effGetVu = 9,
  // The rate arrives in opt, not in value.
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  // A non-zero value activates processing. A value of 0 deactivates it, and Dispatch then also
  // resets.
  effMainsChanged = 12,
  // ptr is an ERect**, and it receives a pointer to the plug-in's own mEditRect.
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditIdle = 19,
  effIdentify = 22,
  // A non-zero index asks for the current program, 0 for the whole bank. ptr receives the data
  // pointer, and the answer is its size in bytes.
  effGetChunk = 23,
  // value carries the size, ptr the data, and index picks program or bank as for effGetChunk.
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetProgramNameIndexed = 29,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  // value carries the input arrangement's pointer as an integer, and ptr carries the output
  // arrangement.
  effSetSpeakerArrangement = 42,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  // Dispatch handles index 7, 8 and 27 itself and passes every other index on to
  // VSTVendorSpecific.
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effIdle = 53,
  effGetParameterProperties = 56,
  effKeysRequired = 57,
  effGetVstVersion = 58,
  // index is the character, value the VST key code, and opt the modifier bits as a float.
  effEditKeyDown = 59,
  effEditKeyUp = 60,
  effGetMidiKeyName = 66,
  // value and ptr are both VstSpeakerArrangement**, and each non-null one receives a pointer to
  // the plug-in's own record.
  effGetSpeakerArrangement = 69,
  effStartProcess = 71,
  effStopProcess = 72,
  effSetProcessPrecision = 77,
};

// Of these, the plug-in calls WantMidi, GetTime, GetCurrentProcessLevel, GetProductString and
// GetVendorVersion.
enum AudioMasterOpcodes : VstInt32
{
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  // Asked again before every block when the plug-in takes MIDI in.
  audioMasterWantMidi = 6,
  // value carries the VstTimeInfoFlags validity bits being requested; the answer is a VstTimeInfo
  // pointer or 0.
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterIOChanged = 13,
  audioMasterSizeWindow = 15,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  // The host answers in decimal; PackHostVersion turns 20501 into 2 << 16 | 5 << 8 | 1.
  audioMasterGetVendorVersion = 34,
  audioMasterCanDo = 37,
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
};

// effGetPlugCategory answers Synth for an instrument and Effect otherwise.
enum VstPlugCategory : VstInt32
{
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
};

enum VstProcessLevels : VstInt32
{
  kVstProcessLevelUnknown = 0,
  kVstProcessLevelUser = 1,
  kVstProcessLevelRealtime = 2,
  kVstProcessLevelPrefetch = 3,
  // Only this level is tested, and it switches the plug-in into offline rendering.
  kVstProcessLevelOffline = 4,
};

// --- Events

enum VstEventTypes : VstInt32
{
  kVstMidiType = 1,
  kVstSysExType = 6,
};

// Every event begins with these four fields, so ProcessEvents reads type first and then
// reinterprets the event as the matching record.
struct VstEvent
{
  VstInt32 type;
  VstInt32 byteSize;
  // Offset of the event within the current block, in samples.
  VstInt32 deltaFrames;
  VstInt32 flags;
  char data[16];
};

/** A list of events; hosts allocate it larger when there are more than two. */
struct VstEvents
{
  VstInt32 numEvents;
  VstIntPtr reserved;
  // ProcessEvents reads numEvents entries from here and skips null ones.
  VstEvent* events[2];
};

struct VstMidiEvent
{
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength;
  VstInt32 noteOffset;
  // ProcessEvents reads the first three bytes as status and two data bytes.
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

struct VstMidiSysexEvent
{
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 dumpBytes;
  VstIntPtr resvd1;
  // dumpBytes gives the length of the bytes this points to.
  char* sysexDump;
  VstIntPtr resvd2;
};

// --- Time information

enum VstTimeInfoFlags : VstInt32
{
  // The low bits describe transport state. Bits 8 and up mark valid fields in an answer and
  // request them in audioMasterGetTime.
  kVstTransportChanged = 1,
  kVstTransportPlaying = 1 << 1,
  kVstTransportCycleActive = 1 << 2,
  kVstTransportRecording = 1 << 3,
  kVstNanosValid = 1 << 8,
  kVstPpqPosValid = 1 << 9,
  kVstTempoValid = 1 << 10,
  kVstBarsValid = 1 << 11,
  kVstCyclePosValid = 1 << 12,
  kVstTimeSigValid = 1 << 13,
  kVstSmpteValid = 1 << 14,
  kVstClockValid = 1 << 15,
};

struct VstTimeInfo
{
  // TransportFrom copies this one field whatever the flags say.
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  // In beats per minute; TransportFrom keeps a tempo only when its flag is set and it is above 0.
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  VstInt32 timeSigNumerator;
  VstInt32 timeSigDenominator;
  VstInt32 smpteOffset;
  VstInt32 smpteFrameRate;
  VstInt32 samplesToNextClock;
  VstInt32 flags;
};

// --- Pins, speakers and parameters

enum VstPinPropertiesFlags : VstInt32
{
  kVstPinIsActive = 1 << 0,
  // GetPinProperties sets this on each even pin that has a following pin, pairing pins 0 and 1,
  // then 2 and 3.
  kVstPinIsStereo = 1 << 1,
  kVstPinUseSpeaker = 1 << 2,
};

constexpr int kVstMaxLabelLen = 64;
constexpr int kVstMaxShortLabelLen = 8;

struct VstPinProperties
{
  // GetPinProperties copies this label into shortLabel as well, cut to 8 bytes.
  char label[kVstMaxLabelLen];
  VstInt32 flags;
  VstInt32 arrangementType;
  char shortLabel[kVstMaxShortLabelLen];
  char future[48];
};

enum VstSpeakerArrangementType : VstInt32
{
  kSpeakerArrUserDefined = -2,
  kSpeakerArrEmpty = -1,
  kSpeakerArrMono = 0,
  kSpeakerArrStereo = 1,
};

struct VstSpeakerProperties
{
  float azimuth;
  float elevation;
  float radius;
  float reserved;
  char name[64];
  VstInt32 type;
  char future[28];
};

/** Eight speakers is the published fixed size; hosts allocate it larger for more channels. */
struct VstSpeakerArrangement
{
  VstInt32 type;
  VstInt32 numChannels;
  // SetSpeakerArrangement reads only numChannels from the arrangement.
  VstSpeakerProperties speakers[8];
};

enum VstParameterFlags : VstInt32
{
  // GetParameterProperties sets IsSwitch for booleans, the two integer flags for int and enum
  // types, and UsesFloatStep for every other type.
  kVstParameterIsSwitch = 1 << 0,
  kVstParameterUsesIntegerMinMax = 1 << 1,
  kVstParameterUsesFloatStep = 1 << 2,
  kVstParameterUsesIntStep = 1 << 3,
  kVstParameterSupportsDisplayIndex = 1 << 4,
  kVstParameterSupportsDisplayCategory = 1 << 5,
  kVstParameterCanRamp = 1 << 6,
};

// GetParameterProperties writes only flags, label and the step or integer fields its flags
// announce; the rest keep whatever the host put there.
struct VstParameterProperties
{
  float stepFloat;
  float smallStepFloat;
  float largeStepFloat;
  char label[kVstMaxLabelLen];
  VstInt32 flags;
  VstInt32 minInteger;
  VstInt32 maxInteger;
  VstInt32 stepInteger;
  VstInt32 largeStepInteger;
  char shortLabel[kVstMaxShortLabelLen];
  VstInt16 displayIndex;
  VstInt16 category;
  VstInt16 numParametersInCategory;
  VstInt16 reserved;
  char categoryLabel[24];
  char future[16];
};

struct MidiKeyName
{
  VstInt32 thisProgramIndex;
  // The host sets the key number, and keyName receives the note's name.
  VstInt32 thisKeyNumber;
  char keyName[kVstMaxLabelLen];
  VstInt32 reserved;
  VstInt32 flags;
};

// --- Lengths of the host buffers for texts (the published limits, terminator included)

constexpr int kVstMaxProgNameLen = 24;
// These lengths include the terminator, so CopyTextToHost cuts "Frequency" to the 7 bytes
// "Frequen".
constexpr int kVstMaxParamStrLen = 8;
constexpr int kVstMaxNameLen = 32; // parameter names as hosts allocate them
constexpr int kVstMaxEffectNameLen = 32;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;

// --- The x64 layout of every record used

#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(AEffect) == 192, "AEffect size");
// Any change that breaks the published x64 layout fails to compile here.
static_assert(offsetof(AEffect, magic) == 0 && offsetof(AEffect, dispatcher) == 8 && offsetof(AEffect, process) == 16,
              "AEffect head");
static_assert(offsetof(AEffect, setParameter) == 24 && offsetof(AEffect, getParameter) == 32, "AEffect parameters");
static_assert(offsetof(AEffect, numPrograms) == 40 && offsetof(AEffect, numParams) == 44 &&
                  offsetof(AEffect, numInputs) == 48 && offsetof(AEffect, numOutputs) == 52 &&
                  offsetof(AEffect, flags) == 56,
              "AEffect counts");
// flags ends at 60, and resvd1 is padded to 64 for pointer alignment.
static_assert(offsetof(AEffect, resvd1) == 64 && offsetof(AEffect, resvd2) == 72 &&
                  offsetof(AEffect, initialDelay) == 80,
              "AEffect reserved and delay");
static_assert(offsetof(AEffect, realQualities) == 84 && offsetof(AEffect, offQualities) == 88 &&
                  offsetof(AEffect, ioRatio) == 92,
              "AEffect qualities");
// ioRatio at 92 takes four bytes, so object starts at 96.
static_assert(offsetof(AEffect, object) == 96 && offsetof(AEffect, user) == 104 && offsetof(AEffect, uniqueID) == 112 &&
                  offsetof(AEffect, version) == 116,
              "AEffect identity");
static_assert(offsetof(AEffect, processReplacing) == 120 && offsetof(AEffect, processDoubleReplacing) == 128 &&
                  offsetof(AEffect, future) == 136,
              "AEffect replacing callbacks");

static_assert(sizeof(ERect) == 8 && offsetof(ERect, left) == 2 && offsetof(ERect, bottom) == 4 &&
                  offsetof(ERect, right) == 6,
              "ERect");

static_assert(sizeof(VstEvent) == 32 && offsetof(VstEvent, deltaFrames) == 8 && offsetof(VstEvent, data) == 16,
              "VstEvent");
// numEvents is padded from 4 to 8 bytes, and two 8-byte pointers from 16 end the record at 32.
static_assert(sizeof(VstEvents) == 32 && offsetof(VstEvents, reserved) == 8 && offsetof(VstEvents, events) == 16,
              "VstEvents");
static_assert(sizeof(VstMidiEvent) == 32 && offsetof(VstMidiEvent, noteLength) == 16 &&
                  offsetof(VstMidiEvent, noteOffset) == 20 && offsetof(VstMidiEvent, midiData) == 24 &&
                  offsetof(VstMidiEvent, detune) == 28 && offsetof(VstMidiEvent, noteOffVelocity) == 29,
              "VstMidiEvent");
// dumpBytes ends at 20, and resvd1 is padded to 24.
static_assert(sizeof(VstMidiSysexEvent) == 48 && offsetof(VstMidiSysexEvent, dumpBytes) == 16 &&
                  offsetof(VstMidiSysexEvent, resvd1) == 24 && offsetof(VstMidiSysexEvent, sysexDump) == 32 &&
                  offsetof(VstMidiSysexEvent, resvd2) == 40,
              "VstMidiSysexEvent");

// Eight doubles take 64 bytes and six 32-bit integers take 24, for 88 in all.
static_assert(sizeof(VstTimeInfo) == 88 && offsetof(VstTimeInfo, ppqPos) == 24 && offsetof(VstTimeInfo, tempo) == 32 &&
                  offsetof(VstTimeInfo, barStartPos) == 40 && offsetof(VstTimeInfo, cycleStartPos) == 48 &&
                  offsetof(VstTimeInfo, cycleEndPos) == 56,
              "VstTimeInfo positions");
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64 && offsetof(VstTimeInfo, timeSigDenominator) == 68 &&
                  offsetof(VstTimeInfo, smpteOffset) == 72 && offsetof(VstTimeInfo, smpteFrameRate) == 76 &&
                  offsetof(VstTimeInfo, samplesToNextClock) == 80 && offsetof(VstTimeInfo, flags) == 84,
              "VstTimeInfo signature and flags");

static_assert(sizeof(VstPinProperties) == 128 && offsetof(VstPinProperties, flags) == 64 &&
                  offsetof(VstPinProperties, arrangementType) == 68 && offsetof(VstPinProperties, shortLabel) == 72 &&
                  offsetof(VstPinProperties, future) == 80,
              "VstPinProperties");
static_assert(sizeof(VstSpeakerProperties) == 112 && offsetof(VstSpeakerProperties, name) == 16 &&
                  offsetof(VstSpeakerProperties, type) == 80 && offsetof(VstSpeakerProperties, future) == 84,
              "VstSpeakerProperties");
// 904 bytes is 8 for the header plus 8 speakers of 112 bytes each.
static_assert(sizeof(VstSpeakerArrangement) == 904 && offsetof(VstSpeakerArrangement, numChannels) == 4 &&
                  offsetof(VstSpeakerArrangement, speakers) == 8,
              "VstSpeakerArrangement");
static_assert(sizeof(VstParameterProperties) == 152 && offsetof(VstParameterProperties, label) == 12 &&
                  offsetof(VstParameterProperties, flags) == 76 && offsetof(VstParameterProperties, minInteger) == 80 &&
                  offsetof(VstParameterProperties, maxInteger) == 84 &&
                  offsetof(VstParameterProperties, stepInteger) == 88 &&
                  offsetof(VstParameterProperties, largeStepInteger) == 92 &&
                  offsetof(VstParameterProperties, shortLabel) == 96 &&
                  offsetof(VstParameterProperties, displayIndex) == 104 &&
                  offsetof(VstParameterProperties, categoryLabel) == 112 &&
                  offsetof(VstParameterProperties, future) == 136,
              "VstParameterProperties");
// 80 bytes is two 4-byte integers, a 64-byte name and two more 4-byte integers.
static_assert(sizeof(MidiKeyName) == 80 && offsetof(MidiKeyName, thisKeyNumber) == 4 &&
                  offsetof(MidiKeyName, keyName) == 8 && offsetof(MidiKeyName, reserved) == 72 &&
                  offsetof(MidiKeyName, flags) == 76,
              "MidiKeyName");
#endif

} // namespace vst2
