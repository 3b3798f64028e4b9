#pragma once
// What the AAX render comparison plays, shared by the reference maker (the product on the test
// wrapper, reference/) and the AAX tests (the product on the AAX wrapper): the same input,
// parameters and tempo for every rate, channel configuration and host block size.

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "plugin/KorvelGravelstomp.h"
#include "tests/product/support_guitar_phrase.h"

namespace korvel::test::aaxrender {

constexpr double kRates[] = {44100.0, 48000.0, 96000.0};
struct ChannelConfig
{
  const char* name;
  int nIn;
  int nOut;
};
constexpr ChannelConfig kConfigs[] = {{"1-1", 1, 1}, {"1-2", 1, 2}, {"2-2", 2, 2}};
// 1024 is above the wrapper's initial block size of 512: processed in slices of 512, no reset.
constexpr int kBlocks[] = {32, 512, 1024};
constexpr int kInitialBlock = 512;
constexpr double kSeconds = 0.5;
constexpr uint32_t kSeed = 11;
constexpr double kTempo = 132.0;

/** Host automation before the first block: (parameter, normalised value). The delay follows
 * the tempo's note values, so the tempo reaches the sound. */
inline std::vector<std::pair<int, double>> Automation()
{
  return {{kParamPedalEnabled, 1.0}, {kParamPedalDrive, 0.7},  {kParamAmpDistortion, 0.6},
          {kParamDelaySync, 1.0},    {kParamDelayAmount, 0.5}, {kParamReverbAmount, 0.3}};
}

/** The input channels, nIn of them: the phrase, and on a second channel a quieter copy. */
inline std::vector<std::vector<float>> Input(double rate, int nIn)
{
  const std::vector<double> phrase = GuitarPhrase(rate, kSeconds);
  std::vector<std::vector<float>> in(static_cast<size_t>(nIn), std::vector<float>(phrase.size()));
  for (size_t i = 0; i < phrase.size(); ++i)
  {
    in[0][i] = static_cast<float>(phrase[i]);
    if (nIn > 1)
      in[1][i] = static_cast<float>(0.5 * phrase[i]);
  }
  return in;
}

/** The reference file of one case: the outputs one after the other, as floats. */
inline std::string ReferenceName(const std::string& folder, double rate, const ChannelConfig& config, int block)
{
  char name[96];
  std::snprintf(name, sizeof(name), "/aax_ref_%d_%s_%d.f32", static_cast<int>(rate), config.name, block);
  return folder + name;
}

} // namespace korvel::test::aaxrender
