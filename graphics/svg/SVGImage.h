#pragma once

// The parsed form of an SVG document: a list of shapes, each a list of paths
// made of cubic Bézier segments, with flat or gradient paints. This is the
// record the graphics core draws (an ISVG points at one) and the SVG cache
// frees with nsvgDelete.
//
// Coordinates are in the units asked for at parse time ("px", "pt", "pc",
// "mm", "cm", "in"), with the document's viewBox and every transform already
// applied. Colours are 32-bit 0xAABBGGRR (red in the lowest byte).

// Paint types.
enum NSVGpaintType
{
  NSVG_PAINT_NONE = 0,
  NSVG_PAINT_COLOR = 1,
  NSVG_PAINT_LINEAR_GRADIENT = 2,
  NSVG_PAINT_RADIAL_GRADIENT = 3,
};

// What a gradient does outside its 0..1 range.
enum NSVGspreadType
{
  NSVG_SPREAD_PAD = 0,
  NSVG_SPREAD_REFLECT = 1,
  NSVG_SPREAD_REPEAT = 2,
};

enum NSVGlineJoin
{
  NSVG_JOIN_MITER = 0,
  NSVG_JOIN_ROUND = 1,
  NSVG_JOIN_BEVEL = 2,
};

enum NSVGlineCap
{
  NSVG_CAP_BUTT = 0,
  NSVG_CAP_ROUND = 1,
  NSVG_CAP_SQUARE = 2,
};

enum NSVGfillRule
{
  NSVG_FILLRULE_NONZERO = 0,
  NSVG_FILLRULE_EVENODD = 1,
};

enum NSVGflags
{
  NSVG_FLAGS_VISIBLE = 0x01,
};

struct NSVGgradientStop
{
  unsigned int color; // 0xAABBGGRR, alpha from stop-opacity
  float offset;       // 0..1, never less than the stop before
};

struct NSVGgradient
{
  // Maps document space into pattern space (xx, yx, xy, yy, tx, ty): a linear
  // gradient runs from (0, 0) (offset 0) to (0, 1) (offset 1); a radial one is
  // centred on (0, 0) and reaches offset 1 at radius 1.
  float xform[6];
  char spread; // NSVGspreadType
  int nstops;  // at least 2
  NSVGgradientStop* stops;
};

struct NSVGpaint
{
  signed char type;       // NSVGpaintType
  unsigned int color;     // NSVG_PAINT_COLOR: 0xAABBGGRR, alpha from fill- or stroke-opacity
  NSVGgradient* gradient; // the gradient types only; owned
};

struct NSVGpath
{
  // The start point followed by three points per cubic segment (control 1,
  // control 2, end): npts is 3k + 1 with k >= 1. All finite.
  float* pts; // x, y pairs
  int npts;
  char closed;     // the path ends with a close; its last point then equals its first
  float bounds[4]; // min x, min y, max x, max y of the curve
  NSVGpath* next;
};

struct NSVGshape
{
  char id[64]; // the element's id, cut to 63 bytes
  NSVGpaint fill;
  NSVGpaint stroke;
  float opacity;          // 0..1, the element's opacity times its groups'
  float strokeWidth;      // scaled by the transform
  float strokeDashOffset; // scaled by the transform
  float strokeDashArray[8];
  char strokeDashCount; // 0: solid
  char strokeLineJoin;  // NSVGlineJoin
  char strokeLineCap;   // NSVGlineCap
  float miterLimit;
  char fillRule;       // NSVGfillRule
  unsigned char flags; // NSVGflags
  float bounds[4];     // union of the paths' bounds
  NSVGpath* paths;     // at least one
  NSVGshape* next;
};

struct NSVGimage
{
  float width;  // positive and finite
  float height; // positive and finite
  NSVGshape* shapes;
  int skipped; // elements not drawn because they lie outside the supported set
};

// Parses NUL-terminated SVG text. units is the unit of the result ("px" when
// null or unknown); dpi converts physical units (96 when not positive and
// finite). Returns a new image, or null when the text holds no <svg> element,
// gives it no positive finite size, or memory runs out.
NSVGimage* nsvgParse(const char* text, const char* units, float dpi);

// Frees an image made by nsvgParse (null is allowed).
void nsvgDelete(NSVGimage* image);
