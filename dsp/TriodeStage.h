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
  // relying on the caller's denormal flush like ProcessSample. Same samples as ProcessSample;
  // the curve is read a vector at a time (TriodeStage.cpp).
  void ProcessRun(const double* in, double* out, int n);

  // Gains an owner puts around the stage, applied inside its run instead of in passes of
  // their own: the stage takes x * (pre * input) and gives y * (post / divisor), which differs
  // from scaling twice (and dividing) on either side by rounding only.
  struct RunGains
  {
    double pre = 1.0;
    double input = 1.0;
    double divisor = 1.0;
    double post = 1.0;
  };

  // ProcessRun between the gains. With `peak` given, *peak becomes the highest x * pre of the
  // run if that is above it (the highest sample, not the largest magnitude).
  void ProcessRun(const double* in, double* out, int n, const RunGains& gains, double* peak = nullptr);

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
  friend struct TriodeRunner;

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
