// The room reverb's lanes kernel on its own, on every vector width: lines of unlike cycles
// (runs that wrap, runs cut short), lanes without storage, lanes padding the last block,
// filters of the general form as well as the reverb's own, with and without the history of
// shared terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "dsp/simd/Dispatch.h"
#include "dsp/Random.h"
#include "dsp/RoomLanes.h"
#include "tests/dsp/dsp_vector_paths.h"

using namespace plugkit;

namespace {

enum class Width
{
  kWidest, // the widest kernels the processor has
  kWide,
  kBase,
};

struct LanesCase
{
  const char* name;
  int lanes;
  bool plain;   // the reverb's own filters (low-pass without zero, high-pass with b1 = -b0)
  int general;  // with plain filters, the one lane whose filters are general (-1: none)
  bool history; // shared terms kept in a history (else none)
  int bare;     // lanes, every fifth from the second on, that have no storage
};

const LanesCase kCases[] = {
    {"all lines", 140, true, -1, true, 0},
    {"a last block of eight", 70, true, -1, true, 0},
    {"general filters, no padding", 56, false, -1, true, 0},
    {"padded lanes, no history", 42, false, -1, false, 0},
    {"lanes without storage", 14, true, -1, true, 2},
    {"all lines, general filters, some without storage", 140, false, -1, true, 9},
    // One general lane makes all run the general steps, wherever it is.
    {"the last line's filters general", 140, true, 139, true, 0},
    {"one filter general in the middle", 70, true, 37, true, 0},
};

// Run lengths: the longest, and shorter ones, most not whole vectors of four frames.
const int kRuns[] = {64, 3, 64, 17, 1, 64, 40, 2, 64, 64, 29, 64, 5, 64, 64, 63, 64, 11, 64, 64, 4, 64, 64, 64};

struct Lanes
{
  room::LaneFilters f{};
  std::unique_ptr<room::Run> run = std::make_unique<room::Run>();
  std::vector<std::vector<double>> storage; // kMaxRun spare values, then the cycle
  std::vector<double> history;
  std::vector<double> out; // left and right of every frame, run after run

  // Everything the kernel leaves behind: outputs, lines, filter states, memories.
  std::vector<double> State()
  {
    room::ReturnHeldValues(*run, lanes);
    std::vector<double> s = out;
    for (const auto& line : storage)
      if (!line.empty())
        s.insert(s.end(), line.begin() + room::kMaxRun, line.end());
    for (int l = 0; l < room::kMaxLanes; ++l)
      s.insert(s.end(), {f.lx1[l], f.ly1[l], f.hx1[l], f.hy1[l], run->mem[l]});
    return s;
  }
  int lanes = 0;
};

// The same lines, settings and input for every width; each run through the kernel in turn.
std::vector<double> RenderLanes(const LanesCase& c, Width width)
{
  HoldWideVectors(width == Width::kWide);
  ForceBaseVectors(width == Width::kBase);
  Random rng(17);
  auto uniform = [&rng](double lo, double hi) { return lo + (hi - lo) * (rng.Next() / 32767.0); };

  Lanes s;
  s.lanes = c.lanes;
  const int padded = (c.lanes + room::kBlockLanes - 1) / room::kBlockLanes * room::kBlockLanes;
  int longest = 0;
  s.storage.resize(static_cast<size_t>(c.lanes));
  for (int l = 0; l < c.lanes; ++l)
  {
    const int cycle = room::kMaxRun + static_cast<int>(uniform(0.0, 180.0));
    longest = std::max(longest, cycle);
    s.run->cycle[l] = cycle;
    s.run->pos[l] = static_cast<int>(uniform(0.0, cycle - 1.0));
    const bool bare = l % 5 == 1 && l / 5 < c.bare;
    if (!bare)
    {
      s.storage[static_cast<size_t>(l)].assign(static_cast<size_t>(room::kMaxRun + cycle), 0.0);
      for (int i = 0; i < cycle; ++i)
        s.storage[static_cast<size_t>(l)][static_cast<size_t>(room::kMaxRun + i)] = uniform(-0.5, 0.5);
    }
    s.run->base[l] = bare ? nullptr : s.storage[static_cast<size_t>(l)].data() + room::kMaxRun;
    s.run->mem[l] = uniform(-0.2, 0.2);
    s.f.lb0[l] = uniform(0.2, 0.5);
    const bool plain = c.plain && l != c.general;
    s.f.lb1[l] = plain ? 0.0 : uniform(-0.2, 0.2);
    s.f.la1[l] = uniform(0.3, 0.6);
    s.f.lx1[l] = uniform(-0.1, 0.1);
    s.f.ly1[l] = uniform(-0.1, 0.1);
    s.f.hb0[l] = uniform(0.8, 0.95);
    s.f.hb1[l] = plain ? -s.f.hb0[l] : uniform(-0.9, -0.7);
    s.f.ha1[l] = uniform(0.7, 0.9);
    s.f.hx1[l] = uniform(-0.1, 0.1);
    s.f.hy1[l] = uniform(-0.1, 0.1);
  }
  // Padding lanes as the reverb leaves them: all zero.
  for (int l = c.lanes; l < padded; ++l)
    s.run->mem[l] = 0.0;

  int total = 0;
  for (int n : kRuns)
    total += n;
  // Terms of the frames before the first run: those of values stored whole, zero.
  s.history.assign(static_cast<size_t>(longest + total), 0.0);
  int at = longest;
  for (int n : kRuns)
  {
    std::vector<double> L(static_cast<size_t>(n)), R(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
    {
      L[static_cast<size_t>(k)] = uniform(-1.0, 1.0);
      R[static_cast<size_t>(k)] = uniform(-1.0, 1.0);
    }
    room::RunLanes(s.f, *s.run, c.lanes, padded, n, L.data(), R.data(), 0.6, 1.0 / c.lanes, 0.9, 0.5,
                   c.history ? s.history.data() + at : nullptr);
    at += n;
    for (int k = 0; k < n; ++k)
      s.out.insert(s.out.end(), {L[static_cast<size_t>(k)], R[static_cast<size_t>(k)]});
  }
  HoldWideVectors(false);
  ForceBaseVectors(false);
  return s.State();
}

} // namespace

// The wide kernel fuses its multiply-adds, the base one rounds them apart.
TEST(DspRoomLanes, WideAndBaseKernelsAgree)
{
  for (const LanesCase& c : kCases)
  {
    const std::vector<double> wide = RenderLanes(c, Width::kWide);
    const std::vector<double> base = RenderLanes(c, Width::kBase);
    EXPECT_TRUE(dsptest::AgreeAtRoundingLevel(wide, base)) << c.name;
  }
}

// The widest kernel takes the same fused steps and forms the same sums in the same order as
// the wide one: the same values to the last bit.
TEST(DspRoomLanes, WidestKernelGivesTheWideKernelsValues)
{
  if (!UseWidestVectors())
    GTEST_SKIP() << "the processor has no widest kernels";
  for (const LanesCase& c : kCases)
  {
    const std::vector<double> widest = RenderLanes(c, Width::kWidest);
    const std::vector<double> wide = RenderLanes(c, Width::kWide);
    ASSERT_EQ(widest.size(), wide.size()) << c.name;
    size_t differ = 0;
    for (size_t i = 0; i < wide.size(); ++i)
      differ += !(widest[i] == wide[i]);
    EXPECT_EQ(differ, 0u) << c.name << ": first difference at "
                          << (std::mismatch(widest.begin(), widest.end(), wide.begin()).first - widest.begin());
  }
}
