#pragma once

// The AAX effect description: one effect descriptor with the plug-in's names, category, the two
// creation procedures and one algorithm component per channel configuration. Fixed at build
// time by the product's configuration.

#include <cstdint>

#include "aax-library/AAX_Result.h"
#include "plugkit/ChannelIOConfig.h"
#include "plugkit/PluginConfig.h"

class AAX_ICollection;

namespace plugkit {

constexpr uint32_t AAX_eStemFormat_None = 0xFF9C0000u;
constexpr uint32_t kFourCCNone = 0x6E6F6E65u; // 'none'
constexpr int32_t kMaxAdditionalMIDINodes = 15;
constexpr int32_t kMaxAuxOutputStems = 32;

/** The description record of one algorithm component. Texts are borrowed. */
struct AAX_SIPluginSetupInfo
{
  bool mNeedsGlobalMIDI;
  const char* mGlobalMIDINodeName;
  uint32_t mGlobalMIDIEventMask;
  bool mNeedsInputMIDI;
  const char* mInputMIDINodeName;
  uint32_t mInputMIDIChannelMask;
  int32_t mNumAdditionalInputMIDINodes;
  bool mNeedsOutputMIDI;
  const char* mOutputMIDINodeName;
  uint32_t mOutputMIDIChannelMask;
  bool mNeedsTransport;
  const char* mTransportMIDINodeName;
  int32_t mNumMeters;
  const uint32_t* mMeterIDs;
  int32_t mNumAuxOutputStems;
  const char* mAuxOutputStemNames[kMaxAuxOutputStems];
  uint32_t mAuxOutputStemFormats[kMaxAuxOutputStems];
  uint32_t mHybridInputStemFormat;
  uint32_t mHybridOutputStemFormat;
  uint32_t mInputStemFormat;
  uint32_t mOutputStemFormat;
  bool mUseHostGeneratedGUI; // property 151
  bool mCanBypass;           // property 60
  bool mWantsSideChain;
  uint32_t mManufacturerID;
  uint32_t mProductID;
  uint32_t mPluginID;
  uint32_t mAudioSuiteID;
  bool mMultiMonoSupport; // property 304 = 0 when cleared
  int32_t mLatency;       // property 56
};

/** What the module's effect is registered as: the configuration and the bundle identifier. */
struct AAXEffectIdentity
{
  PluginConfig config;
  const char* effectId;
};

/** The product's identity (the module's entry defines it). */
AAXEffectIdentity MakeAAXEffectIdentity();

void InitSetupInfo(AAX_SIPluginSetupInfo& info);
/** Storage for the aux output stem names FillSetupInfo formats. */
struct AuxStemNames
{
  char names[kMaxAuxOutputStems][16];
};
void FillSetupInfo(int configIdx, const ChannelIOConfig& config, uint32_t nativeId, uint32_t audioSuiteId,
                   AAX_SIPluginSetupInfo& info, AuxStemNames& names);
uint32_t StemFormatForChannelCount(const ChannelIOConfig& config, EIODirection dir, int busIdx);
/** The native (AudioSuite when audioSuite) plug-in id of configuration configIdx. */
uint32_t PluginIdForConfig(int configIdx, bool audioSuite);

/** Describes the module's effect to the host's collection; the OR of the codes met. */
AAX_Result DescribeEffects(AAX_ICollection& collection, const AAXEffectIdentity& identity);
AAX_Result DescribeEffects(AAX_ICollection* collection);

} // namespace plugkit
