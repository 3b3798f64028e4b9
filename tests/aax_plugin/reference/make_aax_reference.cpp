// Renders the AAX comparison's cases through the product on the framework's test wrapper and
// writes each case's outputs to the folder given (see ../support_render_setup.h).

#include <cstdio>
#include <memory>

#include "tests/aax_plugin/support_render_setup.h"

using namespace korvel::test::aaxrender;

namespace {

// Renders one case with a fresh plug-in, seeded and reset at the initial block size, with the
// automation applied before the first block; returns false if the file cannot be opened, written
// or closed.
bool RenderCase(const std::string& folder, double rate, const ChannelConfig& config, int block)
{
  std::unique_ptr<korvel::KorvelGravelstomp> plug(korvel::MakePlug(plugkit::InstanceInfo()));
  plug->SeedRandomSources(kSeed);
  plug->HostReset(rate, kInitialBlock);
  for (const auto& [param, value] : Automation())
    plug->HostSetParameter(param, value);

  std::vector<std::vector<float>> in = Input(rate, config.nIn);
  const size_t length = in[0].size();
  std::vector<std::vector<float>> out(static_cast<size_t>(config.nOut), std::vector<float>(length));
  plugkit::ITransportInfo transport;
  transport.mTempo = kTempo;
  transport.mPPQPos = 0.0;
  transport.mSamplePos = 0.0;
  transport.mCycleStart = 0.0;
  transport.mCycleEnd = 0.0;
  for (size_t pos = 0; pos < length; pos += static_cast<size_t>(block))
  {
    // The last slice may be shorter, e.g. 20 samples left with a block of 32 gives n = 20.
    const int n = static_cast<int>(std::min(length - pos, static_cast<size_t>(block)));
    float* ins[2] = {};
    float* outs[2] = {};
    for (int c = 0; c < config.nIn; ++c)
      ins[c] = in[static_cast<size_t>(c)].data() + pos;
    for (int c = 0; c < config.nOut; ++c)
      outs[c] = out[static_cast<size_t>(c)].data() + pos;
    // The same transport, at position zero, goes with every block.
    plug->SetTransportInfo(transport);
    plug->HostProcess(ins, config.nIn, outs, config.nOut, n);
  }

  FILE* f = std::fopen(ReferenceName(folder, rate, config, block).c_str(), "wb");
  if (!f)
    return false;
  bool ok = true;
  for (const std::vector<float>& channel : out)
    ok = ok && std::fwrite(channel.data(), sizeof(float), channel.size(), f) == channel.size();
  // fclose comes first in the condition, so the file is closed even when a write failed.
  return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: make_aax_reference FOLDER\n");
    return 2;
  }
  // Cases run in rate, configuration, then block order; the first case that fails ends the run
  // with status 1.
  for (double rate : kRates)
    for (const ChannelConfig& config : kConfigs)
      for (int block : kBlocks)
      {
        if (!RenderCase(argv[1], rate, config, block))
        {
          std::fprintf(stderr, "cannot write the reference of %s at %d Hz, block %d\n", config.name,
                       static_cast<int>(rate), block);
          return 1;
        }
      }
  return 0;
}
