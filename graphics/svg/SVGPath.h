#pragma once

// Geometry of SVG shapes: a builder that turns path commands into sub-paths
// of cubic segments (lines, quadratics and elliptical arcs converted), the
// path data reader, and the outlines of the basic shapes.

#include <vector>

#include "graphics/svg/SVGValues.h"

namespace plugkit {
namespace svg {

// One sub-path: the start point, then three points per cubic segment.
struct SubPath
{
  std::vector<float> pts; // x, y pairs
  bool closed = false;
};

class PathBuilder
{
public:
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CubicTo(double x1, double y1, double x2, double y2, double x, double y);
  void QuadTo(double cx, double cy, double x, double y);
  // SVG's endpoint form of an elliptical arc from the current point.
  void ArcTo(double rx, double ry, double rotationDeg, bool largeArc, bool sweep, double x, double y);
  // Closes the sub-path with a line back to its start when it ends elsewhere.
  void Close();

  // Finished sub-paths with at least one segment, in order. Ends the current one.
  std::vector<SubPath>& Finish();

  double CurrentX() const { return mX; }
  double CurrentY() const { return mY; }

private:
  void EnsureStarted();
  void EndSubPath();
  void Push(double x, double y);

  std::vector<SubPath> mPaths;
  SubPath mCurrent;
  bool mOpen = false;
  double mX = 0, mY = 0;           // current point
  double mStartX = 0, mStartY = 0; // start of the current sub-path
};

// Reads path data ("M0 0 L10 10 z") into the builder. Reading stops at the
// first error, keeping what came before it.
void ReadPathData(Span d, PathBuilder& builder);

// A rectangle with corner radii already limited to half its sides.
void AddRect(PathBuilder& b, double x, double y, double w, double h, double rx, double ry);
void AddEllipse(PathBuilder& b, double cx, double cy, double rx, double ry);

// The exact bounds of a sub-path's curve (min x, min y, max x, max y).
void CurveBounds(const float* pts, int npts, double bounds[4]);

} // namespace svg
} // namespace plugkit
