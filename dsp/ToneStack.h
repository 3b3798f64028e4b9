#pragma once
// Passive three-knob tone network (treble, bass and middle pots and a fixed resistor with
// three capacitors) modelled from its analog third-order transfer function and discretised
// with the bilinear transform once per block.

namespace plugkit {

class ToneStack
{
public:
  ToneStack() = default;

  // Stores the component products of the transfer function and clears the state.
  // r1 treble pot, r2 bass pot, r3 middle pot, r4 fixed resistor (ohms); capacitors in farads.
  void SetComponents(double r1, double r2, double r3, double r4, double c1, double c2, double c3);

  // Bilinear constant c = 2 x rate.
  void SetSampleRate(double rate) { c = 2.0 * rate; }

  // Digital coefficients for the knob positions (each 0..1).
  void Update(double bass, double middle, double treble);

  // Coefficients that pass the signal unchanged.
  void SetPassThrough();

  void Reset() { z1 = z2 = z3 = 0.0; }

  double Process(double x)
  {
    const double y = B0 * x + z1;
    z1 = B1 * x + z2 - A1 * y;
    z2 = B2 * x + z3 - A2 * y;
    z3 = B3 * x - A3 * y;
    return y;
  }

  void ProcessBlock(double* buf, int n);

  // Coefficients and state as plain locals, for loops that run the stack among other blocks
  // (stores into their buffers cannot alias a local): Begin copies them out, End stores the
  // state back and clears it if it is no longer finite.
  struct Section
  {
    double b0, b1, b2, b3, a1, a2, a3;
    double s1, s2, s3;
    double Step(double x)
    {
      const double y = b0 * x + s1;
      s1 = b1 * x + s2 - a1 * y;
      s2 = b2 * x + s3 - a2 * y;
      s3 = b3 * x - a3 * y;
      return y;
    }
  };
  Section Begin() const { return Section{B0, B1, B2, B3, A1, A2, A3, z1, z2, z3}; }
  void End(const Section& s);

  double c = 2.0 * 44100.0;
  double k1 = 0, k2 = 0, k3 = 0, k4 = 0, k5 = 0, k6 = 0, k7 = 0, k8 = 0, k9 = 0, k10 = 0;
  double k11 = 0, k12 = 0, k13 = 0, k14 = 0, k15 = 0, k16 = 0;
  double j1 = 0, j2 = 0, j3 = 0, j4 = 0, j5 = 0, j6 = 0, j7 = 0, j8 = 0, j9 = 0, j10 = 0;
  double j11 = 0, j12 = 0, j13 = 0;
  double a0 = 1.0;
  double A1 = 0, A2 = 0, A3 = 0;
  double B0 = 1.0, B1 = 0, B2 = 0, B3 = 0;
  double z1 = 0, z2 = 0, z3 = 0;
};

} // namespace plugkit
