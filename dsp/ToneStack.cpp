/*
 * Models a passive three-pot tone network as a cubic analog filter, run as a third-order digital
 * filter. SetComponents precomputes the component products and clears the state. Update combines
 * them with the knob positions and the bilinear constant c, so it must follow SetSampleRate and
 * SetComponents. ProcessBlock steps the samples through a local Section.
 */
#include "dsp/ToneStack.h"

#include <cmath>

namespace plugkit {

namespace {
double Clamp01(double v)
{
  // NaN fails every comparison, so it joins the negatives at 0; 1.5 gives 1.
  if (!(v >= 0.0)) // also NaN
    return 0.0;
  return v > 1.0 ? 1.0 : v;
}
} // namespace

void ToneStack::SetComponents(double R1, double R2, double R3, double R4, double C1, double C2, double C3)
{
  const double R3s = R3 * R3;
  const double C123 = C1 * C2 * C3;

  k1 = C1 * R1;
  k2 = C3 * R3;
  k3 = C1 * R2 + C2 * R2;
  k4 = C1 * R3 + C2 * R3;

  k5 = C1 * C2 * R1 * R4 + C1 * C3 * R1 * R4;
  k6 = -(C1 * C3 * R3s + C2 * C3 * R3s);
  k7 = C1 * C3 * R1 * R3 + C1 * C3 * R3s + C2 * C3 * R3s;
  k8 = C1 * C2 * R1 * R2 + C1 * C2 * R2 * R4 + C1 * C3 * R2 * R4;
  k9 = C1 * C3 * R2 * R3 + C2 * C3 * R2 * R3;
  k10 = C1 * C2 * R1 * R3 + C1 * C2 * R3 * R4 + C1 * C3 * R3 * R4;

  k11 = C123 * (R1 * R2 * R3 + R2 * R3 * R4);
  k12 = -C123 * (R1 * R3s + R3s * R4);
  k13 = C123 * (R1 * R3s + R3s * R4);
  k14 = C123 * R1 * R3 * R4;
  k15 = -k14;
  k16 = C123 * R1 * R2 * R4;

  j1 = C1 * R1 + C1 * R3 + C2 * R3 + C2 * R4 + C3 * R4;
  j2 = C3 * R3;
  j3 = C1 * R2 + C2 * R2;

  j4 = C1 * C3 * R1 * R3 - C2 * C3 * R3 * R4 + C1 * C3 * R3s + C2 * C3 * R3s;
  j5 = k9;
  j6 = k6;
  j7 = C1 * C2 * R2 * R4 + C1 * C2 * R1 * R2 + C1 * C3 * R2 * R4 + C2 * C3 * R2 * R4;
  j8 = C1 * C2 * R1 * R4 + C1 * C3 * R1 * R4 + C1 * C2 * R3 * R4 + C1 * C2 * R1 * R3 + C1 * C3 * R3 * R4 +
      C2 * C3 * R3 * R4;

  j9 = k11;
  j10 = k12;
  j11 = k13 - k14;
  j12 = k16;
  j13 = k14;

  a0 = 1.0;
  // The old state belongs to the previous network.
  Reset();
}

void ToneStack::SetPassThrough()
{
  A1 = A2 = A3 = 0.0;
  B0 = 1.0;
  B1 = B2 = B3 = 0.0;
}

void ToneStack::Update(double bass, double middle, double treble)
{
  // Knob positions outside 0..1 would describe a network that does not exist (and may not be
  // stable), so they are held to the pots' travel.
  const double l = Clamp01(bass);
  const double t = Clamp01(treble);
  // Logarithmic taper: middle 1 gives m = 1 and middle 0 gives about 3.2e-4, so m never reaches
  // zero.
  const double m = std::pow(10.0, (Clamp01(middle) - 1.0) * 3.5);

  const double b1 = t * k1 + m * k2 + l * k3 + k4;
  const double b2 = t * k5 + m * m * k6 + m * k7 + l * k8 + l * m * k9 + k10;
  const double b3 = l * m * k11 + m * m * k12 + m * k13 + t * k14 + t * m * k15 + t * l * k16;
  const double a1 = j1 + m * j2 + l * j3;
  const double a2 = m * j4 + l * m * j5 + m * m * j6 + l * j7 + j8;
  const double a3 = l * m * j9 + m * m * j10 + m * j11 + l * j12 + j13;

  // The bilinear transform is multiplied through by (1 + z^-1)^3; dividing by A0 makes the
  // recursion's leading term 1.
  const double c2 = c * c;
  const double c3 = c2 * c;
  const double A0 = 1.0 + a1 * c + a2 * c2 + a3 * c3;
  // A zero or non-finite A0 would give unusable coefficients, so the signal passes unchanged
  // instead.
  if (!std::isfinite(A0) || A0 == 0.0)
  {
    SetPassThrough();
    return;
  }
  A1 = (3.0 + a1 * c - a2 * c2 - 3.0 * a3 * c3) / A0;
  A2 = (3.0 - a1 * c - a2 * c2 + 3.0 * a3 * c3) / A0;
  A3 = (1.0 - a1 * c + a2 * c2 - a3 * c3) / A0;
  B0 = (b1 * c + b2 * c2 + b3 * c3) / A0;
  B1 = (b1 * c - b2 * c2 - 3.0 * b3 * c3) / A0;
  B2 = (-b1 * c - b2 * c2 + 3.0 * b3 * c3) / A0;
  B3 = (-b1 * c + b2 * c2 - b3 * c3) / A0;
}

void ToneStack::ProcessBlock(double* buf, int n)
{
  // End must follow the loop, or the block's state is lost.
  Section s = Begin();
  for (int i = 0; i < n; ++i)
    buf[i] = s.Step(buf[i]);
  End(s);
}

void ToneStack::End(const Section& s)
{
  z1 = s.s1;
  z2 = s.s2;
  z3 = s.s3;
  // A non-finite state would poison every later sample, so it is zeroed.
  if (!std::isfinite(z1) || !std::isfinite(z2) || !std::isfinite(z3))
    Reset();
}

} // namespace plugkit
