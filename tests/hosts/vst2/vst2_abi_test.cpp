// Our VST 2.4 header against the reconstruction fst-dev ships: where the two describe the same
// field or code, they must agree. fst.h is compiled here only; the wrapper never includes it.

#include <gtest/gtest.h>

#include <cstddef>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include "fst.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "plugkit/VST2/abi/VstAbi.h"

namespace {

// Compares where the same-named field sits in our vst2 record and in fst's global one; the
// streamed text names our type and field, so a failing line says which of the many checks broke.
#define EXPECT_SAME_OFFSET(ours, theirs, field)                                                                        \
  EXPECT_EQ(offsetof(vst2::ours, field), offsetof(::theirs, field)) << #ours "::" #field

// Offsets are compared field by field, plus whole sizes where a sizeof check is listed; a field of
// the wrong width shifts every field after it, so one layout error usually shows up as a run of
// failures starting at the first wrong field.
TEST(Vst2Abi, RecordOffsetsAgreeWithFstWhereBothDescribeTheField)
{
  EXPECT_SAME_OFFSET(AEffect, AEffect, magic);
  // Function pointers take pointer width, so a wrong width in a field before them moves them and
  // every pointer after them.
  EXPECT_SAME_OFFSET(AEffect, AEffect, dispatcher);
  EXPECT_SAME_OFFSET(AEffect, AEffect, process);
  EXPECT_SAME_OFFSET(AEffect, AEffect, setParameter);
  EXPECT_SAME_OFFSET(AEffect, AEffect, getParameter);
  EXPECT_SAME_OFFSET(AEffect, AEffect, numPrograms);
  EXPECT_SAME_OFFSET(AEffect, AEffect, numParams);
  EXPECT_SAME_OFFSET(AEffect, AEffect, numInputs);
  EXPECT_SAME_OFFSET(AEffect, AEffect, numOutputs);
  EXPECT_SAME_OFFSET(AEffect, AEffect, flags); // fst: pointer wide, same start (little-endian)
  EXPECT_SAME_OFFSET(AEffect, AEffect, object);
  // Vst2Host stores itself in user and Callback reads it back from the same offset, so this field
  // must land where either header puts it.
  EXPECT_SAME_OFFSET(AEffect, AEffect, user);
  EXPECT_SAME_OFFSET(AEffect, AEffect, uniqueID);
  EXPECT_SAME_OFFSET(AEffect, AEffect, version);
  EXPECT_SAME_OFFSET(AEffect, AEffect, processReplacing);
  EXPECT_SAME_OFFSET(AEffect, AEffect, processDoubleReplacing);
  // The field is named float1 in fst, so the macro, which needs one name for both sides, cannot
  // express this pair.
  EXPECT_EQ(offsetof(vst2::AEffect, ioRatio), offsetof(::AEffect, float1));

  // For ERect the size is compared as well, which catches trailing padding or an extra member that
  // the four offsets alone would not.
  EXPECT_EQ(sizeof(vst2::ERect), sizeof(::ERect));
  EXPECT_SAME_OFFSET(ERect, ERect, top);
  EXPECT_SAME_OFFSET(ERect, ERect, left);
  EXPECT_SAME_OFFSET(ERect, ERect, bottom);
  EXPECT_SAME_OFFSET(ERect, ERect, right);

  // Vst2Host serves a vst2::VstTimeInfo to audioMasterGetTime by address, so these offsets are
  // where a plug-in reading that record finds each field.
  EXPECT_SAME_OFFSET(VstTimeInfo, VstTimeInfo, samplePos);
  EXPECT_SAME_OFFSET(VstTimeInfo, VstTimeInfo, sampleRate);
  EXPECT_SAME_OFFSET(VstTimeInfo, VstTimeInfo, nanoSeconds);
  EXPECT_SAME_OFFSET(VstTimeInfo, VstTimeInfo, ppqPos);
  EXPECT_SAME_OFFSET(VstTimeInfo, VstTimeInfo, tempo);
  EXPECT_SAME_OFFSET(VstTimeInfo, VstTimeInfo, barStartPos);
  EXPECT_SAME_OFFSET(VstTimeInfo, VstTimeInfo, cycleStartPos);
  EXPECT_SAME_OFFSET(VstTimeInfo, VstTimeInfo, cycleEndPos);
  EXPECT_SAME_OFFSET(VstTimeInfo, VstTimeInfo, timeSigNumerator);
  EXPECT_SAME_OFFSET(VstTimeInfo, VstTimeInfo, timeSigDenominator);
  EXPECT_SAME_OFFSET(VstTimeInfo, VstTimeInfo, samplesToNextClock);
  EXPECT_SAME_OFFSET(VstTimeInfo, VstTimeInfo, flags);

  // For VstEvent only the shared header fields are compared; the MIDI and SysEx records are then
  // checked at their own fields and by whole size.
  EXPECT_SAME_OFFSET(VstEvent, VstEvent, type);
  EXPECT_SAME_OFFSET(VstEvent, VstEvent, byteSize);
  EXPECT_SAME_OFFSET(VstEvent, VstEvent, deltaFrames);
  EXPECT_SAME_OFFSET(VstEvent, VstEvent, flags);
  EXPECT_SAME_OFFSET(VstEvents, VstEvents, numEvents);
  EXPECT_SAME_OFFSET(VstEvents, VstEvents, events);
  EXPECT_SAME_OFFSET(VstMidiEvent, VstMidiEvent, midiData);
  // The whole size also covers the bytes of VstMidiEvent that no compared field reaches.
  EXPECT_EQ(sizeof(vst2::VstMidiEvent), sizeof(::VstMidiEvent));
  EXPECT_SAME_OFFSET(VstMidiSysexEvent, VstMidiSysexEvent, dumpBytes);
  EXPECT_SAME_OFFSET(VstMidiSysexEvent, VstMidiSysexEvent, resvd1);
  EXPECT_SAME_OFFSET(VstMidiSysexEvent, VstMidiSysexEvent, sysexDump);
  EXPECT_SAME_OFFSET(VstMidiSysexEvent, VstMidiSysexEvent, resvd2);
  EXPECT_EQ(sizeof(vst2::VstMidiSysexEvent), sizeof(::VstMidiSysexEvent));

  // No size check for the pin properties: only the four fields are compared.
  EXPECT_SAME_OFFSET(VstPinProperties, VstPinProperties, label);
  EXPECT_SAME_OFFSET(VstPinProperties, VstPinProperties, flags);
  EXPECT_SAME_OFFSET(VstPinProperties, VstPinProperties, arrangementType);
  EXPECT_SAME_OFFSET(VstPinProperties, VstPinProperties, shortLabel);

  EXPECT_SAME_OFFSET(VstSpeakerProperties, VstSpeakerProperties, azimuth);
  EXPECT_SAME_OFFSET(VstSpeakerProperties, VstSpeakerProperties, name);
  EXPECT_SAME_OFFSET(VstSpeakerProperties, VstSpeakerProperties, type);
  // The size is compared as well as the offsets, since records placed one after another step by
  // sizeof.
  EXPECT_EQ(sizeof(vst2::VstSpeakerProperties), sizeof(::VstSpeakerProperties));
  EXPECT_SAME_OFFSET(VstSpeakerArrangement, VstSpeakerArrangement, type);
  EXPECT_SAME_OFFSET(VstSpeakerArrangement, VstSpeakerArrangement, numChannels);
  // The offset of speakers also takes in any padding after type and numChannels.
  EXPECT_SAME_OFFSET(VstSpeakerArrangement, VstSpeakerArrangement, speakers);
}

TEST(Vst2Abi, CodesAgreeWithFstWhereBothNameThem)
{
  // Both sides are widened to long, whatever type each header gives the constant, so one table
  // holds opcodes, flags and type codes alike; name labels a failing entry.
  struct Code
  {
    const char* name;
    // ours comes from vst2::, theirs from fst's global namespace, in the same order as in
    // EXPECT_SAME_OFFSET.
    long ours;
    long theirs;
  };
  // Only the values are compared, not how each header declares them, so two constants agree
  // whenever their numbers match.
  const Code codes[] = {
      {"magic", vst2::kEffectMagic, ::kEffectMagic},
      {"effOpen", vst2::effOpen, ::effOpen},
      {"effClose", vst2::effClose, ::effClose},
      {"effSetProgram", vst2::effSetProgram, ::effSetProgram},
      {"effGetProgram", vst2::effGetProgram, ::effGetProgram},
      {"effSetProgramName", vst2::effSetProgramName, ::effSetProgramName},
      {"effGetProgramName", vst2::effGetProgramName, ::effGetProgramName},
      {"effGetParamLabel", vst2::effGetParamLabel, ::effGetParamLabel},
      {"effGetParamDisplay", vst2::effGetParamDisplay, ::effGetParamDisplay},
      {"effGetParamName", vst2::effGetParamName, ::effGetParamName},
      {"effSetSampleRate", vst2::effSetSampleRate, ::effSetSampleRate},
      {"effSetBlockSize", vst2::effSetBlockSize, ::effSetBlockSize},
      {"effMainsChanged", vst2::effMainsChanged, ::effMainsChanged},
      {"effEditGetRect", vst2::effEditGetRect, ::effEditGetRect},
      {"effEditOpen", vst2::effEditOpen, ::effEditOpen},
      {"effEditClose", vst2::effEditClose, ::effEditClose},
      {"effEditIdle", vst2::effEditIdle, ::effEditIdle},
      {"effGetChunk", vst2::effGetChunk, ::effGetChunk},
      {"effSetChunk", vst2::effSetChunk, ::effSetChunk},
      {"effProcessEvents", vst2::effProcessEvents, ::effProcessEvents},
      {"effCanBeAutomated", vst2::effCanBeAutomated, ::effCanBeAutomated},
      {"effString2Parameter", vst2::effString2Parameter, ::effString2Parameter},
      {"effGetProgramNameIndexed", vst2::effGetProgramNameIndexed, ::effGetProgramNameIndexed},
      {"effGetInputProperties", vst2::effGetInputProperties, ::effGetInputProperties},
      {"effGetOutputProperties", vst2::effGetOutputProperties, ::effGetOutputProperties},
      {"effGetPlugCategory", vst2::effGetPlugCategory, ::effGetPlugCategory},
      {"effSetSpeakerArrangement", vst2::effSetSpeakerArrangement, ::effSetSpeakerArrangement},
      {"effGetEffectName", vst2::effGetEffectName, ::effGetEffectName},
      {"effGetVendorString", vst2::effGetVendorString, ::effGetVendorString},
      {"effGetProductString", vst2::effGetProductString, ::effGetProductString},
      {"effGetVendorVersion", vst2::effGetVendorVersion, ::effGetVendorVersion},
      {"effVendorSpecific", vst2::effVendorSpecific, ::effVendorSpecific},
      {"effCanDo", vst2::effCanDo, ::effCanDo},
      {"effGetVstVersion", vst2::effGetVstVersion, ::effGetVstVersion},
      {"effGetSpeakerArrangement", vst2::effGetSpeakerArrangement, ::effGetSpeakerArrangement},
      {"audioMasterAutomate", vst2::audioMasterAutomate, ::audioMasterAutomate},
      {"audioMasterVersion", vst2::audioMasterVersion, ::audioMasterVersion},
      {"audioMasterWantMidi", vst2::audioMasterWantMidi, ::audioMasterWantMidi},
      {"audioMasterGetTime", vst2::audioMasterGetTime, ::audioMasterGetTime},
      {"audioMasterProcessEvents", vst2::audioMasterProcessEvents, ::audioMasterProcessEvents},
      {"audioMasterSizeWindow", vst2::audioMasterSizeWindow, ::audioMasterSizeWindow},
      {"audioMasterGetCurrentProcessLevel", vst2::audioMasterGetCurrentProcessLevel,
       ::audioMasterGetCurrentProcessLevel},
      {"audioMasterGetProductString", vst2::audioMasterGetProductString, ::audioMasterGetProductString},
      {"audioMasterGetVendorVersion", vst2::audioMasterGetVendorVersion, ::audioMasterGetVendorVersion},
      {"audioMasterBeginEdit", vst2::audioMasterBeginEdit, ::audioMasterBeginEdit},
      {"audioMasterEndEdit", vst2::audioMasterEndEdit, ::audioMasterEndEdit},
      {"effFlagsHasEditor", vst2::effFlagsHasEditor, ::effFlagsHasEditor},
      {"effFlagsCanReplacing", vst2::effFlagsCanReplacing, ::effFlagsCanReplacing},
      {"effFlagsProgramChunks", vst2::effFlagsProgramChunks, ::effFlagsProgramChunks},
      {"effFlagsIsSynth", vst2::effFlagsIsSynth, ::effFlagsIsSynth},
      {"effFlagsCanDoubleReplacing", vst2::effFlagsCanDoubleReplacing, ::effFlagsCanDoubleReplacing},
      {"kVstMidiType", vst2::kVstMidiType, ::kVstMidiType},
      {"kVstSysExType", vst2::kVstSysExType, ::kVstSysExType},
      {"kVstProcessLevelRealtime", vst2::kVstProcessLevelRealtime, ::kVstProcessLevelRealtime},
      {"kVstProcessLevelOffline", vst2::kVstProcessLevelOffline, ::kVstProcessLevelOffline},
      {"kVstTransportPlaying", vst2::kVstTransportPlaying, ::kVstTransportPlaying},
      {"kVstTransportCycleActive", vst2::kVstTransportCycleActive, ::kVstTransportCycleActive},
      {"kVstPpqPosValid", vst2::kVstPpqPosValid, ::kVstPpqPosValid},
      {"kVstTempoValid", vst2::kVstTempoValid, ::kVstTempoValid},
      {"kVstBarsValid", vst2::kVstBarsValid, ::kVstBarsValid},
      {"kVstCyclePosValid", vst2::kVstCyclePosValid, ::kVstCyclePosValid},
      {"kVstTimeSigValid", vst2::kVstTimeSigValid, ::kVstTimeSigValid},
      {"kPlugCategSynth", vst2::kPlugCategSynth, ::kPlugCategSynth},
  };
  // EXPECT rather than ASSERT, so every mismatch in the table is reported in one run, each under
  // its name.
  for (const Code& c : codes)
    EXPECT_EQ(c.ours, c.theirs) << c.name;
}

} // namespace
