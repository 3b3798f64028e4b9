// A synthesised guitar phrase through the defaults and presets 3, 12 and 14 at three rates,
// compared with committed golden summaries (level and one sample per 10 ms window); the
// renders are left as WAV files in the build folder for a person to hear.
//
// KORVEL_WRITE_GOLDEN=1 in the environment rewrites the golden files instead.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/product/product_audio.h"
#include "tests/product/product_fixture.h"

using namespace plugkit;
using namespace korvel;
using namespace korvel::test;

namespace {

constexpr double kPhraseSeconds = 2.4; // the phrase ends at 1.25 s
constexpr double kSilenceStart = 1.25;
constexpr double kSilenceFloor = 1e-5; // -100 dBFS
constexpr int kBlock = 256;

struct Window
{
  double rmsDbL, rmsDbR, sampleL, sampleR;
};

double RmsDb(const std::vector<double>& x, size_t begin, size_t end)
{
  double s = 0.0;
  for (size_t i = begin; i < end; ++i)
    s += x[i] * x[i];
  const double rms = std::sqrt(s / static_cast<double>(end - begin));
  return rms > 1e-10 ? 20.0 * std::log10(rms) : -200.0;
}

std::vector<Window> Summarise(const StereoAudio& a, double rate)
{
  const size_t w = static_cast<size_t>(rate / 100.0);
  std::vector<Window> out;
  for (size_t pos = 0; pos + w <= a.l.size(); pos += w)
    out.push_back({RmsDb(a.l, pos, pos + w), RmsDb(a.r, pos, pos + w), a.l[pos], a.r[pos]});
  return out;
}

std::string GoldenPath(const std::string& name)
{
  return std::string(PLUGKIT_SOURCE_DIR) + "/tests/product/data/" + name + ".txt";
}

void WriteGolden(const std::string& name, const std::vector<Window>& ws)
{
  std::ofstream f(GoldenPath(name));
  f << "# rms dB left, rms dB right, first sample left, first sample right; per 10 ms\n";
  char line[160];
  for (const Window& w : ws)
  {
    std::snprintf(line, sizeof line, "%.3f %.3f %.7g %.7g\n", w.rmsDbL, w.rmsDbR, w.sampleL, w.sampleR);
    f << line;
  }
}

std::vector<Window> ReadGolden(const std::string& name)
{
  std::ifstream f(GoldenPath(name));
  std::vector<Window> ws;
  std::string line;
  while (std::getline(f, line))
  {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream in(line);
    Window w{};
    in >> w.rmsDbL >> w.rmsDbR >> w.sampleL >> w.sampleR;
    ws.push_back(w);
  }
  return ws;
}

// Levels agree within 0.05 dB wherever either is above -80 dB (below that both must stay
// quiet); samples within 2e-5. Differences between C libraries stay far below both.
void ExpectMatches(const std::vector<Window>& got, const std::vector<Window>& want)
{
  ASSERT_EQ(got.size(), want.size()) << "golden file missing or of another length";
  int reported = 0;
  for (size_t i = 0; i < got.size() && reported < 5; ++i)
  {
    const auto level = [](double g, double w) { return (g < -80.0 && w < -80.0) || std::fabs(g - w) <= 0.05; };
    const bool ok = level(got[i].rmsDbL, want[i].rmsDbL) && level(got[i].rmsDbR, want[i].rmsDbR) &&
        std::fabs(got[i].sampleL - want[i].sampleL) <= 2e-5 && std::fabs(got[i].sampleR - want[i].sampleR) <= 2e-5;
    if (!ok)
    {
      ++reported;
      ADD_FAILURE() << "window " << i << ": got " << got[i].rmsDbL << " dB " << got[i].rmsDbR << " dB "
                    << got[i].sampleL << " " << got[i].sampleR << ", want " << want[i].rmsDbL << " dB "
                    << want[i].rmsDbR << " dB " << want[i].sampleL << " " << want[i].sampleR;
    }
  }
}

struct Setting
{
  const char* name;
  int preset; // -1: the defaults
};

class ProductGolden : public ::testing::TestWithParam<std::tuple<Setting, double>>
{};

} // namespace

TEST_P(ProductGolden, PhraseMatchesAndDiesAway)
{
  const Setting setting = std::get<0>(GetParam());
  const double rate = std::get<1>(GetParam());
  const std::string name = std::string("golden_") + setting.name + "_" + std::to_string(static_cast<int>(rate));

  auto plug = MakeProduct();
  plug->HostReset(rate, kBlock);
  if (setting.preset >= 0)
  {
    ASSERT_TRUE(plug->LoadPreset(setting.preset));
  }
  plug->SeedRandomSources(11);

  const std::vector<double> phrase = GuitarPhrase(rate, kPhraseSeconds);
  const StereoAudio out = Render(*plug, phrase, kBlock);

  double peak = 0.0;
  for (size_t i = 0; i < out.l.size(); ++i)
  {
    ASSERT_TRUE(std::isfinite(out.l[i]) && std::isfinite(out.r[i])) << i;
    peak = std::max({peak, std::fabs(out.l[i]), std::fabs(out.r[i])});
  }
  EXPECT_LT(peak, 4.0);
  EXPECT_GT(peak, 1e-3);

  const std::string wav = std::string(PLUGKIT_BINARY_DIR) + "/" + name + ".wav";
  EXPECT_TRUE(WriteWav(wav, out, static_cast<int>(rate))) << wav;

  const std::vector<Window> summary = Summarise(out, rate);
  if (std::getenv("KORVEL_WRITE_GOLDEN"))
    WriteGolden(name, summary);
  else
    ExpectMatches(summary, ReadGolden(name));

  if (setting.preset < 0)
  {
    // Without echoes or reverbs the output is below -100 dBFS one second into the silence.
    for (size_t i = static_cast<size_t>((kSilenceStart + 1.0) * rate); i < out.l.size(); ++i)
      ASSERT_LT(std::max(std::fabs(out.l[i]), std::fabs(out.r[i])), kSilenceFloor) << i;
  }
  else
  {
    // Echoes and reverbs die away too: below -100 dBFS for 0.1 s within 30 s of silence.
    const std::vector<double> silence(static_cast<size_t>(rate * 0.1), 0.0);
    bool quiet = false;
    for (int chunk = 0; chunk < 300 && !quiet; ++chunk)
    {
      const StereoAudio tail = Render(*plug, silence, kBlock);
      quiet = true;
      for (size_t i = 0; i < tail.l.size(); ++i)
        quiet = quiet && std::max(std::fabs(tail.l[i]), std::fabs(tail.r[i])) < kSilenceFloor;
    }
    EXPECT_TRUE(quiet);
  }
}

INSTANTIATE_TEST_SUITE_P(Renders, ProductGolden,
                         ::testing::Combine(::testing::Values(Setting{"defaults", -1}, Setting{"preset3", 3},
                                                              Setting{"preset12", 12}, Setting{"preset14", 14}),
                                            ::testing::Values(44100.0, 48000.0, 96000.0)),
                         [](const ::testing::TestParamInfo<std::tuple<Setting, double>>& p) {
                           return std::string(std::get<0>(p.param).name) + "_" +
                               std::to_string(static_cast<int>(std::get<1>(p.param)));
                         });
