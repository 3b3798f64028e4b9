#!/usr/bin/python3
"""Writes reference responses and poles for the filter layer's tests.

Computed independently of the C++ code: scipy.signal.butter / cheby2 for the pole-zero
designs and the audio-EQ cookbook formulas for the single biquads. Every frequency is a
fraction of the sample rate (fs = 1). Usage: dsp_filters_reference.py OUTPUT

Each case is one line: "case KIND PARAMS... ; poles N re im ... ; resp M f re im ..."
"""
import sys

import numpy as np
from scipy import signal

RATES = [22050.0, 24000.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0]
FREQS = np.concatenate(([0.0], np.geomspace(1e-4, 0.49, 37)))


def rbj(kind, f, a, b=None):
    w0 = 2 * np.pi * f
    cs, sn = np.cos(w0), np.sin(w0)
    if kind == "rbj_lp":
        q = a
        alpha = sn / (2 * q)
        num = [(1 - cs) / 2, 1 - cs, (1 - cs) / 2]
        den = [1 + alpha, -2 * cs, 1 - alpha]
    elif kind == "rbj_ap":
        q = a
        alpha = sn / (2 * q)
        num = [1 - alpha, -2 * cs, 1 + alpha]
        den = [1 + alpha, -2 * cs, 1 - alpha]
    elif kind == "rbj_peak":
        gain, q = a, b
        A = 10 ** (gain / 40)
        alpha = sn / (2 * q)
        num = [1 + alpha * A, -2 * cs, 1 - alpha * A]
        den = [1 + alpha / A, -2 * cs, 1 - alpha / A]
    elif kind == "rbj_hs":
        gain, slope = a, b
        A = 10 ** (gain / 40)
        alpha = sn / 2 * np.sqrt((A + 1 / A) * (1 / slope - 1) + 2)
        sq = 2 * np.sqrt(A) * alpha
        num = [A * ((A + 1) + (A - 1) * cs + sq), -2 * A * ((A - 1) + (A + 1) * cs),
               A * ((A + 1) + (A - 1) * cs - sq)]
        den = [(A + 1) - (A - 1) * cs + sq, 2 * ((A - 1) - (A + 1) * cs), (A + 1) - (A - 1) * cs - sq]
    else:
        raise ValueError(kind)
    num = np.array(num) / den[0]
    den = np.array(den) / den[0]
    _, h = signal.freqz(num, den, worN=FREQS, fs=1.0)
    return np.roots(den), h


def zpk_case(kind, order, cutoff, rs=None):
    if kind == "butter_lp":
        z, p, k = signal.butter(order, cutoff, "lowpass", output="zpk", fs=1.0)
    elif kind == "butter_hp":
        z, p, k = signal.butter(order, cutoff, "highpass", output="zpk", fs=1.0)
    elif kind == "cheby2_lp":
        z, p, k = signal.cheby2(order, rs, cutoff, "lowpass", output="zpk", fs=1.0)
    else:
        raise ValueError(kind)
    _, h = signal.freqz_zpk(z, p, k, worN=FREQS, fs=1.0)
    return p, h


def cases():
    """The designs the effect uses, at every supported rate and oversampling factor."""
    out = []
    for rate in RATES:
        # Cabinet equaliser (host rate).
        out.append(("butter_hp", 3, 80 / rate))
        out.append(("rbj_peak", 300 / rate, 8.0, 2.0))
        out.append(("rbj_peak", 1500 / rate, -9.0, 1.5))
        out.append(("rbj_hs", 4000 / rate, 10.0, 0.7))
        out.append(("butter_lp", 4, 7000 / rate))
        # Amplifier high-treble shelf over its control range.
        for x in (0.0, 0.5, 1.0):
            out.append(("rbj_hs", (x * 1000 + 250) / rate, x * 5 + 2, 0.7))
        # Spring reverb filters.
        out.append(("rbj_peak", 180 / rate, 9.0, 1.3))
        out.append(("rbj_lp", 4200 / rate, 0.7))
        for j in (1, 5, 9):
            out.append(("rbj_ap", (10000 - 4200) / 10 * j / rate, 0.7))
        for j in (1, 25, 49):
            out.append(("rbj_ap", (4200 - 100) / 50 * j / rate, 0.7))
        # Delay-line tone filters.
        out.append(("rbj_lp", 9688.04323504 / rate, 0.549063373606))
        out.append(("rbj_lp", 6354.69849804 / rate, 0.790569415042))
        # Room-reverb diffusers below half the rate.
        for f in (2100, 3400, 5500, 8900, 14400):
            if f / rate < 0.5:
                out.append(("rbj_ap", f / rate, 0.5))
        # Overdrive tone shelf at the oversampled rates.
        for factor in (1, 2, 4, 8):
            out.append(("rbj_hs", 1600 / (rate * factor), 15.0, 0.707))
    # Resampling filters of the delay-line processor for each oversampling factor.
    for factor in (2, 3, 4, 8, 16):
        out.append(("cheby2_lp", 6, 0.5 / factor, 9.0))
    # A few more orders and corners of each cascade.
    for order in range(1, 7):
        out.append(("butter_lp", order, 0.1))
        out.append(("butter_hp", order, 0.02))
        out.append(("cheby2_lp", order, 0.2, 40.0))
    out.append(("butter_lp", 5, 0.45))
    out.append(("cheby2_lp", 5, 0.0625, 60.0))
    return out


def main():
    lines = []
    for c in cases():
        kind = c[0]
        if kind.startswith("rbj"):
            poles, h = rbj(kind, *c[1:])
        else:
            poles, h = zpk_case(kind, *c[1:])
        params = " ".join(repr(float(v)) if not isinstance(v, int) else str(v) for v in c[1:])
        pole_txt = " ".join("%r %r" % (float(p.real), float(p.imag)) for p in poles)
        resp_txt = " ".join("%r %r %r" % (float(f), float(v.real), float(v.imag)) for f, v in zip(FREQS, h))
        lines.append("case %s %s ; poles %d %s ; resp %d %s" % (kind, params, len(poles), pole_txt, len(FREQS), resp_txt))
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
