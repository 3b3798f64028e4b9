"""A tiny SVG writer limited to what the editor's SVG reader draws.

Only basic shapes, paths made of M/L/C/Z, groups, flat colours and gradients with
opaque stops in user-space coordinates. No text, filters, masks, clipping, styles.
"""


def fmt(v):
    """Shortest clean number text (two decimals at most)."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def hexcol(rgb):
    r, g, b = rgb
    return f"#{r:02x}{g:02x}{b:02x}"


def parse_hex(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


class Doc:
    """Collects gradient definitions and body elements; writes one SVG document."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.defs = []
        self.body = []
        self._ids = 0

    # -- paints ---------------------------------------------------------------
    def _new_id(self, prefix):
        self._ids += 1
        return f"{prefix}{self._ids}"

    @staticmethod
    def _stops(c0, c1):
        return (f'<stop offset="0" stop-color="{hexcol(parse_hex(c0))}"/>'
                f'<stop offset="1" stop-color="{hexcol(parse_hex(c1))}"/>')

    # The editor paints a gradient from its first stop to its last, over the whole
    # gradient vector: so every gradient here has exactly two stops, at 0 and 1.
    def linear(self, x1, y1, x2, y2, c0, c1):
        """Linear gradient in document units from colour c0 at (x1, y1) to c1 at (x2, y2)."""
        gid = self._new_id("lg")
        self.defs.append(
            f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="{fmt(x1)}" y1="{fmt(y1)}" '
            f'x2="{fmt(x2)}" y2="{fmt(y2)}">{self._stops(c0, c1)}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, cx, cy, r, c0, c1):
        """Radial gradient from c0 at the centre to c1 at radius r."""
        gid = self._new_id("rg")
        self.defs.append(
            f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="{fmt(cx)}" cy="{fmt(cy)}" '
            f'r="{fmt(r)}">{self._stops(c0, c1)}</radialGradient>')
        return f"url(#{gid})"

    # -- shapes ---------------------------------------------------------------
    @staticmethod
    def _paint(fill, stroke, width, extra=""):
        out = f' fill="{fill or "none"}"'
        if stroke:
            out += f' stroke="{stroke}" stroke-width="{fmt(width)}"'
        return out + extra

    def add(self, element):
        self.body.append(element)

    def rect(self, x0, y0, x1, y1, fill=None, stroke=None, width=1, r=0, ident=None):
        rr = f' rx="{fmt(r)}" ry="{fmt(r)}"' if r else ""
        idt = f' id="{ident}"' if ident else ""
        self.add(f'<rect{idt} x="{fmt(x0)}" y="{fmt(y0)}" width="{fmt(x1 - x0)}" height="{fmt(y1 - y0)}"{rr}'
                 f'{self._paint(fill, stroke, width)}/>')

    def circle(self, cx, cy, r, fill=None, stroke=None, width=1):
        self.add(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{self._paint(fill, stroke, width)}/>')

    def ellipse(self, cx, cy, rx, ry, fill=None, stroke=None, width=1):
        self.add(f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}"'
                 f'{self._paint(fill, stroke, width)}/>')

    def line(self, x1, y1, x2, y2, stroke, width=1, cap="butt"):
        capattr = f' stroke-linecap="{cap}"' if cap != "butt" else ""
        self.add(f'<line x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}" stroke="{stroke}" '
                 f'stroke-width="{fmt(width)}"{capattr}/>')

    def path(self, d, fill=None, stroke=None, width=1, ident=None, cap="butt"):
        idt = f' id="{ident}"' if ident else ""
        capattr = f' stroke-linecap="{cap}"' if (stroke and cap != "butt") else ""
        self.add(f'<path{idt} d="{d}"{self._paint(fill, stroke, width, capattr)}/>')

    def group(self, ident):
        """Context manager writing <g id=...> around what is added inside."""
        doc = self

        class _Group:
            def __enter__(self):
                doc.add(f'<g id="{ident}">')

            def __exit__(self, *exc):
                doc.add("</g>")

        return _Group()

    def text(self):
        w, h = fmt(self.width), fmt(self.height)
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{w}" height="{h}" '
                f'viewBox="0 0 {w} {h}">\n')
        defs = "<defs>\n" + "\n".join(self.defs) + "\n</defs>\n" if self.defs else ""
        return head + defs + "\n".join(self.body) + "\n</svg>\n"


def rounded_rect_path(x0, y0, x1, y1, r):
    """Closed path of a rounded rectangle (cubic corners), for shapes that need to be paths."""
    k = 0.5523 * r
    return (f"M{fmt(x0 + r)} {fmt(y0)}L{fmt(x1 - r)} {fmt(y0)}"
            f"C{fmt(x1 - r + k)} {fmt(y0)} {fmt(x1)} {fmt(y0 + r - k)} {fmt(x1)} {fmt(y0 + r)}"
            f"L{fmt(x1)} {fmt(y1 - r)}"
            f"C{fmt(x1)} {fmt(y1 - r + k)} {fmt(x1 - r + k)} {fmt(y1)} {fmt(x1 - r)} {fmt(y1)}"
            f"L{fmt(x0 + r)} {fmt(y1)}"
            f"C{fmt(x0 + r - k)} {fmt(y1)} {fmt(x0)} {fmt(y1 - r + k)} {fmt(x0)} {fmt(y1 - r)}"
            f"L{fmt(x0)} {fmt(y0 + r)}"
            f"C{fmt(x0)} {fmt(y0 + r - k)} {fmt(x0 + r - k)} {fmt(y0)} {fmt(x0 + r)} {fmt(y0)}Z")


def circle_path(cx, cy, r, reverse=False):
    """Closed circle as four cubic arcs. A ring is an outer circle and a reversed inner one:
    the editor makes the enclosed contour a hole, and the reversed winding makes other
    renderers agree."""
    k = 0.5523 * r
    if reverse:
        return (f"M{fmt(cx)} {fmt(cy - r)}"
                f"C{fmt(cx - k)} {fmt(cy - r)} {fmt(cx - r)} {fmt(cy - k)} {fmt(cx - r)} {fmt(cy)}"
                f"C{fmt(cx - r)} {fmt(cy + k)} {fmt(cx - k)} {fmt(cy + r)} {fmt(cx)} {fmt(cy + r)}"
                f"C{fmt(cx + k)} {fmt(cy + r)} {fmt(cx + r)} {fmt(cy + k)} {fmt(cx + r)} {fmt(cy)}"
                f"C{fmt(cx + r)} {fmt(cy - k)} {fmt(cx + k)} {fmt(cy - r)} {fmt(cx)} {fmt(cy - r)}Z")
    return (f"M{fmt(cx)} {fmt(cy - r)}"
            f"C{fmt(cx + k)} {fmt(cy - r)} {fmt(cx + r)} {fmt(cy - k)} {fmt(cx + r)} {fmt(cy)}"
            f"C{fmt(cx + r)} {fmt(cy + k)} {fmt(cx + k)} {fmt(cy + r)} {fmt(cx)} {fmt(cy + r)}"
            f"C{fmt(cx - k)} {fmt(cy + r)} {fmt(cx - r)} {fmt(cy + k)} {fmt(cx - r)} {fmt(cy)}"
            f"C{fmt(cx - r)} {fmt(cy - k)} {fmt(cx - k)} {fmt(cy - r)} {fmt(cx)} {fmt(cy - r)}Z")
