/*
 * Builds the AAX effect description from the product configuration. DescribeEffects splits the
 * plug-in name into effect and package names and parses the I/O configuration string. For each
 * kept channel configuration it prepares a setup record in three steps: InitSetupInfo sets
 * defaults, FillSetupInfo sets stem formats, ids and aux stems, and the caller sets manufacturer,
 * product and MIDI details. DescribeComponent turns each record into one algorithm component with
 * fixed context fields and a property map. The two creation procedures are then added and the
 * descriptor registered; records borrow their texts, which must outlive DescribeComponent.
 */
#include "plugkit/AAX/IPluginAAX_Describe.h"

#include <cstdio>
#include <string>
#include <vector>

#include "aax-library/AAX_CGlobalHostServices.h"
#include "aax-library/AAX_VDescriptors.h"
#include "plugkit/AAX/AAX_CEffectGUI_PLUGIN.h"
#include "plugkit/AAX/IPluginAAX.h"
#include "plugkit/IPluginProcessor.h"

namespace plugkit {

namespace {

// The file path passed with every failed assertion this file reports.
constexpr const char* kSourcePath = "plugkit/AAX/IPluginAAX_Describe";

// Reports a failed check to the host services and returns; every caller in this file carries on
// after it.
void ReportAssertion(int32_t line, const char* condition)
{
  AAX_CGlobalHostServices::ReportFailedAssertion(kSourcePath, line, condition, 1);
}

// Context-field node types.
constexpr int32_t kMIDINodeLocalInput = 0;
constexpr int32_t kMIDINodeLocalOutput = 1;
constexpr int32_t kMIDINodeGlobal = 2;
constexpr int32_t kMIDINodeTransport = 3;
// Size in bytes of the private-data field that stands in for an unused MIDI, transport or meter
// field, so each field index is declared either way.
constexpr uint32_t kPlaceholderSize = 4;

// Property ids the component declares.
enum : int32_t
{
  kPropManufacturerID = 11,
  kPropProductID = 12,
  kPropNativePluginID = 13,
  kPropAudioSuitePluginID = 14,
  kPropInputStemFormat = 51,
  kPropOutputStemFormat = 52,
  kPropLatency = 56,
  kPropCanBypass = 60,
  kPropHybridOutputStemFormat = 90,
  kPropHybridInputStemFormat = 91,
  kPropSideChainStemFormat = 116,
  kPropUsesHostGeneratedGUI = 151,
  kPropUsesClientGUI = 300,
  kPropUsesTransport = 306,
  kPropSupportsMultiMono = 304,
};

} // namespace

// Returns AAX_eStemFormat_None when the bus does not exist or its channel count has no case here
// (0, 11 to 15, or above 16); each listed count maps to one fixed format value.
uint32_t StemFormatForChannelCount(const ChannelIOConfig& config, EIODirection dir, int busIdx)
{
  if (!config.GetBusInfo(dir, busIdx))
    return AAX_eStemFormat_None;
  switch (config.NChansOnBus(dir, busIdx))
  {
    case 1: return 0x00000001u;
    case 2: return 0x00010002u;
    case 3: return 0x00020003u;
    case 4: return 0x000E0004u;
    case 5: return 0x00050005u;
    case 6: return 0x00060006u;
    case 7: return 0x000B0007u;
    case 8: return 0x000C0008u;
    case 9: return 0x00120009u;
    case 10: return 0x000D000Au;
    case 16: return 0x00130010u;
    default: return AAX_eStemFormat_None;
  }
}

// With n = configIdx + 1, configIdx 0 gives the digit '1', configIdx 8 gives '9' and configIdx 9
// gives n = 10 and the letter 'A'. The four characters are packed most significant first, so 'E'
// lands in the top byte.
uint32_t PluginIdForConfig(int configIdx, bool audioSuite)
{
  // 'EFN1', 'EFN2', ... and 'EFA1', 'EFA2', ...: the digit runs on through '9', then the
  // letters (the product needs three).
  const int n = configIdx + 1;
  const char digit = static_cast<char>(n <= 9 ? '0' + n : 'A' + (n - 10));
  return (static_cast<uint32_t>('E') << 24) | (static_cast<uint32_t>('F') << 16) |
      (static_cast<uint32_t>(audioSuite ? 'A' : 'N') << 8) | static_cast<uint32_t>(static_cast<unsigned char>(digit));
}

// Defaults for a component with no MIDI, transport, meters, aux stems, side chain or hybrid
// formats. The ids start as kFourCCNone and the stem formats as 1 until FillSetupInfo and its
// caller overwrite them.
void InitSetupInfo(AAX_SIPluginSetupInfo& info)
{
  info.mNeedsGlobalMIDI = false;
  info.mGlobalMIDINodeName = "GlobalMIDI";
  info.mGlobalMIDIEventMask = 0xFFFF;
  info.mNeedsInputMIDI = false;
  info.mInputMIDINodeName = "InputMIDI";
  info.mInputMIDIChannelMask = 0xFFFF;
  info.mNumAdditionalInputMIDINodes = 0;
  info.mNeedsOutputMIDI = false;
  info.mOutputMIDINodeName = "OutputMIDI";
  info.mOutputMIDIChannelMask = 0xFFFF;
  info.mNeedsTransport = false;
  info.mTransportMIDINodeName = "Transport";
  info.mNumMeters = 0;
  info.mMeterIDs = nullptr;
  info.mNumAuxOutputStems = 0;
  // Every slot is set, not only the first mNumAuxOutputStems, so a record holds no uninitialised
  // name pointer.
  for (int i = 0; i < kMaxAuxOutputStems; ++i)
  {
    info.mAuxOutputStemNames[i] = nullptr;
    info.mAuxOutputStemFormats[i] = 1;
  }
  info.mHybridInputStemFormat = AAX_eStemFormat_None;
  info.mHybridOutputStemFormat = AAX_eStemFormat_None;
  info.mInputStemFormat = 1;
  info.mOutputStemFormat = 1;
  info.mUseHostGeneratedGUI = false;
  info.mCanBypass = true;
  info.mWantsSideChain = false;
  info.mManufacturerID = kFourCCNone;
  info.mProductID = kFourCCNone;
  info.mPluginID = kFourCCNone;
  info.mAudioSuiteID = kFourCCNone;
  info.mMultiMonoSupport = true;
  info.mLatency = 0;
}

// Overwrites the stem formats, plug-in ids, bypass, transport and latency of a record
// InitSetupInfo prepared, and names the aux stems; configIdx is not read. The names are written
// into the caller's AuxStemNames, so that storage must live as long as the record is used.
void FillSetupInfo(int /*configIdx*/, const ChannelIOConfig& config, uint32_t nativeId, uint32_t audioSuiteId,
                   AAX_SIPluginSetupInfo& info, AuxStemNames& names)
{
  // Only the identity comes from the product here; FillSetupInfo's caller knows it.
  info.mInputStemFormat = StemFormatForChannelCount(config, kInput, 0);
  info.mOutputStemFormat = StemFormatForChannelCount(config, kOutput, 0);
  info.mCanBypass = true;
  info.mPluginID = nativeId;
  info.mAudioSuiteID = audioSuiteId;
  info.mNeedsTransport = true;
  info.mLatency = 0;
  // Every output bus after the main one becomes an aux stem: 3 output buses give 2 stems, bus 1
  // named "Output 2" and bus 2 named "Output 3". A configuration with no output bus gives -1,
  // clamped to 0.
  const int auxStems = config.NBuses(kOutput) - 1;
  info.mNumAuxOutputStems = auxStems > 0 ? auxStems : 0;
  for (int i = 0; i < info.mNumAuxOutputStems && i < kMaxAuxOutputStems; ++i)
  {
    // Stem numbers stay below kMaxAuxOutputStems + 2; the narrow type lets the compiler see the
    // name always fits.
    std::snprintf(names.names[i], sizeof(names.names[i]), "Output %u", static_cast<unsigned char>(i + 2));
    info.mAuxOutputStemNames[i] = names.names[i];
    info.mAuxOutputStemFormats[i] = StemFormatForChannelCount(config, kOutput, i + 1);
  }
}

// Declares one algorithm component: context fields in a set order, aux stems, private data, the
// state-counter port and a property map, then the render callback. Each optional MIDI, transport
// and meter field gets a 4-byte placeholder when unused, so every component declares every field
// index.
AAX_Result AAX_CIPluginParameters::DescribeComponent(AAX_IEffectDescriptor& descriptor,
                                                     const AAX_SIPluginSetupInfo& setupInfo)
{
  AAX_CheckedResult err;
  AAX_IComponentDescriptor* component = descriptor.CreateComponentDescriptor();
  if (!component)
    err = AAX_ERROR_NULL_OBJECT;

  if (setupInfo.mNeedsGlobalMIDI)
    err = component->AddMIDINode(kFieldGlobalMidi, kMIDINodeGlobal, setupInfo.mGlobalMIDINodeName,
                                 setupInfo.mGlobalMIDIEventMask);
  else
    err = component->AddPrivateData(kFieldGlobalMidi, kPlaceholderSize, 0);
  if (setupInfo.mNeedsInputMIDI)
    err = component->AddMIDINode(kFieldMidiIn, kMIDINodeLocalInput, setupInfo.mInputMIDINodeName,
                                 setupInfo.mInputMIDIChannelMask);
  else
    err = component->AddPrivateData(kFieldMidiIn, kPlaceholderSize, 0);
  if (setupInfo.mNeedsOutputMIDI)
    err = component->AddMIDINode(kFieldMidiOut, kMIDINodeLocalOutput, setupInfo.mOutputMIDINodeName,
                                 setupInfo.mOutputMIDIChannelMask);
  else
    err = component->AddPrivateData(kFieldMidiOut, kPlaceholderSize, 0);
  if (setupInfo.mNeedsTransport)
    err = component->AddMIDINode(kFieldTransport, kMIDINodeTransport, "Transport", 0xFFFF);
  else
    err = component->AddPrivateData(kFieldTransport, kPlaceholderSize, 0);

  // More nodes than the limit are reported, and the loop below still stops at
  // kMaxAdditionalMIDINodes.
  if (setupInfo.mNumAdditionalInputMIDINodes > kMaxAdditionalMIDINodes)
    ReportAssertion(__LINE__, "setupInfo.mNumAdditionalInputMIDINodes <= kMaxAdditionalMIDINodes");
  // All kMaxAdditionalMIDINodes fields are always declared. With 2 requested, k = 0 and 1 get
  // input MIDI nodes sharing the input node name and mask, and k = 2 to 14 get placeholders.
  for (int32_t k = 0; k < kMaxAdditionalMIDINodes; ++k)
  {
    const AAX_CFieldIndex field = kFieldFirstExtraMidiIn + static_cast<AAX_CFieldIndex>(k);
    if (k < setupInfo.mNumAdditionalInputMIDINodes)
      err = component->AddMIDINode(field, kMIDINodeLocalInput, setupInfo.mInputMIDINodeName,
                                   setupInfo.mInputMIDIChannelMask);
    else
      err = component->AddPrivateData(field, kPlaceholderSize, 0);
  }

  err = component->AddAudioIn(kFieldAudioIn);
  err = component->AddAudioOut(kFieldAudioOut);
  err = component->AddAudioBufferLength(kFieldBufferLength);
  err = component->AddContextField(kFieldContext);

  // A meter node with the given ids when there is at least one meter, otherwise a placeholder.
  if (setupInfo.mNumMeters >= 1)
    err = component->AddMeters(kFieldMeters, setupInfo.mMeterIDs, static_cast<uint32_t>(setupInfo.mNumMeters));
  else
    err = component->AddPrivateData(kFieldMeters, kPlaceholderSize, 0);
  // The side-chain field is declared only when asked for; its stem property is added with it
  // further down.
  if (setupInfo.mWantsSideChain)
    err = component->AddSideChainIn(kFieldSideChain);

  // Stems beyond kMaxAuxOutputStems are reported and left out by the loop bound.
  if (setupInfo.mNumAuxOutputStems > kMaxAuxOutputStems)
    ReportAssertion(__LINE__, "setupInfo.mNumAuxOutputStems <= kMaxAuxOutputStems");
  for (int32_t i = 0; i < setupInfo.mNumAuxOutputStems && i < kMaxAuxOutputStems; ++i)
    err = component->AddAuxOutputStem(0, setupInfo.mAuxOutputStemFormats[i], setupInfo.mAuxOutputStemNames[i]);

  // The private-data block is sized for AAX_SIPluginPrivateData. FillPrivateDataBlock writes into
  // it the pointer to the parameters object, which RenderCallback uses to route each instance.
  err = component->AddPrivateData(kFieldPrivateData, sizeof(AAX_SIPluginPrivateData), 0);
  // Carries the int64_t number SendMarkedPackets posts, which the render side compares with the
  // numbers of queued parameter lists.
  err = component->AddDataInPort(kFieldStateCounter, sizeof(int64_t), 1);

  AAX_IPropertyMap* properties = component->CreatePropertyMap();
  if (!properties)
    err = AAX_ERROR_NULL_OBJECT;
  if (setupInfo.mUseHostGeneratedGUI)
    err = properties->AddProperty(kPropUsesHostGeneratedGUI, 1);
  // Hybrid formats are declared only as a pair. If only one is set, this is reported and neither
  // is added; if both are None, nothing is added.
  if ((AAX_eStemFormat_None != setupInfo.mHybridInputStemFormat) !=
      (AAX_eStemFormat_None != setupInfo.mHybridOutputStemFormat))
    ReportAssertion(__LINE__,
                    "(AAX_eStemFormat_None != setupInfo.mHybridInputStemFormat) == "
                    "(AAX_eStemFormat_None != setupInfo.mHybridOutputStemFormat)");
  else if (AAX_eStemFormat_None != setupInfo.mHybridInputStemFormat)
  {
    err = properties->AddProperty(kPropHybridInputStemFormat,
                                  static_cast<AAX_CPropertyValue>(setupInfo.mHybridInputStemFormat));
    err = properties->AddProperty(kPropHybridOutputStemFormat,
                                  static_cast<AAX_CPropertyValue>(setupInfo.mHybridOutputStemFormat));
  }
  if (setupInfo.mWantsSideChain)
    err = properties->AddProperty(kPropSideChainStemFormat, 1);
  err = properties->AddProperty(kPropLatency, setupInfo.mLatency);
  err = properties->AddProperty(kPropInputStemFormat, static_cast<AAX_CPropertyValue>(setupInfo.mInputStemFormat));
  err = properties->AddProperty(kPropOutputStemFormat, static_cast<AAX_CPropertyValue>(setupInfo.mOutputStemFormat));
  err = properties->AddProperty(kPropCanBypass, setupInfo.mCanBypass ? 1 : 0);
  err = properties->AddProperty(kPropUsesClientGUI, 1);
  if (setupInfo.mNeedsTransport)
    err = properties->AddProperty(kPropUsesTransport, 1);
  err = properties->AddProperty(kPropManufacturerID, static_cast<AAX_CPropertyValue>(setupInfo.mManufacturerID));
  err = properties->AddProperty(kPropProductID, static_cast<AAX_CPropertyValue>(setupInfo.mProductID));
  err = properties->AddProperty(kPropNativePluginID, static_cast<AAX_CPropertyValue>(setupInfo.mPluginID));
  // kFourCCNone marks no AudioSuite id. DescribeEffects always passes one from PluginIdForConfig,
  // so on that path the property is always added.
  if (setupInfo.mAudioSuiteID != kFourCCNone)
    err = properties->AddProperty(kPropAudioSuitePluginID, static_cast<AAX_CPropertyValue>(setupInfo.mAudioSuiteID));
  if (!setupInfo.mMultiMonoSupport)
    err = properties->AddProperty(kPropSupportsMultiMono, 0);

  // RenderCallback is the native process procedure, called with the array of instance render
  // records.
  err = component->AddProcessProcNative(reinterpret_cast<void*>(&AAX_CIPluginParameters::RenderCallback), properties,
                                        nullptr, nullptr, nullptr);
  err = descriptor.AddComponent(component);
  return AAX_SUCCESS;
}

// Builds one effect descriptor with a component per kept configuration and the two creation
// procedures. It registers the descriptor under identity.effectId only if every result ORed into
// err was AAX_SUCCESS; the manufacturer name and package version are set either way.
AAX_Result DescribeEffects(AAX_ICollection& collection, const AAXEffectIdentity& identity)
{
  AAX_IEffectDescriptor* descriptor = collection.CreateEffectDescriptor();
  if (!descriptor)
    return AAX_ERROR_NULL_OBJECT;
  AAX_Result err = AAX_SUCCESS;

  // One effect and package name per line of the plug-in name.
  const std::string names = identity.config.pluginName ? identity.config.pluginName : "";
  size_t start = 0;
  // Each line becomes an effect name and a package name: "Alpha\nAl" gives "Alpha" then "Al". The
  // loop ends at the first empty line, so a null or empty pluginName, or one starting with a
  // newline, adds no name.
  while (true)
  {
    const size_t end = names.find('\n', start);
    const std::string line = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.empty())
      break;
    err |= descriptor->AddName(line.c_str());
    collection.AddPackageName(line.c_str());
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  err |= descriptor->AddCategory(0);

  std::vector<ChannelIOConfig> configs;
  int maxIn = 0;
  int maxOut = 0;
  int maxInBuses = 0;
  int maxOutBuses = 0;
  IPluginProcessor::ParseIOConfigString(identity.config.ioConfigString, configs, maxIn, maxOut, maxInBuses,
                                        maxOutBuses);
  // When any configuration has two or more input buses, the effect gets a side chain and only
  // configurations with exactly one input bus become components.
  const bool sideChain = maxInBuses >= 2;
  // Built before the loop so the c_str pointers the setup records borrow stay valid through every
  // DescribeComponent call.
  const std::string midiName = std::string(identity.config.pluginName ? identity.config.pluginName : "") + " Midi";
  // Counts only the components actually described, so skipped configurations leave no gap in the
  // ids.
  int idPair = 0;
  for (size_t i = 0; i < configs.size(); ++i)
  {
    if (sideChain && configs[i].NBuses(kInput) != 1)
      continue;
    AAX_SIPluginSetupInfo info;
    AuxStemNames auxNames{};
    InitSetupInfo(info);
    FillSetupInfo(static_cast<int>(i), configs[i], PluginIdForConfig(idPair, false), PluginIdForConfig(idPair, true),
                  info, auxNames);
    ++idPair;
    info.mManufacturerID = static_cast<uint32_t>(identity.config.mfrId);
    info.mProductID = static_cast<uint32_t>(identity.config.uniqueId);
    info.mNeedsInputMIDI = identity.config.hasMidiIn;
    info.mInputMIDINodeName = midiName.c_str();
    info.mInputMIDIChannelMask = 1;
    info.mNeedsOutputMIDI = identity.config.hasMidiOut;
    info.mOutputMIDINodeName = midiName.c_str();
    info.mOutputMIDIChannelMask = 0xFFFF;
    info.mWantsSideChain = sideChain;
    // Results are ORed, so once one call fails err stays nonzero for the rest of the loop, and the
    // effect is not registered.
    err |= AAX_CIPluginParameters::DescribeComponent(*descriptor, info);
    if (err != AAX_SUCCESS)
      ReportAssertion(__LINE__, "err == AAX_SUCCESS");
  }

  // Procedure slot 0 gets IPluginAAX's creator and slot 1 the editor's.
  err |= descriptor->AddProcedure(reinterpret_cast<void*>(&IPluginAAX::Create), 0);
  err |= descriptor->AddProcedure(reinterpret_cast<void*>(&AAX_CEffectGUI_PLUGIN::Create), 1);

  if (err != AAX_SUCCESS)
    ReportAssertion(__LINE__, "err == AAX_SUCCESS");
  else
  {
    err = collection.RegisterEffect(identity.effectId, descriptor);
    if (err != AAX_SUCCESS)
      ReportAssertion(__LINE__, "err == AAX_SUCCESS");
  }
  collection.SetManufacturerName(identity.config.mfrName);
  collection.SetPackageVersion(static_cast<uint32_t>(identity.config.vendorVersion));
  return err;
}

// A null collection returns AAX_ERROR_NULL_OBJECT and nothing is described; otherwise the identity
// comes from MakeAAXEffectIdentity.
AAX_Result DescribeEffects(AAX_ICollection* collection)
{
  if (!collection)
    return AAX_ERROR_NULL_OBJECT;
  return DescribeEffects(*collection, MakeAAXEffectIdentity());
}

} // namespace plugkit
