#pragma once
// Vacuum-tube gain stage after a tabulated static transfer curve: input low-pass at the
// curve's corner, bias shift, curve lookup with linear interpolation, offset back towards
// zero, and a DC blocker.
//
// In circuit terms the bias resistor is the cathode resistance, the gain resistor the anode
// resistance, and the DC blocker the output filter (its corner the output corner); the
// aliases below use those names. The stage has no feedback path: a feedback filter whose
// coefficients are never set would add nothing to the output.

#include <cmath>

#include "dsp/Denormals.h"
#include "dsp/FirstOrderFilter.h"
#include "dsp/TubeCurve.h"

namespace plugkit {

class TriodeStage
{
public:
  TriodeStage() = default;

  // Stores the index (clamped to the table), takes the curve's corner as the input corner
  // and designs the input low-pass for the stored rate (history cleared).
  void SetCurve(int index);
  // Designs the DC blocker as a high-pass at hz for the stored rate (history cleared).
  void SetDCCorner(int hz);
  // Redesigns both filters for the rate (history cleared).
  void SetSampleRate(int rate);

  // Resistor values at or below 0 (or not numbers) are stored as 1.0: the ratio Ra / Rb
  // must stay finite.
  void SetBiasResistor(double rb) { mBiasResistor = ValidResistor(rb); }
  void SetGainResistor(double ra) { mGainResistor = ValidResistor(ra); }
  void SetBias(double bias) { mBias = bias; }
  void SetOffset(double offset) { mOffset = offset; }

  void SetCathodeResistance(double r) { SetBiasResistor(r); }
  void SetAnodeResistance(double r) { SetGainResistor(r); }
  void SetOutputCorner(int hz) { SetDCCorner(hz); }
  double GetCathodeResistance() const { return mBiasResistor; }
  double GetAnodeResistance() const { return mGainResistor; }
  int GetOutputCorner() const { return mDCCorner; }
  FirstOrderFilter& InputFilter() { return mInputLowPass; }
  FirstOrderFilter& OutputFilter() { return mDCBlocker; }

  double ProcessSample(double x)
  {
    double u = mInputLowPass.Process(x);
    if (!std::isfinite(u))
    {
      // A non-finite input would otherwise stay in the low-pass for good.
      mInputLowPass.Reset();
      u = 0.0;
    }
    const double v = TubeCurveLookup(GetTubeCurve(mCurveIndex), u - mBias);
    const double y = v + (mGainResistor / mBiasResistor) * mBias - mOffset;
    const double out = mDCBlocker.Process(y);
    if (!std::isfinite(out))
    {
      // Only a non-finite bias or offset gets here; keep the blocker usable once they are sane.
      mDCBlocker.Reset();
      return 0.0;
    }
    return out;
  }

  // Flushes denormals for the block. ProcessSample relies on its caller's flush (the
  // oversampler holds one around its stage function).
  void ProcessBlock(double* buffer, int n)
  {
    ScopedFlushDenormals ftz;
    ProcessRun(buffer, buffer, n);
  }

  // out[i] = ProcessSample(in[i]) for a run of samples (in and out may be the same buffer),
  // relying on the caller's denormal flush like ProcessSample. The filter histories live in
  // locals while the run goes: written through `this`, stores into out could alias them and
  // force a reload every sample.
  void ProcessRun(const double* in, double* out, int n)
  {
    const TubeCurve& curve = GetTubeCurve(mCurveIndex);
    const double lb0 = mInputLowPass.b0, lb1 = mInputLowPass.b1, la1 = mInputLowPass.a1;
    const double hb0 = mDCBlocker.b0, hb1 = mDCBlocker.b1, ha1 = mDCBlocker.a1;
    double lx1 = mInputLowPass.x1, lx2 = mInputLowPass.x2, ly1 = mInputLowPass.y1, ly2 = mInputLowPass.y2;
    double hx1 = mDCBlocker.x1, hx2 = mDCBlocker.x2, hy1 = mDCBlocker.y1, hy2 = mDCBlocker.y2;
    const double bias = mBias;
    const double lift = (mGainResistor / mBiasResistor) * mBias;
    const double offset = mOffset;
    for (int i = 0; i < n; ++i)
    {
      const double x = in[i];
      // Same expressions, in the same order, as FirstOrderFilter::Process and ProcessSample.
      double u = lb0 * x + lb1 * lx1 + la1 * ly1;
      lx2 = lx1;
      lx1 = x;
      ly2 = ly1;
      ly1 = u;
      if (!std::isfinite(u))
      {
        lx1 = lx2 = ly1 = ly2 = 0.0;
        u = 0.0;
      }
      const double v = TubeCurveLookup(curve, u - bias);
      const double y = v + lift - offset;
      double z = hb0 * y + hb1 * hx1 + ha1 * hy1;
      hx2 = hx1;
      hx1 = y;
      hy2 = hy1;
      hy1 = z;
      if (!std::isfinite(z))
      {
        hx1 = hx2 = hy1 = hy2 = 0.0;
        z = 0.0;
      }
      out[i] = z;
    }
    mInputLowPass.x1 = lx1;
    mInputLowPass.x2 = lx2;
    mInputLowPass.y1 = ly1;
    mInputLowPass.y2 = ly2;
    mDCBlocker.x1 = hx1;
    mDCBlocker.x2 = hx2;
    mDCBlocker.y1 = hy1;
    mDCBlocker.y2 = hy2;
  }

  int GetCurve() const { return mCurveIndex; }
  int GetSampleRate() const { return mSampleRate; }
  int GetDCCorner() const { return mDCCorner; }
  double GetInputCorner() const { return mInputCorner; }
  double GetBiasResistor() const { return mBiasResistor; }
  double GetGainResistor() const { return mGainResistor; }
  double GetBias() const { return mBias; }
  double GetOffset() const { return mOffset; }

  // The filters, for owners that design or inspect them directly.
  FirstOrderFilter mDCBlocker;    // high-pass at the DC-blocker corner
  FirstOrderFilter mInputLowPass; // low-pass at the input corner

private:
  static double ValidResistor(double r) { return r > 0.0 && std::isfinite(r) ? r : 1.0; }

  int mCurveIndex = 0;
  int mSampleRate = 44100;
  int mDCCorner = 5;
  double mOffset = 250.0;
  double mBiasResistor = 2700.0;
  double mBias = 2.5;
  double mGainResistor = 100000.0;
  double mInputCorner = 1000.0;
};

} // namespace plugkit
