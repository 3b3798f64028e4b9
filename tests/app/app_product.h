#pragma once
// The product as the program's tests run it: seeded, so its sound repeats, and its own 64-frame
// processing of an input, the reference the program's output is compared with.

#include <memory>
#include <vector>

#include "plugin/KorvelGravelstomp.h"
#include "plugkit/APP/AppHost.h"

namespace apptest {

constexpr uint32_t kProductSeed = 11;

inline plugkit::AppHost::PluginFactory SeededProduct()
{
  return [](const plugkit::InstanceInfo& info) {
    korvel::KorvelGravelstomp* plug = korvel::MakePlug(info);
    plug->SeedRandomSources(kProductSeed);
    return plug;
  };
}

/** The product's own processing of the input in 64-frame blocks, prepared as the host prepares
 * it: two output channels. Frames past the last whole block stay 0. */
inline std::vector<std::vector<double>> ReferenceRender(const std::vector<double>& input, double rate)
{
  plugkit::InstanceInfo info;
  std::unique_ptr<korvel::KorvelGravelstomp> plug(korvel::MakePlug(info));
  plug->SeedRandomSources(kProductSeed);
  plug->OnAllParamsChanged(plugkit::kReset);
  plug->OnActivate(true);
  plug->SetBlockSize(64);
  plug->SetSampleRate(rate);
  plug->OnReset();
  std::vector<std::vector<double>> out(2, std::vector<double>(input.size()));
  std::vector<double> in(input);
  for (size_t k = 0; k + 64 <= input.size(); k += 64)
  {
    double* ins[1] = {&in[k]};
    double* outs[2] = {&out[0][k], &out[1][k]};
    plug->ProcessAppBlock(ins, outs);
  }
  return out;
}

} // namespace apptest
