"""The control images: three knobs, the footswitch (released and pressed), the LED and
the two sync-button states.

Knob images turn about their centre, so everything in them lies inside the circle
inscribed in their square and is shaded only by concentric (radial) gradients: a lit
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
    doc.circle(c, c, 22.2, fill=doc.radial(c, c, 22.2, [(0, "#343434"), (0.8, "#1c1c1c"), (1, "#0a0a0a")]))
    _radial_lines(doc, c, 32, 17.5, 21.6, "#3a3a3a", 1.1)
    doc.circle(c, c, 16, fill=doc.radial(c, c, 16, [(0, "#3e3e3e"), (0.7, "#262626"), (1, "#181818")]),
               stroke="#060606", width=1)
    doc.circle(c, c, 12.5, stroke="#303030", width=0.6)
    doc.line(c, 3.2, c, 15.5, stroke="#f4f4f4", width=2.6, cap="round")
    return doc


def jc77_knob():
    """Amplifier knob: black knurled skirt with a white index, domed chrome cap (64 x 64)."""
    size, c = 64, 32
    doc = Doc(size, size)
    doc.circle(c, c, 31.5, fill=doc.radial(c, c, 31.5, [(0, "#303134"), (0.86, "#1a1b1d"), (1, "#050506")]))
    _radial_lines(doc, c, 48, 26.5, 31, "#34363a", 1)
    doc.line(c, 1.4, c, 11.5, stroke="#f4f4f4", width=3.2)
    doc.circle(c, c, 20.5, fill=doc.radial(c, c, 20.5, [(0, "#fdfdfd"), (0.5, "#dadde0"), (0.86, "#a2a7ac"),
                                                        (1, "#6e7378")]), stroke="#2c2e31", width=1.2)
    for r in (6.5, 11, 15.5):
        doc.circle(c, c, r, stroke="#c3c7cb", width=0.5)
    doc.line(c, 14.5, c, 25, stroke="#1b1c1e", width=2.6, cap="round")
    return doc


def preamp_knob():
    """Mixer knob: dark anodised aluminium with an amber index (52 x 52)."""
    size, c = 52, 26
    doc = Doc(size, size)
    doc.circle(c, c, 25.6, fill=doc.radial(c, c, 25.6, [(0, "#41454b"), (0.82, "#26292d"), (1, "#0e0f11")]))
    doc.path(circle_path(c, c, 22) + circle_path(c, c, 20.8), fill="#5b6067")
    doc.circle(c, c, 18.5, fill=doc.radial(c, c, 18.5, [(0, "#60656d"), (0.75, "#3a3e44"), (1, "#24272b")]),
               stroke="#101113", width=1)
    for r in (5, 9, 13):
        doc.circle(c, c, r, stroke="#52575e", width=0.5)
    doc.line(c, 2.6, c, 16, stroke="#ffcd43", width=3, cap="round")
    return doc


def _footswitch(pressed):
    """Rectangular stomp pedal in its chrome frame (128 x 82); pressed sits 6 units lower
    and darker, the hinge gap opening at the top."""
    doc = Doc(128, 82)
    doc.rect(0.5, 0.5, 127.5, 81.5, r=9, stroke="#2f3236", width=1,
             fill=doc.linear(0, 0, 0, 82, [(0, "#e3e7ea"), (0.45, "#b4b9be"), (1, "#6f757b")]))
    doc.rect(6, 5, 122, 77, r=6, fill="#09090a")
    drop = 6 if pressed else 0
    top = (8, 6 + drop, 120, 66 + drop)
    lip_bottom = 75
    doc.rect(8, top[3] - 6, 120, lip_bottom, r=4,
             fill=doc.linear(0, top[3] - 6, 0, lip_bottom, [(0, "#2c2d30"), (1, "#101112")]))
    colours = [(0, "#2b2d30"), (1, "#17181a")] if pressed else [(0, "#44474b"), (1, "#232427")]
    doc.rect(*top, r=5, stroke="#5a5e63" if not pressed else "#3a3d41", width=1,
             fill=doc.linear(0, top[1], 0, top[3], colours))
    ridge, shine = ("#1b1c1e", "#35383c") if pressed else ("#202124", "#55595e")
    d_ridge = "".join(f"M16 {y}L112 {y}" for y in range(top[1] + 8, top[3] - 4, 6))
    d_shine = "".join(f"M16 {y + 1.4:.1f}L112 {y + 1.4:.1f}" for y in range(top[1] + 8, top[3] - 4, 6))
    doc.path(d_ridge, stroke=ridge, width=2)
    doc.path(d_shine, stroke=shine, width=0.7)
    if pressed:
        doc.rect(8, 5, 120, 5 + drop, fill="#000000")
    return doc


def ts9_button():
    return _footswitch(False)


def ts9_button_off():
    return _footswitch(True)


def ts9_led():
    """Lit red LED lens (16 x 16); the unlit lens and its bezel are in the background."""
    doc = Doc(16, 16)
    doc.circle(8, 8, 6.6, stroke="#5c0703", width=0.8,
               fill=doc.radial(7, 7, 7.2, [(0, "#ffd0c4"), (0.3, "#ff4a35"), (0.8, "#d0120a"), (1, "#8e0905")]))
    doc.ellipse(6.2, 5.6, 2.1, 1.4, fill="#ffe6e0")
    return doc


def sync_button(on):
    """Round push button (18 x 18): grey when off, lit amber when on."""
    doc = Doc(18, 18)
    stops = ([(0, "#fff2c2"), (0.45, "#ffcd43"), (1, "#b57c0c")] if on
             else [(0, "#8c9198"), (0.6, "#4d5157"), (1, "#2a2d31")])
    doc.circle(9, 9, 8.3, fill=doc.radial(7.6, 7.2, 9.5, stops), stroke="#16171a" if not on else "#5e4006",
               width=1.2)
    doc.circle(9, 9, 5.2, stroke="#fff7dc" if on else "#767b82", width=0.6)
    return doc


__all__ = ["ts9_knob", "jc77_knob", "preamp_knob", "ts9_button", "ts9_button_off", "ts9_led", "sync_button",
           "rounded_rect_path"]
