"""The control images: three knobs, the footswitch (released and pressed), the LED and
the two sync-button states.

Knob images turn about their centre, so everything in them lies inside the circle
inscribed in their square, one unit in for the edge's anti-aliasing, and is shaded only by concentric (radial) gradients: a lit
edge would turn with the knob. Shadows under the knobs belong to the background.
"""
import math

from svgkit import Doc, circle_path, rounded_rect_path


def _radial_lines(doc, c, count, r0, r1, colour, width):
    d = []
    for i in range(count):
        a = 2 * math.pi * i / count
        s, co = math.sin(a), math.cos(a)
        d.append(f"M{c + r0 * s:.2f} {c - r0 * co:.2f}L{c + r1 * s:.2f} {c - r1 * co:.2f}")
    doc.path("".join(d), stroke=colour, width=width)


def ts9_knob():
    """Small black ribbed pedal knob with a white line pointer (45 x 45)."""
    size, c = 45, 22.5
    doc = Doc(size, size)
    doc.circle(c, c, 21.5, fill="#0b0b0b")
    doc.circle(c, c, 20.6, fill=doc.radial(c, c, 20.6, "#3a3a3a", "#141414"))
    _radial_lines(doc, c, 32, 17.5, 20.9, "#454545", 1.1)
    doc.circle(c, c, 16, fill=doc.radial(c, c, 16, "#404040", "#1a1a1a"), stroke="#060606", width=1)
    doc.circle(c, c, 12.5, stroke="#2e2e2e", width=0.6)
    doc.line(c, 4, c, 15.5, stroke="#f4f4f4", width=2.6, cap="round")
    return doc


def jc77_knob():
    """Amplifier knob: black knurled skirt with a white index, domed chrome cap (64 x 64)."""
    size, c = 64, 32
    doc = Doc(size, size)
    doc.circle(c, c, 31, fill="#050506")
    doc.circle(c, c, 29.8, fill=doc.radial(c, c, 29.8, "#34363a", "#141517"))
    _radial_lines(doc, c, 48, 26.5, 30.4, "#3a3c40", 1)
    doc.line(c, 2, c, 11.5, stroke="#f4f4f4", width=3.2)
    doc.circle(c, c, 20.5, fill="#5f6469", stroke="#222427", width=1.2)
    doc.circle(c, c, 19, fill=doc.radial(c, c, 19, "#fdfdfd", "#a4a9ae"))
    for r in (6.5, 11, 15.5):
        doc.circle(c, c, r, stroke="#c8ccd0", width=0.5)
    doc.line(c, 14.5, c, 25, stroke="#1b1c1e", width=2.6, cap="round")
    return doc


def preamp_knob():
    """Mixer knob: dark anodised aluminium with an amber index (52 x 52)."""
    size, c = 52, 26
    doc = Doc(size, size)
    doc.circle(c, c, 25, fill="#0e0f11")
    doc.circle(c, c, 23.9, fill=doc.radial(c, c, 23.9, "#474b52", "#1f2226"))
    doc.path(circle_path(c, c, 22) + circle_path(c, c, 20.8, reverse=True), fill="#5b6067")
    doc.circle(c, c, 18.5, fill=doc.radial(c, c, 18.5, "#656a72", "#2a2d32"), stroke="#101113", width=1)
    for r in (5, 9, 13):
        doc.circle(c, c, r, stroke="#555a61", width=0.5)
    doc.line(c, 3, c, 16, stroke="#ffcd43", width=3, cap="round")
    return doc


def _footswitch(pressed):
    """Rectangular stomp pedal in its chrome frame (128 x 82); pressed sits 6 units lower
    and darker, the gap at its hinge open at the top."""
    doc = Doc(128, 82)
    doc.rect(0.5, 0.5, 127.5, 81.5, r=9, stroke="#2f3236", width=1,
             fill=doc.linear(0, 0, 0, 82, "#e6e9ec", "#6f757b"))
    doc.rect(6, 5, 122, 77, r=6, fill="#09090a")
    drop = 6 if pressed else 0
    top = (8, 6 + drop, 120, 66 + drop)
    lip_bottom = 75
    doc.rect(8, top[3] - 6, 120, lip_bottom, r=4, fill=doc.linear(0, top[3] - 6, 0, lip_bottom, "#2c2d30", "#101112"))
    colours = ("#2b2d30", "#161719") if pressed else ("#46494d", "#222326")
    doc.rect(*top, r=5, stroke="#3a3d41" if pressed else "#5e6267", width=1,
             fill=doc.linear(0, top[1], 0, top[3], *colours))
    ridge, shine = ("#1b1c1e", "#34373b") if pressed else ("#1f2023", "#565a5f")
    rows = range(top[1] + 8, top[3] - 4, 6)
    doc.path("".join(f"M16 {y}L112 {y}" for y in rows), stroke=ridge, width=2)
    doc.path("".join(f"M16 {y + 1.4:.1f}L112 {y + 1.4:.1f}" for y in rows), stroke=shine, width=0.7)
    return doc


def ts9_button():
    return _footswitch(False)


def ts9_button_off():
    return _footswitch(True)


def ts9_led():
    """Lit red LED lens (16 x 16); the unlit lens and its bezel are in the background."""
    doc = Doc(16, 16)
    doc.circle(8, 8, 7, fill="#6e0603")
    doc.circle(8, 8, 6.2, fill=doc.radial(6.8, 6.6, 7.4, "#ff7a62", "#b00c06"))
    doc.ellipse(6.2, 5.6, 2.1, 1.4, fill="#ffe6e0")
    return doc


def sync_button(on):
    """Round push button (18 x 18): grey when off, lit amber when on."""
    doc = Doc(18, 18)
    doc.circle(9, 9, 8.8, fill="#5e4006" if on else "#16171a")
    centre, edge = ("#fff0b0", "#d89a12") if on else ("#8c9198", "#2e3135")
    doc.circle(9, 9, 7.6, fill=doc.radial(7.6, 7.2, 9, centre, edge))
    doc.circle(9, 9, 5.2, stroke="#fff7dc" if on else "#767b82", width=0.6)
    return doc


__all__ = ["ts9_knob", "jc77_knob", "preamp_knob", "ts9_button", "ts9_button_off", "ts9_led", "sync_button",
           "rounded_rect_path"]
