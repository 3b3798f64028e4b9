#pragma once
// Helpers of the VST2 host tests: texts asked into buffers of the length hosts allocate, with
// canary bytes behind, and the product's facts the tests check against.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugkit/PluginConfig.h"
#include "tests/hosts/vst2/Vst2Host.h"

namespace vst2host {

constexpr unsigned char kCanary = 0xA5;
constexpr int kCanaryBytes = 16;

/** The text the plug-in writes for opcode into a buffer of size bytes; fails the test when it
 * writes past the buffer or leaves it unterminated. */
inline std::string AskText(Vst2Host& host, int32_t opcode, int32_t index, int size, intptr_t* result = nullptr,
                           intptr_t value = 0, float opt = 0.f)
{
  unsigned char buf[512];
  std::memset(buf, kCanary, sizeof(buf));
  buf[0] = 0;
  const intptr_t r = host.Dispatch(opcode, index, value, buf, opt);
  if (result)
    *result = r;
  for (int i = size; i < size + kCanaryBytes; ++i)
    EXPECT_EQ(buf[i], kCanary) << "opcode " << opcode << " index " << index << " wrote past " << size << " bytes";
  EXPECT_NE(std::memchr(buf, 0, static_cast<size_t>(size)), nullptr) << "opcode " << opcode << " unterminated";
  return std::string(reinterpret_cast<const char*>(buf), strnlen(reinterpret_cast<const char*>(buf), size));
}

inline const char* const kParamNames[21] = {
    "TS9 Enabled",       "TS9 Drive",       "TS9 Tone",         "TS9 Level",       "Amp Distortion",   "Amp Reverb",
    "Amp Bass",          "Amp Middle",      "Amp Treble",       "Amp High Treble", "Amp Volume",       "Mixer gain",
    "Delay Sync. Tempo", "Delay sync Left", "Delay sync Right", "Dealy time Left", "Dealy time Right", "Delay feedback",
    "Delay amount",      "Room size",       "Reverb amount"};

/** The configuration of the small plug-ins the tests build on the wrapper themselves: one
 * parameter, one preset, mono in and out and a 100 x 50 editor. */
inline plugkit::PluginConfig SmallPluginConfig(const char* name)
{
  plugkit::PluginConfig c;
  c.nParams = 1;
  c.nPresets = 1;
  c.ioConfigString = "1-1";
  c.pluginName = name;
  c.productName = name;
  c.mfrName = "Test";
  c.hasEditor = true;
  c.editorWidth = 100;
  c.editorHeight = 50;
  return c;
}

constexpr int kMixerGain = 11;
constexpr int kDelayTimeLeft = 15;

} // namespace vst2host
