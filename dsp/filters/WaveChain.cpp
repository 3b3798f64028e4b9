#include "dsp/filters/WaveChain.h"

#include "dsp/CpuFeatures.h"
#include "dsp/VectorShuffle.h"
#include "dsp/filters/SectionChain.h"

namespace plugkit {
namespace filters {

namespace {

#pragma GCC diagnostic ignored "-Wpsabi" // the vector type never crosses a non-inlined call

typedef double v4 __attribute__((vector_size(32), __may_alias__));
typedef long long v4i __attribute__((vector_size(32)));

#define WAVE_INLINE inline __attribute__((always_inline))

constexpr int kVectors = 2; // eight sections per wave
constexpr int kLanes = 4 * kVectors;

struct Wave
{
  v4 b0[kVectors], b1[kVectors], b2[kVectors], a1[kVectors], a2[kVectors];
  v4 x1[kVectors], x2[kVectors], y1[kVectors], y2[kVectors];
  v4 y[kVectors]; // each lane's output of the last step
};

// One step of the wave: lane 0 takes `in`, every other lane its neighbour's last output.
// Masked steps (filling and draining the wave) move only lanes whose sample lies in the block.
template <bool kMasked>
WAVE_INLINE void Step(Wave& w, double in, int tau, int n)
{
  v4 x[kVectors];
  const v4 inv = {in, in, in, in};
  x[0] = DSP_SHUFFLE4(w.y[0], inv, 4, 0, 1, 2);
  for (int v = 1; v < kVectors; ++v)
    x[v] = DSP_SHUFFLE4(w.y[v], w.y[v - 1], 7, 0, 1, 2);
  for (int v = 0; v < kVectors; ++v)
  {
    // Same expression order as BiquadState::Step.
    const v4 y = w.b0[v] * x[v] + w.b1[v] * w.x1[v] + w.b2[v] * w.x2[v] - w.a1[v] * w.y1[v] - w.a2[v] * w.y2[v];
    if (kMasked)
    {
      const long long base = tau - 4 * v;
      const v4i i = v4i{base, base - 1, base - 2, base - 3};
      const v4i active = (i >= 0) & (i < n);
      w.x2[v] = active ? w.x1[v] : w.x2[v];
      w.x1[v] = active ? x[v] : w.x1[v];
      w.y2[v] = active ? w.y1[v] : w.y2[v];
      w.y1[v] = active ? y : w.y1[v];
    }
    else
    {
      w.x2[v] = w.x1[v];
      w.x1[v] = x[v];
      w.y2[v] = w.y1[v];
      w.y1[v] = y;
    }
    w.y[v] = y;
  }
}

WAVE_INLINE void RunWave(Wave& w, double* buf, int n)
{
  const int last = n + kLanes - 1; // steps in all
  int tau = 0;
  for (; tau < kLanes - 1 && tau < last; ++tau)
  {
    Step<true>(w, tau < n ? buf[tau] : 0.0, tau, n);
    if (tau >= kLanes - 1)
      buf[tau - (kLanes - 1)] = w.y[kVectors - 1][3];
  }
  for (; tau < n; ++tau)
  {
    Step<false>(w, buf[tau], tau, n);
    buf[tau - (kLanes - 1)] = w.y[kVectors - 1][3];
  }
  for (; tau < last; ++tau)
  {
    Step<true>(w, 0.0, tau, n);
    if (tau >= kLanes - 1)
      buf[tau - (kLanes - 1)] = w.y[kVectors - 1][3];
  }
}

void RunWaveBase(Wave& w, double* buf, int n) { RunWave(w, buf, n); }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define WAVE_HAS_WIDE 1
__attribute__((target("avx2"))) void RunWaveWide(Wave& w, double* buf, int n) { RunWave(w, buf, n); }
#else
#define WAVE_HAS_WIDE 0
#endif

} // namespace

void ProcessAllPassChain(RbjAllPass<1>* sections, int count, double* buf, int n)
{
  if (n <= 0)
    return;
  int j = 0;
  for (; j + kLanes <= count; j += kLanes)
  {
    bool designed = true;
    for (int q = 0; q < kLanes; ++q)
      designed = designed && sections[j + q].GetNumStages() == 1;
    if (!designed)
    {
      ProcessSectionChain(sections + j, kLanes, buf, n);
      continue;
    }
    Wave w;
    for (int q = 0; q < kLanes; ++q)
    {
      const BiquadCoeffs& k = sections[j + q].GetStage(0);
      const BiquadState& s = sections[j + q].GetState(0, 0);
      const int v = q / 4, l = q % 4;
      w.b0[v][l] = k.b0;
      w.b1[v][l] = k.b1;
      w.b2[v][l] = k.b2;
      w.a1[v][l] = k.a1;
      w.a2[v][l] = k.a2;
      w.x1[v][l] = s.x1;
      w.x2[v][l] = s.x2;
      w.y1[v][l] = s.y1;
      w.y2[v][l] = s.y2;
      w.y[v][l] = 0.0;
    }
#if WAVE_HAS_WIDE
    if (UseWideVectors())
      RunWaveWide(w, buf, n);
    else
#endif
      RunWaveBase(w, buf, n);
    for (int q = 0; q < kLanes; ++q)
    {
      BiquadState& s = sections[j + q].GetState(0, 0);
      const int v = q / 4, l = q % 4;
      s.x1 = w.x1[v][l];
      s.x2 = w.x2[v][l];
      s.y1 = w.y1[v][l];
      s.y2 = w.y2[v][l];
    }
  }
  ProcessSectionChain(sections + j, count - j, buf, n);
}

} // namespace filters
} // namespace plugkit
