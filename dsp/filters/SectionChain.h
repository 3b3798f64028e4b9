#pragma once
// Runs a chain of one-section, one-channel filters over a block, four sections per pass with
// every sample going through all four before the next sample. A section's recursion then
// overlaps with its neighbours' (section k on sample i while section k + 1 is on sample
// i - 1), where one pass per section would wait for each output in turn. Every section
// computes exactly what its own Process would.

#include "dsp/filters/Cascade.h"

namespace plugkit {
namespace filters {

template <class Section>
void ProcessSectionChain(Section* sections, int count, double* buf, int n)
{
  int j = 0;
  for (; j + 4 <= count; j += 4)
  {
    const BiquadCoeffs k0 = sections[j].GetStage(0), k1 = sections[j + 1].GetStage(0);
    const BiquadCoeffs k2 = sections[j + 2].GetStage(0), k3 = sections[j + 3].GetStage(0);
    const bool all = sections[j].GetNumStages() == 1 && sections[j + 1].GetNumStages() == 1 &&
        sections[j + 2].GetNumStages() == 1 && sections[j + 3].GetNumStages() == 1;
    if (!all)
    {
      for (int q = 0; q < 4; ++q)
        sections[j + q].Process(n, buf);
      continue;
    }
    BiquadState s0 = sections[j].GetState(0, 0), s1 = sections[j + 1].GetState(0, 0);
    BiquadState s2 = sections[j + 2].GetState(0, 0), s3 = sections[j + 3].GetState(0, 0);
    for (int i = 0; i < n; ++i)
    {
      double x = buf[i];
      x = s0.Step(k0, x);
      x = s1.Step(k1, x);
      x = s2.Step(k2, x);
      x = s3.Step(k3, x);
      buf[i] = x;
    }
    sections[j].GetState(0, 0) = s0;
    sections[j + 1].GetState(0, 0) = s1;
    sections[j + 2].GetState(0, 0) = s2;
    sections[j + 3].GetState(0, 0) = s3;
  }
  for (; j < count; ++j)
    sections[j].Process(n, buf);
}

// The same for loose sections (coefficients and one channel's histories, section i feeding
// section i + 1), up to four per pass with their histories in locals, so that sections of
// several cascades overlap as if they were one chain.
template <int N>
void ProcessSectionGroup(const BiquadCoeffs* k, BiquadState* s, double* buf, int n)
{
  BiquadCoeffs kk[N];
  BiquadState ss[N];
  for (int q = 0; q < N; ++q)
  {
    kk[q] = k[q];
    ss[q] = s[q];
  }
  for (int i = 0; i < n; ++i)
  {
    double x = buf[i];
    for (int q = 0; q < N; ++q)
      x = ss[q].Step(kk[q], x);
    buf[i] = x;
  }
  for (int q = 0; q < N; ++q)
    s[q] = ss[q];
}

inline void ProcessSections(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n)
{
  int j = 0;
  for (; j + 4 <= count; j += 4)
    ProcessSectionGroup<4>(k + j, s + j, buf, n);
  switch (count - j)
  {
    case 3: ProcessSectionGroup<3>(k + j, s + j, buf, n); break;
    case 2: ProcessSectionGroup<2>(k + j, s + j, buf, n); break;
    case 1: ProcessSectionGroup<1>(k + j, s + j, buf, n); break;
    default: break;
  }
}

} // namespace filters
} // namespace plugkit
