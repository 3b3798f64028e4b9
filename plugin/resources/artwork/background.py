"""The editor's background (800 x 400): the overdrive pedal, the amplifier, the effects
rack and the name plate, with every label drawn as font outlines.

Controls draw themselves on top; this file draws what sits around them: knob shadows
and scales, the LED's bezel, the footswitch well, caption windows, the meter's well.
"""
import math

import layout as L
from lettering import contours_to_path
from svgkit import Doc, rounded_rect_path

# Panels and their lettering colours (lettering contrast is checked by the artwork test).
FLOOR = ("#202226", "#131417")
PEDAL_GREEN = ("#74c86c", "#4fab55")
PEDAL_EDGE = "#2c6b31"
PEDAL_INK = "#0c1a0e"
PLATE = ("#eef0f2", "#b9bfc5")
PLATE_INK = "#15181b"
AMP_TOLEX = "#28292c"
AMP_PANEL = ("#17181a", "#0d0e0f")
AMP_PIPING = "#9aa0a6"
AMP_INK = "#eceef0"
RACK = ("#f0f1f3", "#d7dadd")
RACK_INK = "#1c1f23"
RACK_GROOVE = ("#a9aeb4", "#ffffff")
ACCENT = "#ffcd43"
LCD = ("#e4ecce", "#d3ddb7")
NAME_INK = "#f2f3f5"
NAME_SUB = "#aab0b7"


class Background:
    def __init__(self, fonts):
        self.doc = Doc(800, 400)
        self.label_font = fonts["label"]
        self.title_font = fonts["title"]
        self.lettering = 0

    # -- helpers --------------------------------------------------------------
    def text(self, font, text, size, x, baseline, colour, align="left", tracking=0.0):
        """One path per string; the id marks it as lettering for the artwork checks."""
        contours = font.contours(text, size, x, baseline, align, tracking)
        self.lettering += 1
        self.doc.path(contours_to_path(contours), fill=colour, ident=f"lettering-{self.lettering}")

    def label(self, text, x, baseline, colour, align="centre", size=10.5, tracking=1.0):
        self.text(self.label_font, text, size, x, baseline, colour, align, tracking)

    def title(self, text, x, baseline, colour, align="left", size=13, tracking=2.0):
        self.text(self.title_font, text, size, x, baseline, colour, align, tracking)

    def screw(self, cx, cy, r=3.2):
        d = self.doc
        d.circle(cx, cy, r, fill=d.radial(cx - r / 3, cy - r / 3, r * 1.5, "#f4f5f6", "#6d7277"),
                 stroke="#3c3f43", width=0.6)
        k = r * 0.62
        d.line(cx - k, cy + k * 0.35, cx + k, cy - k * 0.35, stroke="#45494d", width=0.9)

    def knob_shadow(self, rect, grow, colour):
        cx, cy = L.centre(rect)
        r = L.width(rect) / 2
        self.doc.ellipse(cx + 1, cy + 2.5, r + grow, r + grow, fill=colour)

    def knob_scale(self, rect, r0, r1, colour, width, count=11):
        cx, cy = L.centre(rect)
        parts = []
        for i in range(count):
            a = math.radians(-135 + 270 * i / (count - 1))
            s, c = math.sin(a), math.cos(a)
            parts.append(f"M{cx + r0 * s:.2f} {cy - r0 * c:.2f}L{cx + r1 * s:.2f} {cy - r1 * c:.2f}")
        self.doc.path("".join(parts), stroke=colour, width=width)

    def knob_numbers(self, rect, radius, colour, size=7.5):
        cx, cy = L.centre(rect)
        ch = self.label_font.cap_height * size
        for i in range(11):
            a = math.radians(-135 + 27 * i)
            x, y = cx + radius * math.sin(a), cy - radius * math.cos(a)
            self.text(self.label_font, str(i), size, x, y + ch / 2, colour, "centre")

    def groove(self, x0, x1, y):
        self.doc.line(x0, y, x1, y, stroke=RACK_GROOVE[0], width=1)
        self.doc.line(x0, y + 1, x1, y + 1, stroke=RACK_GROOVE[1], width=1)

    def window(self, rect, pad=2):
        """Caption window: a recessed pale display behind the caption's black value text."""
        x0, y0, x1, y1 = rect[0] - pad, rect[1] - pad, rect[2] + pad, rect[3] + pad
        d = self.doc
        d.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, r=4, fill="#8d9399")
        d.rect(x0, y0, x1, y1, r=3, fill=d.linear(0, y0, 0, y1, LCD[1], LCD[0]),
               stroke="#5f6a52", width=0.8)

    def side_label(self, text, rect, gap=7, size=10.5):
        """Label right-aligned before a control, centred on its height."""
        baseline = L.centre(rect)[1] + self.label_font.cap_height * size / 2
        self.label(text, rect[0] - gap, baseline, RACK_INK, "right", size, 0.8)

    # -- sections -------------------------------------------------------------
    def floor(self):
        d = self.doc
        d.rect(0, 0, 800, 400, fill=d.linear(0, 0, 0, 400, FLOOR[0], FLOOR[1]))

    def pedal(self):
        d = self.doc
        x0, y0, x1, y1 = 8, 8, 184, 330
        d.rect(x0 + 2, y0 + 4, x1 + 2, y1 + 4, r=16, fill="#0b0c0d")
        d.rect(x0, y0, x1, y1, r=16, stroke=PEDAL_EDGE, width=2,
               fill=d.linear(0, y0, 0, y1, PEDAL_GREEN[0], PEDAL_GREEN[1]))
        d.rect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, r=13, stroke="#8fd987", width=0.8)
        for cx, cy in ((20, 20), (172, 20), (20, 318), (172, 318)):
            self.screw(cx, cy)
        # LED bezel with the unlit lens; the lit LED image covers the lens.
        cx, cy = L.centre(L.TS9_LED)
        d.circle(cx, cy, 10, fill=d.radial(cx - 3, cy - 3, 14, "#ffffff", "#62676c"),
                 stroke="#2f3336", width=0.8)
        d.circle(cx, cy, 6.6, fill=d.radial(cx - 1, cy - 1, 7, "#6a1a14", "#2a0604"),
                 stroke="#1a0302", width=0.8)
        for rect in (L.TS9_DRIVE, L.TS9_LEVEL, L.TS9_TONE):
            self.knob_shadow(rect, 1.5, "#2f7434")
            self.knob_scale(rect, 25.5, 29, PEDAL_INK, 1.3)
        self.label("DRIVE", L.centre(L.TS9_DRIVE)[0], L.TS9_DRIVE[3] + 15, PEDAL_INK, size=11, tracking=1.4)
        self.label("LEVEL", L.centre(L.TS9_LEVEL)[0], L.TS9_LEVEL[3] + 15, PEDAL_INK, size=11, tracking=1.4)
        self.label("TONE", L.centre(L.TS9_TONE)[0], L.TS9_TONE[3] + 15, PEDAL_INK, size=11, tracking=1.4)
        # Name plate.
        px0, py0, px1, py1 = 20, 164, 172, 218
        d.rect(px0, py0 + 1.5, px1, py1 + 1.5, r=4, fill="#2c6b31")
        d.rect(px0, py0, px1, py1, r=4, stroke="#7d848b", width=0.8,
               fill=d.linear(0, py0, 0, py1, PLATE[0], PLATE[1]))
        self.title("TS9", 96, 196, PLATE_INK, "centre", size=26, tracking=1.5)
        self.label("OVERDRIVE", 96, 211, PLATE_INK, size=9.5, tracking=3.2)
        # Footswitch well.
        fx0, fy0, fx1, fy1 = L.TS9_FOOTSWITCH
        d.rect(fx0 - 5, fy0 - 4, fx1 + 5, fy1 + 6, r=10, fill="#2a6a2f")
        d.rect(fx0 - 3, fy0 - 2, fx1 + 3, fy1 + 3, r=9, fill="#101112")

    def amp(self):
        d = self.doc
        x0, y0, x1, y1 = 196, 8, 562, 396
        d.rect(x0 + 2, y0 + 4, x1 + 2, y1 + 4, r=12, fill="#0b0c0d")
        d.rect(x0, y0, x1, y1, r=12, fill=AMP_TOLEX, stroke="#3b3d41", width=1)
        ix0, iy0, ix1, iy1 = 206, 18, 552, 328
        d.rect(ix0 - 2, iy0 - 2, ix1 + 2, iy1 + 2, r=7, fill=AMP_PIPING)
        d.rect(ix0, iy0, ix1, iy1, r=6, fill=d.linear(0, iy0, 0, iy1, AMP_PANEL[0], AMP_PANEL[1]))
        knobs = [(L.AMP_DISTORTION, "DISTORTION"), (L.AMP_VOLUME, "VOLUME"), (L.AMP_REVERB, "REVERB"),
                 (L.AMP_BASS, "BASS"), (L.AMP_MIDDLE, "MIDDLE"), (L.AMP_TREBLE, "TREBLE"),
                 (L.AMP_HIGH_TREBLE, "HIGH TREBLE")]
        for rect, name in knobs:
            self.knob_shadow(rect, 1, "#000000")
            self.knob_scale(rect, 34, 37, "#8e949a", 1.1)
            self.knob_numbers(rect, 42.5, "#c9cdd1")
            self.label(name, L.centre(rect)[0], rect[3] + 15.5, AMP_INK, size=10.5, tracking=1.3)
        # Amplifier badge, level with the last knob row and spanning the second and third columns.
        bx0, by0, bx1, by1 = L.AMP_VOLUME[0], L.AMP_HIGH_TREBLE[1] + 4, L.AMP_REVERB[2], L.AMP_HIGH_TREBLE[3] - 4
        d.rect(bx0, by0, bx1, by1, r=5, stroke="#5f656b", width=1,
               fill=d.linear(0, by0, 0, by1, PLATE[0], PLATE[1]))
        cx = (bx0 + bx1) / 2
        self.title("JC-77", cx, by0 + 32, PLATE_INK, "centre", size=27, tracking=2.5)
        self.label("CLEAN AMPLIFIER", cx, by0 + 48, PLATE_INK, size=9.5, tracking=3)
        for sx in (bx0 + 7, bx1 - 7):
            self.screw(sx, (by0 + by1) / 2, 2.6)
        self.grille(ix0, 338, ix1, 388)

    def grille(self, x0, y0, x1, y1):
        """Woven speaker cloth below the control panel; the maker's badge sits on it."""
        d = self.doc
        d.rect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, r=6, fill=AMP_PIPING)
        d.rect(x0, y0, x1, y1, r=5, fill="#141517")
        step = 3.2
        for colour, sign in (("#34363a", 1), ("#2a2c2f", -1)):
            parts = []
            k = -(y1 - y0)
            while k < (x1 - x0) + (y1 - y0):
                # Segment of the line x = x0 + k + sign * (y - y0) inside the cloth (inset 1.5).
                pts = []
                for y in (y0 + 1.5, y1 - 1.5):
                    t = y - y0 if sign > 0 else (y1 - y)
                    pts.append((x0 + k + t, y))
                (ax, ay), (bx, by) = pts
                lo, hi = x0 + 1.5, x1 - 1.5
                # Clip the segment to the cloth's width.
                def clip(px, py, qx, qy):
                    if px < lo:
                        py += (lo - px) * (qy - py) / (qx - px)
                        px = lo
                    if px > hi:
                        py += (hi - px) * (qy - py) / (qx - px)
                        px = hi
                    return px, py
                if max(ax, bx) > lo and min(ax, bx) < hi:
                    ax, ay = clip(ax, ay, bx, by)
                    bx, by = clip(bx, by, ax, ay)
                    parts.append(f"M{ax:.2f} {ay:.2f}L{bx:.2f} {by:.2f}")
                k += step
            d.path("".join(parts), stroke=colour, width=1)
    def rack(self):
        d = self.doc
        x0, y0, x1, y1 = 572, 8, 794, 396
        d.rect(x0 + 2, y0 + 4, x1 + 2, y1 + 3, r=8, fill="#0b0c0d")
        d.rect(x0, y0, x1, y1, r=8, stroke="#7d838a", width=1,
               fill=d.linear(0, y0, 0, y1, RACK[0], RACK[1]))
        for cx, cy in ((579, 15), (787, 15), (579, 389)):
            self.screw(cx, cy, 2.6)
        left = 584
        # Mixer.
        self.title("MIXER", left + 10, 31, RACK_INK)
        d.rect(left, 21, left + 5, 31, fill=ACCENT, stroke="#a77d12", width=0.6)
        self.knob_shadow(L.MIXER_GAIN, 1, "#9aa0a6")
        self.knob_scale(L.MIXER_GAIN, 29, 32, "#4b5056", 1.1)
        gx, gy = L.centre(L.MIXER_GAIN)
        self.label("\u2212", gx - 27, gy + 31, RACK_INK, size=11, tracking=0)
        self.label("+", gx + 27, gy + 31, RACK_INK, size=11, tracking=0)
        self.label("GAIN", gx, L.MIXER_GAIN[3] + 16, RACK_INK)
        self.window(L.MIXER_GAIN_CAPTION)
        mx0, my0, mx1, my1 = L.METER
        d.rect(mx0 - 3, my0 - 3, mx1 + 3, my1 + 3, r=3, fill="#16181a", stroke="#6b7178", width=1)
        ticks = []
        for db in (0, -6, -12, -18, -24):
            y = my0 + (my1 - my0) * abs(db) / 24
            ticks.append(f"M{mx1 + 4} {y:.2f}L{mx1 + 8} {y:.2f}")
            self.label(str(-db), mx1 + 10, y + self.label_font.cap_height * 3.5, RACK_INK, "left", 7, 0)
        d.path("".join(ticks), stroke=RACK_INK, width=1)
        self.label("LEVEL", L.centre(L.METER)[0], my1 + 18, RACK_INK)
        self.groove(x0 + 8, x1 - 8, 116)
        # Delay.
        sync_cy = L.centre(L.DELAY_SYNC)[1]
        self.title("DELAY", left + 10, sync_cy + 4.5, RACK_INK)
        d.rect(left, sync_cy - 5, left + 5, sync_cy + 5, fill=ACCENT, stroke="#a77d12", width=0.6)
        scx, scy = L.centre(L.DELAY_SYNC)
        d.circle(scx, scy, 11, fill="#9ba1a7", stroke="#6b7178", width=0.8)
        self.side_label("TEMPO SYNC", L.DELAY_SYNC, 6)
        for rect, name in ((L.DELAY_LEFT_CAPTION, "LEFT"), (L.DELAY_RIGHT_CAPTION, "RIGHT")):
            self.window(rect)
            self.side_label(name, rect)
        for rect, name in ((L.DELAY_FEEDBACK_CAPTION, "FDBK"), (L.DELAY_AMOUNT_CAPTION, "MIX")):
            self.window(rect)
            self.side_label(name, rect)
        self.groove(x0 + 8, x1 - 8, 226)
        # Reverb.
        self.title("REVERB", left + 10, 254, RACK_INK)
        d.rect(left, 244, left + 5, 254, fill=ACCENT, stroke="#a77d12", width=0.6)
        for rect, name in ((L.ROOM_SIZE_CAPTION, "ROOM"), (L.REVERB_AMOUNT_CAPTION, "MIX")):
            self.window(rect)
            self.side_label(name, rect)
        self.groove(x0 + 8, x1 - 8, 312)
        # Presets: LOAD and SAVE draw their own frames and words on this light panel.
        self.title("PRESETS", left + 10, 336, RACK_INK)
        d.rect(left, 326, left + 5, 336, fill=ACCENT, stroke="#a77d12", width=0.6)
        for rect in (L.LOAD_BUTTON, L.SAVE_BUTTON):
            d.rect(rect[0] + 1, rect[1] + 2, rect[2] + 1, rect[3] + 2, r=8, fill="#bfc4c9")
            d.rect(*rect, r=8, fill=d.linear(0, rect[1], 0, rect[3], "#ffffff", "#e4e7ea"))

    def name_plate(self):
        d = self.doc
        # The plate lines up with the pedal above it; the about area's rest is under the amplifier.
        x0, y0, x1, y1 = 8, L.ABOUT_AREA[1] + 2, 184, L.ABOUT_AREA[3] - 2
        d.rect(x0, y0, x1, y1, r=6, fill=d.linear(0, y0, 0, y1, "#2c2e32", "#1b1c1f"),
               stroke="#43464b", width=1)
        d.rect(x0 + 10, y0 + 12, x0 + 14, y0 + 38, fill=ACCENT)
        self.title(L.PRODUCT_NAME, x0 + 21, y0 + 29, NAME_INK, size=20, tracking=0.5)
        self.label(f"GUITAR RIG  \u00b7  VERSION {L.VERSION}", x0 + 22, y0 + 45, NAME_SUB, "left", 8.5, 1.2)
        # Credit in the link area.
        lx0, ly0, lx1, ly1 = L.LINK_AREA[0] + 3, L.LINK_AREA[1] + 4, L.LINK_AREA[2] - 3, L.LINK_AREA[3] - 7
        d.rect(lx0 + 1, ly0 + 2, lx1 + 1, ly1 + 2, r=4, fill="#000000")
        d.rect(lx0, ly0, lx1, ly1, r=4, stroke="#5f656b", width=0.8,
               fill=d.linear(0, ly0, 0, ly1, PLATE[0], PLATE[1]))
        cx = (lx0 + lx1) / 2
        self.label("DESIGNED BY", cx, ly0 + 11.5, PLATE_INK, size=7, tracking=1.2)
        self.title(L.MAKER, cx, ly0 + 28, PLATE_INK, "centre", size=15, tracking=1)

    def build(self):
        self.floor()
        self.pedal()
        self.amp()
        self.rack()
        self.name_plate()
        return self.doc


def debug_overlay(doc_text):
    """The background with every layout rectangle outlined, for checking alignment."""
    boxes = "".join(
        f'<rect x="{r[0]}" y="{r[1]}" width="{r[2] - r[0]}" height="{r[3] - r[1]}" fill="none" '
        f'stroke="#ff00ff" stroke-width="0.6"/>' for r in L.ALL.values())
    return doc_text.replace("</svg>", boxes + "\n</svg>")
