#!/usr/bin/python3
"""Checks the editor's SVG artwork: only what the editor's SVG reader draws, the right
sizes, visible shapes inside the view box, knob drawings that stay inside their square
at any angle, two-stop gradients (all the editor paints of one), filled paths (lettering above all)
whose holes come out under the reader's hole rule as their winding draws them, and
lettering contrast of at least 4.5:1 against the panel under it.

    check_artwork.py RESOURCE_DIR [-v]   (-v lists each lettering path, its panel and contrast)
"""
import math
import re
import sys
import xml.etree.ElementTree as ET

SIZES = {
    "background.svg": (800, 400),
    "jc77-knob.svg": (64, 64),
    "preamp-knob.svg": (52, 52),
    "ts9-knob.svg": (45, 45),
    "ts9-button.svg": (128, 82),
    "ts9-button-off.svg": (128, 82),
    "ts9-led.svg": (16, 16),
    "sync-button-on.svg": (18, 18),
    "sync-button-off.svg": (18, 18),
}
KNOBS = ("jc77-knob.svg", "preamp-knob.svg", "ts9-knob.svg")
SHAPES = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"}
ALLOWED = SHAPES | {"svg", "defs", "g", "linearGradient", "radialGradient", "stop"}
ALLOWED_ATTRS = {"xmlns", "version", "width", "height", "viewBox", "id", "d", "x", "y", "rx", "ry", "cx", "cy",
                 "r", "x1", "y1", "x2", "y2", "points", "fill", "stroke", "stroke-width", "stroke-linecap",
                 "stroke-linejoin", "offset", "stop-color", "gradientUnits", "spreadMethod"}
NS = "{http://www.w3.org/2000/svg}"

failures = []
VERBOSE = "-v" in sys.argv


def fail(msg):
    failures.append(msg)


# -- geometry -------------------------------------------------------------------------------
def path_contours(d):
    """Contours of a path made of absolute M, L, C and Z; curves sampled finely."""
    tokens = re.findall(r"[A-Za-z]|-?\d*\.?\d+(?:e-?\d+)?", d)
    contours, i, cmd = [], 0, None
    while i < len(tokens):
        if tokens[i].isalpha():
            cmd = tokens[i]
            i += 1
            if cmd == "Z":
                continue
        if cmd not in ("M", "L", "C"):
            raise ValueError(f"path command {cmd!r} is not one the checks read")
        n = 6 if cmd == "C" else 2
        vals = [float(t) for t in tokens[i:i + n]]
        i += n
        pts = [(vals[k], vals[k + 1]) for k in range(0, n, 2)]
        if cmd == "M":
            contours.append([pts[0]])
            cmd = "L"
        elif cmd == "L":
            contours[-1].append(pts[0])
        else:
            p0 = contours[-1][-1]
            for k in range(1, 33):
                t = k / 32
                a, b, c, e = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
                contours[-1].append(tuple(a * p0[i] + b * pts[0][i] + c * pts[1][i] + e * pts[2][i]
                                          for i in (0, 1)))
    return contours


def num(el, name, default=0.0):
    return float(el.get(name, default))


def shape_points(el):
    """Points whose hull holds the shape's geometry, and the extra radius its stroke adds."""
    tag = el.tag.replace(NS, "")
    sw = num(el, "stroke-width", 1) / 2 if el.get("stroke", "none") != "none" else 0.0
    if tag == "path":
        return [p for c in path_contours(el.get("d")) for p in c], sw
    if tag == "rect":
        x, y, w, h = num(el, "x"), num(el, "y"), num(el, "width"), num(el, "height")
        return [(x, y), (x + w, y), (x, y + h), (x + w, y + h)], sw
    if tag in ("circle", "ellipse"):
        cx, cy = num(el, "cx"), num(el, "cy")
        rx = num(el, "r") if tag == "circle" else num(el, "rx")
        ry = num(el, "r") if tag == "circle" else num(el, "ry")
        return [(cx + rx * math.cos(a), cy + ry * math.sin(a)) for a in
                (2 * math.pi * i / 360 for i in range(360))], sw
    if tag == "line":
        (x1, y1), (x2, y2) = (num(el, "x1"), num(el, "y1")), (num(el, "x2"), num(el, "y2"))
        cap = el.get("stroke-linecap", "butt")
        if cap == "round" or sw == 0:
            return [(x1, y1), (x2, y2)], sw
        # Butt and square caps: the stroke is a rectangle around the segment.
        length = math.hypot(x2 - x1, y2 - y1) or 1.0
        ux, uy = (x2 - x1) / length, (y2 - y1) / length
        ext = sw if cap == "square" else 0.0
        a, b = (x1 - ux * ext, y1 - uy * ext), (x2 + ux * ext, y2 + uy * ext)
        nx, ny = -uy * sw, ux * sw
        return [(a[0] + nx, a[1] + ny), (a[0] - nx, a[1] - ny), (b[0] + nx, b[1] + ny), (b[0] - nx, b[1] - ny)], 0.0
    pts = [float(v) for v in re.findall(r"-?\d*\.?\d+", el.get("points", ""))]
    return list(zip(pts[0::2], pts[1::2])), sw


def bbox(points, grow=0.0):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return (min(xs) - grow, min(ys) - grow, max(xs) + grow, max(ys) + grow)


# -- colour ---------------------------------------------------------------------------------
def rgb(text):
    text = text.strip().lstrip("#")
    if len(text) == 3:
        text = "".join(c * 2 for c in text)
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def luminance(c):
    def lin(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(v) for v in c)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def paint_colours(paint, gradients):
    """Every colour a paint can show: the flat colour, or each stop of its gradient."""
    m = re.fullmatch(r"url\(#([^)]+)\)", paint)
    return gradients[m.group(1)] if m else [rgb(paint)]


# -- the reader's hole rule -------------------------------------------------------------------
def intersect(p1, p2, p3, p4):
    """Position along p1-p2 where it meets the line p3-p4 (NaN when parallel)."""
    d = (p4[1] - p3[1]) * (p2[0] - p1[0]) - (p4[0] - p3[0]) * (p2[1] - p1[1])
    if d == 0:
        return math.nan
    return ((p4[0] - p3[0]) * (p1[1] - p3[1]) - (p4[1] - p3[1]) * (p1[0] - p3[0])) / d


def reader_holes(contours):
    """A contour is a hole when a ray from its first point through its bounds' corner
    crosses the other contours an odd number of times (the editor's rule)."""
    holes = []
    for i, c in enumerate(contours):
        b = bbox(c)
        start, through = c[0], (b[0] - 1, b[1] - 1)
        crossings = 0
        for j, other in enumerate(contours):
            if j == i or len(other) < 2:
                continue
            poly = other + [other[0]]
            for a, bpt in zip(poly, poly[1:]):
                t = intersect(a, bpt, start, through)
                if 0 <= t < 1 and intersect(start, through, a, bpt) >= 0:
                    crossings += 1
        holes.append(crossings % 2 == 1)
    return holes


def signed_area(c):
    return sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(c, c[1:] + c[:1])) / 2


# -- checks ---------------------------------------------------------------------------------
def check_file(path, name):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        fail(f"{name}: not XML: {e}")
        return
    w, h = SIZES[name]
    if (root.get("width"), root.get("height"), root.get("viewBox")) != (str(w), str(h), f"0 0 {w} {h}"):
        fail(f"{name}: size {root.get('width')} x {root.get('height')} view box {root.get('viewBox')}, "
             f"expected {w} x {h}")
    gradients = {}
    for el in root.iter():
        tag = el.tag.replace(NS, "")
        if tag not in ALLOWED:
            fail(f"{name}: element <{tag}> is not drawn by the editor")
        for attr in el.attrib:
            if attr not in ALLOWED_ATTRS:
                fail(f"{name}: attribute {attr} on <{tag}> is not used by the editor's reader")
        if tag in ("linearGradient", "radialGradient"):
            stop_els = [s for s in el if s.tag.replace(NS, "") == "stop"]
            stops = [rgb(s.get("stop-color")) for s in stop_els]
            # The editor paints from the first stop to the last over the whole gradient
            # vector: more stops, or offsets other than 0 and 1, would not look as drawn here.
            if [float(s.get("offset", -1)) for s in stop_els] != [0.0, 1.0]:
                fail(f"{name}: gradient {el.get('id')} needs exactly two stops, at 0 and 1")
            gradients[el.get("id")] = stops or [(0, 0, 0)]

    visible, drawn = 0, []
    for el in root.iter():
        tag = el.tag.replace(NS, "")
        if tag not in SHAPES:
            continue
        fill, stroke = el.get("fill", "#000"), el.get("stroke", "none")
        for paint in (fill, stroke):
            if paint.startswith("url(") and re.fullmatch(r"url\(#([^)]+)\)", paint).group(1) not in gradients:
                fail(f"{name}: paint {paint} refers to no gradient")
        try:
            pts, grow = shape_points(el)
        except ValueError as e:
            fail(f"{name}: {e}")
            continue
        box = bbox(pts, grow)
        if box[0] < -0.01 or box[1] < -0.01 or box[2] > w + 0.01 or box[3] > h + 0.01:
            fail(f"{name}: <{tag} id={el.get('id')}> reaches outside the view box: {box}")
        if fill != "none" or stroke != "none":
            visible += 1
        drawn.append((el, tag, box, fill))
        if tag == "path" and fill != "none":
            contours = path_contours(el.get("d"))
            if len(contours) > 1:
                ref = max(contours, key=lambda c: abs(signed_area(c)))
                intended = [signed_area(c) * signed_area(ref) < 0 for c in contours]
                if reader_holes(contours) != intended:
                    fail(f"{name}: <path id={el.get('id')}>: the reader's hole rule fills or empties "
                         f"other contours than the path's winding does")
        if name in KNOBS:
            # One unit of room for the anti-aliased edge, so no angle touches a pixel outside.
            cx, cy, radius = w / 2, h / 2, w / 2 - 1
            far = max(math.hypot(x - cx, y - cy) for x, y in pts) + grow
            if far > radius + 0.01:
                fail(f"{name}: <{tag}> reaches {far:.2f} from the centre, past the circle of radius {radius}")
    if not visible:
        fail(f"{name}: draws nothing")
    if name == "background.svg":
        check_lettering(name, drawn, gradients)


def covers(el, tag, box, inner):
    """Does the filled shape cover the box? (rounded corners and circles measured exactly enough)"""
    if tag == "circle":
        cx, cy, r = num(el, "cx"), num(el, "cy"), num(el, "r")
        return all(math.hypot(x - cx, y - cy) <= r for x in (inner[0], inner[2]) for y in (inner[1], inner[3]))
    rx = num(el, "rx") * 0.3 if tag == "rect" else 0
    return (box[0] + rx <= inner[0] and box[1] + rx <= inner[1] and
            box[2] - rx >= inner[2] and box[3] - rx >= inner[3])


def check_lettering(name, drawn, gradients):
    count = 0
    for k, (el, tag, box, fill) in enumerate(drawn):
        if not (el.get("id") or "").startswith("lettering-"):
            continue
        count += 1
        ident = el.get("id")
        if fill.startswith("url("):
            fail(f"{name}: {ident} is not a flat colour")
            continue
        under = next(((e, t, b, f) for e, t, b, f in reversed(drawn[:k])
                      if f != "none" and not (e.get("id") or "").startswith("lettering-") and covers(e, t, b, box)),
                     None)
        if under is None:
            fail(f"{name}: {ident} at {box} lies on no single panel")
            continue
        worst = min(contrast(rgb(fill), c) for c in paint_colours(under[3], gradients))
        if VERBOSE:
            print(f"{ident} {tuple(round(v) for v in box)} {fill} on <{under[1]}> {under[3]}: {worst:.2f}")
        if worst < 4.5:
            fail(f"{name}: {ident} at {tuple(round(v) for v in box)} has contrast {worst:.2f} on its panel")
    if count == 0:
        fail(f"{name}: no lettering found")


def main():
    folder = [a for a in sys.argv[1:] if a != "-v"][0]
    for name in SIZES:
        check_file(f"{folder}/{name}", name)
    for f in failures:
        print("FAIL:", f)
    print(f"{len(SIZES)} files checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
