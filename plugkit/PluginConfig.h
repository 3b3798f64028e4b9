#pragma once
// Build-time description of a plug-in, handed by the product to its wrapper's constructor.

#include <cstdint>

namespace plugkit {

/** What kind of plug-in the product is. */
enum EPluginType
{
  kEffect = 0,
  kInstrument = 1,
  kMIDIEffect = 2,
};

/** Packs a version as major in the upper 16 bits, minor in bits 8-15, patch in bits 0-7. */
constexpr int32_t PackVersion(int major, int minor, int patch)
{
  return static_cast<int32_t>((static_cast<uint32_t>(major) << 16) | ((static_cast<uint32_t>(minor) & 0xFFu) << 8) |
                              (static_cast<uint32_t>(patch) & 0xFFu));
}

/** A four-character code stored as a 32-bit integer, first character in the high byte. */
constexpr int32_t MakeFourCC(const char (&code)[5])
{
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

/** Texts are borrowed: they must outlive the constructors that copy them (literals do). */
struct PluginConfig
{
  int32_t nParams = 0;
  int32_t nPresets = 0;
  const char* ioConfigString = "";
  const char* pluginName = "";
  const char* productName = "";
  const char* mfrName = "";
  int32_t vendorVersion = 0;
  int32_t uniqueId = 0;
  int32_t mfrId = 0;
  int32_t latency = 0;
  bool hasMidiIn = false;
  bool hasMidiOut = false;
  bool hasMPE = false;
  bool hasStateChunks = false;
  int32_t pluginType = kEffect;
  bool hasEditor = false;
  int32_t editorWidth = 0;
  int32_t editorHeight = 0;
  int32_t editorMinWidth = 0;
  int32_t editorMaxWidth = 0;
  int32_t editorMinHeight = 0;
  int32_t editorMaxHeight = 0;
  bool hostResizesEditor = false;
  const char* bundleId = "";
};

/** The per-instance creation record a format entry point hands through the plug-in's
 * constructor to its wrapper; the core does not read it. Empty where a format needs nothing. */
struct InstanceInfo
{
  void* mHostCallback = nullptr; // the host's callback, where the format has one
  void* mAppHost = nullptr;      // the standalone program's host object
};

} // namespace plugkit
