// The record VSTPluginMain hands the host, the host identification at effOpen and the
// dispatcher's answers, each text asked into a buffer of the length hosts allocate.

#include <gtest/gtest.h>

#include "tests/hosts/vst2/Vst2TestSupport.h"

namespace vst2host {
namespace {

using Vst2Entry = Vst2ModuleTest;

// Checks the AEffect as VSTPluginMain returns it, before any effOpen, against the product's fixed
// numbers, then asks for each program's name.
TEST_F(Vst2Entry, RecordCarriesTheProductsIdentity)
{
  Vst2Host host;
  vst2::AEffect* e = host.Effect();
  // ASSERT ends the test here when no plug-in was created, since every later line dereferences e.
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->magic, 0x56737450);
  EXPECT_EQ(e->numParams, 21);
  EXPECT_EQ(e->numPrograms, 19);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  // The whole flags word is compared, so adding or dropping any one flag fails.
  EXPECT_EQ(e->flags, 0x1039);
  EXPECT_EQ(e->version, 10002);
  EXPECT_EQ(e->uniqueID, 0x5A56436A); // 'ZVCj'
  EXPECT_EQ(e->ioRatio, 1.f);
  EXPECT_EQ(e->initialDelay, 0);
  EXPECT_NE(e->object, nullptr);
  EXPECT_NE(e->dispatcher, nullptr);
  EXPECT_NE(e->process, nullptr);
  EXPECT_NE(e->processReplacing, nullptr);
  EXPECT_NE(e->processDoubleReplacing, nullptr);
  EXPECT_NE(e->setParameter, nullptr);
  EXPECT_NE(e->getParameter, nullptr);
  // Every program has a name: the factory presets and the slots filled as "Empty".
  for (int i = 0; i < 19; ++i)
  {
    // Reset each round, so a call that sets nothing cannot pass on the last value.
    intptr_t r = 0;
    const std::string name = AskText(host, vst2::effGetProgramNameIndexed, i, vst2::kVstMaxProgNameLen, &r);
    EXPECT_FALSE(name.empty()) << i;
    EXPECT_EQ(r, 1) << i;
  }
  intptr_t r = 0;
  // Index 19 is one past the 19 programs: the plug-in must answer 0 and write nothing, which reads
  // as empty because AskText zeroes the first byte before the call.
  EXPECT_EQ(AskText(host, vst2::effGetProgramNameIndexed, 19, vst2::kVstMaxProgNameLen, &r), "");
  EXPECT_EQ(r, 0);
}

TEST_F(Vst2Entry, OpenIdentifiesTheHostOnce)
{
  Vst2Host host;
  // effOpen asks the host for its product string and its vendor version, once each.
  host.Dispatch(vst2::effOpen);
  EXPECT_EQ(host.Count(vst2::audioMasterGetProductString), 1);
  EXPECT_EQ(host.Count(vst2::audioMasterGetVendorVersion), 1);
  host.Dispatch(vst2::effOpen);
  EXPECT_EQ(host.Count(vst2::audioMasterGetProductString), 1) << "a second effOpen only resets the parameters";

  // Answer's reply to the product string request depends only on ptr, not on productString, so the
  // only difference between the two hosts is the text.
  Vst2Host silent;
  silent.productString = "";
  silent.Dispatch(vst2::effOpen);
  EXPECT_EQ(silent.Count(vst2::audioMasterGetProductString), 1);
  EXPECT_EQ(silent.Count(vst2::audioMasterGetVendorVersion), 0) << "no version asked of a host without a name";
}

TEST_F(Vst2Entry, DispatcherAnswers)
{
  Vst2Host host;
  host.Dispatch(vst2::effOpen);
  struct Answer
  {
    int32_t opcode;
    int32_t index;
    intptr_t expected;
  };
  // Indices 21 and -1 fall outside the 21 parameters and must answer 0; the tail-size entry takes
  // its expected value from a call made while the table is built, so it only checks that a second
  // call answers the same.
  const Answer answers[] = {
      {vst2::effIdentify, 0, 0x4E764566},
      {vst2::effGetVstVersion, 0, 2400},
      {vst2::effGetVendorVersion, 0, 10002},
      {vst2::effGetPlugCategory, 0, 1},
      {vst2::effGetProgram, 0, 0},
      {vst2::effCanBeAutomated, 0, 1},
      {vst2::effCanBeAutomated, 21, 0},
      {vst2::effCanBeAutomated, -1, 0},
      {vst2::effGetTailSize, 0, host.Dispatch(vst2::effGetTailSize)},
      {vst2::effGetMidiKeyName, 0, 0},
      {vst2::effEditIdle, 0, 0},
      {vst2::effGetVu, 0, 0},
  };
  for (const Answer& a : answers)
    EXPECT_EQ(host.Dispatch(a.opcode, a.index), a.expected) << "opcode " << a.opcode << " index " << a.index;

  intptr_t r = 0;
  EXPECT_EQ(AskText(host, vst2::effGetEffectName, 0, vst2::kVstMaxEffectNameLen, &r), "KGravelstomp");
  EXPECT_EQ(r, 1);
  EXPECT_EQ(AskText(host, vst2::effGetVendorString, 0, vst2::kVstMaxVendorStrLen, &r), "Korvel");
  EXPECT_EQ(r, 1);
  EXPECT_EQ(AskText(host, vst2::effGetProductString, 0, vst2::kVstMaxProductStrLen, &r), "KGravelstomp");
  EXPECT_EQ(r, 1);
  // A null buffer must get 0.
  EXPECT_EQ(host.Dispatch(vst2::effGetEffectName, 0, 0, nullptr), 0);
  EXPECT_FALSE(AskText(host, vst2::effGetProgramName, 0, vst2::kVstMaxProgNameLen).empty());

  for (int i = 0; i < 21; ++i)
  {
    EXPECT_EQ(AskText(host, vst2::effGetParamName, i, vst2::kVstMaxNameLen), kParamNames[i]);
    // The label is asked only for AskText's overflow and termination checks; its text is not
    // compared here.
    AskText(host, vst2::effGetParamLabel, i, vst2::kVstMaxParamStrLen);
    EXPECT_FALSE(AskText(host, vst2::effGetParamDisplay, i, vst2::kVstMaxParamStrLen).empty()) << i;
  }
  EXPECT_EQ(AskText(host, vst2::effGetParamDisplay, 0, vst2::kVstMaxParamStrLen), "on");
  EXPECT_EQ(AskText(host, vst2::effGetParamLabel, 17, vst2::kVstMaxParamStrLen), "%");
  EXPECT_EQ(AskText(host, vst2::effGetParamName, 21, vst2::kVstMaxNameLen), "") << "invalid index writes nothing";
}

TEST_F(Vst2Entry, CanDoAndVendorSpecific)
{
  Vst2Host host;
  struct CanDo
  {
    const char* text;
    intptr_t expected;
  };
  const CanDo canDos[] = {
      {"receiveVstTimeInfo", 1},
      {"wantsChannelCountNotifications", 1},
      {"hasCockosExtensions", 0xbeef0000},
      {"hasCockosViewAsConfig", 0xbeef0000},
      {"receiveVstEvents", 0},
      {"receiveVstMidiEvent", 0},
      {"sendVstEvents", 0},
      {"sendVstMidiEvent", 0},
      {"MPE", 0},
      {"somethingElse", 0},
  };
  for (const CanDo& c : canDos)
    EXPECT_EQ(host.Dispatch(vst2::effCanDo, 0, 0, const_cast<char*>(c.text)), c.expected) << c.text;
  EXPECT_EQ(host.Dispatch(vst2::effCanDo, 0, 0, nullptr), 0);

  // 8: two-state parameters.
  EXPECT_EQ(host.Dispatch(vst2::effVendorSpecific, 8, 0), 0xbeef) << "TS9 Enabled, a bool";
  EXPECT_EQ(host.Dispatch(vst2::effVendorSpecific, 8, 1), 0) << "TS9 Drive";
  EXPECT_EQ(host.Dispatch(vst2::effVendorSpecific, 8, 21), 0);
  // 7: the display of any normalised value.
  intptr_t r = 0;
  // Selector 7 takes the parameter in value and the normalised value in opt, and writes its
  // display into a buffer of kVstMaxLabelLen.
  EXPECT_EQ(AskText(host, vst2::effVendorSpecific, 7, vst2::kVstMaxLabelLen, &r, 0, 0.f), "off");
  EXPECT_EQ(r, 0xbeef);
  EXPECT_EQ(AskText(host, vst2::effVendorSpecific, 7, vst2::kVstMaxLabelLen, &r, 21, 0.f), "");
  EXPECT_EQ(r, 0xbeef) << "also for an invalid parameter";
  // 27: a display text in, its normalised value out.
  char text[vst2::kVstMaxLabelLen + kCanaryBytes];
  // The buffer is larger than kVstMaxLabelLen and filled with canary bytes, so after strcpy every
  // byte past the text stays canary; selector 27 then overwrites the text in place.
  std::memset(text, kCanary, sizeof(text));
  std::strcpy(text, "on");
  EXPECT_EQ(host.Dispatch(vst2::effVendorSpecific, 27, 0, text), 0xbeef);
  EXPECT_STREQ(text, "1.00000000000000000");
  std::strcpy(text, "5");
  // For parameter 1 the text "5" must come back as the normalised 0.5.
  EXPECT_EQ(host.Dispatch(vst2::effVendorSpecific, 27, 1, text), 0xbeef);
  EXPECT_STREQ(text, "0.50000000000000000");
  // The returned text must fit the label length, leaving the canary byte right after it untouched.
  EXPECT_EQ(static_cast<unsigned char>(text[vst2::kVstMaxLabelLen]), kCanary);
}

TEST_F(Vst2Entry, ParameterAndPinPropertiesAndSpeakers)
{
  Vst2Host host;
  vst2::VstParameterProperties p = {};
  EXPECT_EQ(host.Dispatch(vst2::effGetParameterProperties, 0, 0, &p), 1);
  EXPECT_EQ(p.flags, vst2::kVstParameterIsSwitch);
  p = {};
  EXPECT_EQ(host.Dispatch(vst2::effGetParameterProperties, kDelayTimeLeft, 0, &p), 1);
  // The integer range of 20 to 2000 in steps of 1 is checked along with the flags.
  EXPECT_EQ(p.flags, 10);
  EXPECT_EQ(p.minInteger, 20);
  EXPECT_EQ(p.maxInteger, 2000);
  EXPECT_EQ(p.stepInteger, 1);
  p = {};
  EXPECT_EQ(host.Dispatch(vst2::effGetParameterProperties, kMixerGain, 0, &p), 1);
  EXPECT_EQ(p.flags, vst2::kVstParameterUsesFloatStep);
  EXPECT_FLOAT_EQ(p.stepFloat, 0.1f);
  EXPECT_EQ(host.Dispatch(vst2::effGetParameterProperties, 21, 0, &p), 0);

  vst2::VstPinProperties pin = {};
  EXPECT_EQ(host.Dispatch(vst2::effGetInputProperties, 0, 0, &pin), 1);
  EXPECT_EQ(pin.flags, 3);
  EXPECT_EQ(host.Dispatch(vst2::effGetOutputProperties, 1, 0, &pin), 1);
  EXPECT_EQ(pin.flags, 1);
  EXPECT_STRNE(pin.label, "");
  // Output index 2 is past the two outputs.
  EXPECT_EQ(host.Dispatch(vst2::effGetOutputProperties, 2, 0, &pin), 0);
  EXPECT_EQ(host.Dispatch(vst2::effGetInputProperties, 0, 0, nullptr), 0);

  vst2::VstSpeakerArrangement* in = nullptr;
  vst2::VstSpeakerArrangement* out = nullptr;
  // value carries the address of the input pointer and ptr that of the output pointer; the plug-in
  // must fill both.
  EXPECT_EQ(host.Dispatch(vst2::effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out), 1);
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(in->type, vst2::kSpeakerArrStereo);
  EXPECT_EQ(in->numChannels, 2);
  EXPECT_EQ(out->numChannels, 2);

  vst2::VstSpeakerArrangement mono = {};
  mono.type = vst2::kSpeakerArrMono;
  mono.numChannels = 1;
  vst2::VstSpeakerArrangement three = {};
  three.numChannels = 3;
  vst2::VstSpeakerArrangement negative = {};
  negative.numChannels = -1;
  // A three-channel or negative count on either side is refused with 0; mono in and out is
  // accepted, and so is a null output arrangement.
  EXPECT_EQ(host.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&three), &mono), 0);
  EXPECT_EQ(host.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&negative), &mono), 0);
  EXPECT_EQ(host.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &negative), 0);
  EXPECT_EQ(host.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &mono), 1);
  EXPECT_EQ(host.Dispatch(vst2::effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), nullptr), 1);
}

} // namespace
} // namespace vst2host
