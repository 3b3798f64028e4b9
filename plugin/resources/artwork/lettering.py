"""Lettering as outlines: text set in a TrueType font, flattened into closed polygons.

The editor's SVG reader has no text element and decides holes (the inside of an "o")
by counting how often a contour is enclosed by the others, so each string becomes one
path of straight segments whose polygons are exactly the drawn outlines.
"""
import math

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

from svgkit import fmt

TOLERANCE = 0.03  # largest distance between a curve and its chords, in document units


class _FlattenPen(BasePen):
    """Draws glyphs into polygons: scale, flip to y-down, move to the pen position."""

    def __init__(self, glyphset):
        super().__init__(glyphset)
        self.contours = []
        self.origin = (0.0, 0.0)
        self.scale = 1.0

    def _map(self, p):
        return (self.origin[0] + p[0] * self.scale, self.origin[1] - p[1] * self.scale)

    def _moveTo(self, p):
        self.contours.append([self._map(p)])

    def _lineTo(self, p):
        self.contours[-1].append(self._map(p))

    def _qCurveToOne(self, p1, p2):
        p0 = self._getCurrentPoint()
        dx, dy = p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1]
        n = max(1, math.ceil(math.sqrt(math.hypot(dx, dy) * self.scale / (4 * TOLERANCE))))
        for i in range(1, n + 1):
            t = i / n
            a, b, c = (1 - t) ** 2, 2 * t * (1 - t), t * t
            self.contours[-1].append(self._map((a * p0[0] + b * p1[0] + c * p2[0],
                                                a * p0[1] + b * p1[1] + c * p2[1])))

    def _curveToOne(self, p1, p2, p3):
        p0 = self._getCurrentPoint()
        d1 = math.hypot(p0[0] - 2 * p1[0] + p2[0], p0[1] - 2 * p1[1] + p2[1])
        d2 = math.hypot(p1[0] - 2 * p2[0] + p3[0], p1[1] - 2 * p2[1] + p3[1])
        n = max(1, math.ceil(math.sqrt(6 * max(d1, d2) * self.scale / (8 * TOLERANCE))))
        for i in range(1, n + 1):
            t = i / n
            a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
            self.contours[-1].append(self._map((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                                                a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1])))

    def _closePath(self):
        contour = self.contours[-1]
        if len(contour) > 1 and contour[0] == contour[-1]:
            contour.pop()

    _endPath = _closePath


class Font:
    def __init__(self, path):
        self.tt = TTFont(path)
        self.upem = self.tt["head"].unitsPerEm
        self.cmap = self.tt.getBestCmap()
        self.glyphs = self.tt.getGlyphSet()
        self.hmtx = self.tt["hmtx"]
        self.cap_height = self.tt["OS/2"].sCapHeight / self.upem

    def _glyph(self, ch):
        name = self.cmap.get(ord(ch))
        if name is None:
            raise ValueError(f"font has no glyph for {ch!r}")
        return name

    def width(self, text, size, tracking=0.0):
        """Advance width of the text at size, with tracking (units) between letters."""
        adv = sum(self.hmtx[self._glyph(ch)][0] for ch in text) * size / self.upem
        return adv + tracking * max(0, len(text) - 1)

    def contours(self, text, size, x, baseline, align="left", tracking=0.0):
        """Outline polygons of the text; x is the left edge, centre or right edge by align."""
        w = self.width(text, size, tracking)
        x0 = {"left": x, "centre": x - w / 2, "right": x - w}[align]
        pen = _FlattenPen(self.glyphs)
        pen.scale = size / self.upem
        for ch in text:
            name = self._glyph(ch)
            pen.origin = (x0, baseline)
            self.glyphs[name].draw(pen)
            x0 += self.hmtx[name][0] * size / self.upem + tracking
        return [c for c in pen.contours if len(c) >= 3]


def contours_to_path(contours):
    parts = []
    for c in contours:
        parts.append("M" + fmt(c[0][0]) + " " + fmt(c[0][1]))
        parts.append("".join(f"L{fmt(x)} {fmt(y)}" for x, y in c[1:]))
        parts.append("Z")
    return "".join(parts)
