/*
 * Turns SVG path geometry into sub-paths made only of cubic Bézier segments, and measures their
 * exact bounds. ReadPathData reads path text, resolves relative, repeated and smooth commands, and
 * drives a PathBuilder. AddRect and AddEllipse drive the same builder directly. Each drawing call
 * first opens a sub-path at the builder's current point and appends three points per segment.
 * Lines and quadratics are raised to cubics, and arcs are split into up to four cubics. MoveTo,
 * Close and Finish move the open sub-path into the finished list, which CurveBounds later reads
 * one array at a time.
 */
#include "graphics/svg/SVGPath.h"

#include <algorithm>
#include <cmath>

namespace plugkit {
namespace svg {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Control distance of a quarter circle drawn as one cubic.
constexpr double kKappa = 0.5522847493;

// Extends bounds by the extremes of one axis of a cubic between t = 0 and 1.
void CubicExtent(double p0, double p1, double p2, double p3, double& lo, double& hi)
{
  // The end points always lie inside the range, so only interior extremes need the derivative.
  lo = std::min(lo, std::min(p0, p3));
  hi = std::max(hi, std::max(p0, p3));
  // Where the derivative (a t^2 + b t + c, times 3) is zero.
  const double a = -p0 + 3 * p1 - 3 * p2 + p3;
  // a, b and c are the coefficients of B'(t) / 3, where B is this axis of the cubic in Bernstein
  // form.
  const double b = 2 * (p0 - 2 * p1 + p2);
  const double c = p1 - p0;
  double roots[2];
  int nRoots = 0;
  // When a is near zero, the derivative is linear with at most one root. If b is near zero too,
  // the axis has no interior extreme and the end points suffice.
  if (std::fabs(a) < 1e-12)
  {
    if (std::fabs(b) > 1e-12)
      roots[nRoots++] = -c / b;
  }
  else
  {
    const double disc = b * b - 4 * a * c;
    if (disc >= 0)
    {
      const double s = std::sqrt(disc);
      roots[nRoots++] = (-b + s) / (2 * a);
      roots[nRoots++] = (-b - s) / (2 * a);
    }
  }
  for (int i = 0; i < nRoots; ++i)
  {
    const double t = roots[i];
    // Roots outside the open interval, and NaN, are skipped. Example: values 0, 1, 1, 0 give a =
    // 0, b = -2 and c = 1, so t = 0.5 and v = 0.75, which raises hi from 0 to 0.75.
    if (!(t > 0 && t < 1))
      continue;
    const double u = 1 - t;
    const double v = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
}

bool IsCommand(char c)
{
  switch (c)
  {
    case 'M':
    case 'm':
    case 'L':
    case 'l':
    case 'H':
    case 'h':
    case 'V':
    case 'v':
    case 'C':
    case 'c':
    case 'S':
    case 's':
    case 'Q':
    case 'q':
    case 'T':
    case 't':
    case 'A':
    case 'a':
    case 'Z':
    case 'z': return true;
    default: return false;
  }
}

// Arguments of each command.
int ArgCount(char c)
{
  // Z and unknown letters take no numbers. The seven arguments of A include the two flags that
  // ReadFlag reads.
  switch (c)
  {
    case 'M':
    case 'm':
    case 'L':
    case 'l':
    case 'T':
    case 't': return 2;
    case 'H':
    case 'h':
    case 'V':
    case 'v': return 1;
    case 'C':
    case 'c': return 6;
    case 'S':
    case 's':
    case 'Q':
    case 'q': return 4;
    case 'A':
    case 'a': return 7;
    default: return 0;
  }
}

// An arc flag is one character, '0' or '1', which may touch the next number.
bool ReadFlag(const char* t, size_t n, size_t& i, double& out)
{
  // Any comma before the flag was already skipped by the caller. Only one character is taken, so
  // in "A5 5 0 1120 20" the flags read as 1 and 1 and "20" is left for x.
  while (i < n && IsSpace(t[i]))
    ++i;
  if (i < n && (t[i] == '0' || t[i] == '1'))
  {
    out = t[i] == '1' ? 1.0 : 0.0;
    ++i;
    return true;
  }
  return false;
}

} // namespace

void PathBuilder::Push(double x, double y)
{
  // Coordinates become floats only here; all builder arithmetic stays in double until this point.
  mCurrent.pts.push_back(static_cast<float>(x));
  mCurrent.pts.push_back(static_cast<float>(y));
}

void PathBuilder::EndSubPath()
{
  // 8 floats are the start point plus one cubic, so a sub-path that only moved (2 floats) is
  // dropped, not stored.
  if (mOpen && mCurrent.pts.size() >= 8)
    mPaths.push_back(std::move(mCurrent));
  mCurrent = SubPath();
  mOpen = false;
}

void PathBuilder::EnsureStarted()
{
  // Every drawing method calls this first, so segments always follow a start point, and mStartX
  // and mStartY record where Close returns to.
  if (mOpen)
    return;
  // A drawing command after a close (or with no move at all) starts at the current point.
  mCurrent = SubPath();
  mOpen = true;
  mStartX = mX;
  mStartY = mY;
  Push(mX, mY);
}

void PathBuilder::MoveTo(double x, double y)
{
  // Ending first means that after consecutive moves only the last one stays open.
  EndSubPath();
  mX = x;
  mY = y;
  EnsureStarted();
}

void PathBuilder::LineTo(double x, double y)
{
  EnsureStarted();
  const double dx = x - mX;
  const double dy = y - mY;
  // The controls sit at one third and two thirds of the way, so the cubic traces the same straight
  // line. Example: (0, 0) to (9, 3) pushes (3, 1), (6, 2) and (9, 3).
  Push(mX + dx / 3.0, mY + dy / 3.0);
  Push(x - dx / 3.0, y - dy / 3.0);
  Push(x, y);
  mX = x;
  mY = y;
}

void PathBuilder::CubicTo(double x1, double y1, double x2, double y2, double x, double y)
{
  EnsureStarted();
  Push(x1, y1);
  Push(x2, y2);
  Push(x, y);
  mX = x;
  mY = y;
}

void PathBuilder::QuadTo(double cx, double cy, double x, double y)
{
  // Each cubic control lies two thirds of the way from an end point toward the quadratic control.
  // Example: from (0, 0) with control (3, 3) to (6, 0), the controls are (2, 2) and (4, 2).
  CubicTo(mX + 2.0 / 3.0 * (cx - mX), mY + 2.0 / 3.0 * (cy - mY), x + 2.0 / 3.0 * (cx - x), y + 2.0 / 3.0 * (cy - y), x,
          y);
}

void PathBuilder::ArcTo(double rx, double ry, double rotationDeg, bool largeArc, bool sweep, double x, double y)
{
  const double x1 = mX;
  const double y1 = mY;
  if (x1 == x && y1 == y)
    return; // no arc between equal end points
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (rx == 0 || ry == 0)
  {
    LineTo(x, y);
    return;
  }
  // cosPhi and sinPhi rotate points between the page frame and the ellipse frame, in both
  // directions, below.
  const double phi = std::fmod(rotationDeg, 360.0) * kPi / 180.0;
  const double cosPhi = std::cos(phi);
  const double sinPhi = std::sin(phi);
  // The end points in the ellipse's frame, centred between them.
  const double hx = (x1 - x) / 2;
  const double hy = (y1 - y) / 2;
  const double xp = cosPhi * hx + sinPhi * hy;
  const double yp = -sinPhi * hx + cosPhi * hy;
  // Radii too small to reach are scaled up just enough.
  const double lambda = (xp * xp) / (rx * rx) + (yp * yp) / (ry * ry);
  // Example: (0, 0) to (10, 0) with rx = ry = 1 and no rotation gives xp = -5, yp = 0 and lambda =
  // 25, so both radii become 5.
  if (lambda > 1)
  {
    const double s = std::sqrt(lambda);
    rx *= s;
    ry *= s;
  }
  const double num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
  const double den = rx * rx * yp * yp + ry * ry * xp * xp;
  // In that example num is 0, so coef is 0 and the centre is the chord midpoint (5, 0). Clamping
  // at zero keeps a tiny negative value from producing NaN.
  double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
  // When the two flags are equal, the centre lies on the other side of the chord; this chooses one
  // of the four candidate arcs.
  if (largeArc == sweep)
    coef = -coef;
  const double cxp = coef * rx * yp / ry;
  const double cyp = -coef * ry * xp / rx;
  const double cx = cosPhi * cxp - sinPhi * cyp + (x1 + x) / 2;
  const double cy = sinPhi * cxp + cosPhi * cyp + (y1 + y) / 2;

  // u and v are the directions from the centre to the start and end points on the unit circle.
  // theta1 is the start angle and delta is the signed sweep between the two.
  const double ux = (xp - cxp) / rx;
  const double uy = (yp - cyp) / ry;
  const double vx = (-xp - cxp) / rx;
  const double vy = (-yp - cyp) / ry;
  const double theta1 = std::atan2(uy, ux);
  double delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  // In the example u = (-1, 0) and v = (1, 0), so theta1 = pi and delta = pi; with sweep false,
  // delta becomes -pi.
  if (!sweep && delta > 0)
    delta -= 2 * kPi;
  if (sweep && delta < 0)
    delta += 2 * kPi;
  // Any non-finite value falls back to a straight line, so no NaN reaches the point array.
  if (!std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta1))
  {
    LineTo(x, y);
    return;
  }

  // At most a quarter turn per cubic.
  const int segments = std::max(1, std::min(4, static_cast<int>(std::ceil(std::fabs(delta) / (kPi / 2) - 1e-9))));
  // The small epsilon keeps an exact quarter turn at one segment. A sweep of pi gives 2 segments
  // of pi / 2 each.
  const double step = delta / segments;
  // k turns the tangent, whose length is set by the radii, into the control distance. For a
  // quarter turn k = 4/3 tan(pi/8), about 0.5523, which matches kKappa. A negative step makes k
  // negative, so controls still point along the direction of travel.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  auto point = [&](double a, double& px, double& py) {
    const double ex = rx * std::cos(a);
    const double ey = ry * std::sin(a);
    px = cx + cosPhi * ex - sinPhi * ey;
    py = cy + sinPhi * ex + cosPhi * ey;
  };
  auto tangent = [&](double a, double& tx, double& ty) {
    const double ex = -rx * std::sin(a);
    const double ey = ry * std::cos(a);
    tx = cosPhi * ex - sinPhi * ey;
    ty = sinPhi * ex + cosPhi * ey;
  };
  double a0 = theta1;
  double px0 = x1, py0 = y1;
  for (int i = 0; i < segments; ++i)
  {
    const double a1 = theta1 + step * (i + 1);
    double px1, py1, t0x, t0y, t1x, t1y;
    point(a1, px1, py1);
    // Using the exact end point keeps rounding drift out of the current point that the next
    // command starts from.
    if (i == segments - 1)
    {
      px1 = x; // land exactly on the end point
      py1 = y;
    }
    tangent(a0, t0x, t0y);
    tangent(a1, t1x, t1y);
    CubicTo(px0 + k * t0x, py0 + k * t0y, px1 - k * t1x, py1 - k * t1y, px1, py1);
    a0 = a1;
    px0 = px1;
    py0 = py1;
  }
}

void PathBuilder::Close()
{
  // Without an open sub-path Close does nothing, so repeated z commands add nothing.
  if (!mOpen)
    return;
  // The closing edge is added only when the sub-path ends elsewhere, which avoids a zero-length
  // cubic.
  if (mX != mStartX || mY != mStartY)
    LineTo(mStartX, mStartY);
  mCurrent.closed = true;
  EndSubPath();
  // A following relative command is then measured from the sub-path start.
  mX = mStartX;
  mY = mStartY;
}

std::vector<SubPath>& PathBuilder::Finish()
{
  // The open sub-path is flushed first, so it is included if it has a segment. The reference
  // points into the builder's own list.
  EndSubPath();
  return mPaths;
}

void ReadPathData(Span d, PathBuilder& b)
{
  const char* t = d.p;
  const size_t n = d.n;
  size_t i = 0;
  char cmd = 0;
  // The second control point of the previous cubic or the control of the
  // previous quadratic, for the smooth forms.
  double lastCx = 0, lastCy = 0;
  char lastKind = 0; // 'C' or 'Q' when the previous segment was one

  for (;;)
  {
    // Spaces and commas between groups are skipped. Reaching the end of the text is the normal
    // exit.
    while (i < n && (IsSpace(t[i]) || t[i] == ','))
      ++i;
    if (i >= n)
      return;
    if (IsCommand(t[i]))
    {
      // Path data starts with a move.
      if (cmd == 0 && t[i] != 'M' && t[i] != 'm')
        return;
      cmd = t[i++];
    }
    else if (cmd == 0 || cmd == 'Z' || cmd == 'z')
    {
      return; // numbers without a command
    }
    // else: the previous command repeats (a move repeats as a line)

    if (cmd == 'Z' || cmd == 'z')
    {
      b.Close();
      // Closing breaks the smooth chain, so an S or T right after z uses the current point as its
      // first control.
      lastKind = 0;
      continue;
    }
    double a[7];
    const int count = ArgCount(cmd);
    for (int k = 0; k < count; ++k)
    {
      if (k > 0)
        SkipSeparators(t, n, i);
      // Arguments 3 and 4 of an arc are single-character flags; every other argument is a full
      // number.
      const bool ok =
          ((cmd == 'A' || cmd == 'a') && (k == 3 || k == 4)) ? ReadFlag(t, n, i, a[k]) : ReadNumber(t, n, i, a[k]);
      if (!ok)
        return;
    }
    const bool rel = cmd >= 'a' && cmd <= 'z';
    // Offsets come from the current point before this command runs. H and V keep the other
    // coordinate unchanged.
    const double ox = rel ? b.CurrentX() : 0.0;
    const double oy = rel ? b.CurrentY() : 0.0;
    char kind = 0;
    switch (cmd)
    {
      case 'M':
      case 'm':
        b.MoveTo(ox + a[0], oy + a[1]);
        // Repeated pairs after a move draw lines, so "M0 0 10 10" moves to (0, 0) and then draws a
        // line to (10, 10).
        cmd = rel ? 'l' : 'L';
        break;
      case 'L':
      case 'l': b.LineTo(ox + a[0], oy + a[1]); break;
      case 'H':
      case 'h': b.LineTo(ox + a[0], b.CurrentY()); break;
      case 'V':
      case 'v': b.LineTo(b.CurrentX(), oy + a[0]); break;
      case 'C':
      case 'c':
        b.CubicTo(ox + a[0], oy + a[1], ox + a[2], oy + a[3], ox + a[4], oy + a[5]);
        lastCx = ox + a[2];
        lastCy = oy + a[3];
        kind = 'C';
        break;
      case 'S':
      case 's':
      {
        double c1x = b.CurrentX(), c1y = b.CurrentY();
        if (lastKind == 'C')
        {
          // The previous second control is mirrored through the current point. Example: a control
          // at (4, 2) with the current point at (6, 0) gives (8, -2).
          c1x = 2 * b.CurrentX() - lastCx;
          c1y = 2 * b.CurrentY() - lastCy;
        }
        b.CubicTo(c1x, c1y, ox + a[0], oy + a[1], ox + a[2], oy + a[3]);
        lastCx = ox + a[0];
        lastCy = oy + a[1];
        kind = 'C';
        break;
      }
      case 'Q':
      case 'q':
        b.QuadTo(ox + a[0], oy + a[1], ox + a[2], oy + a[3]);
        lastCx = ox + a[0];
        lastCy = oy + a[1];
        kind = 'Q';
        break;
      case 'T':
      case 't':
      {
        double cx = b.CurrentX(), cy = b.CurrentY();
        if (lastKind == 'Q')
        {
          cx = 2 * b.CurrentX() - lastCx;
          cy = 2 * b.CurrentY() - lastCy;
        }
        b.QuadTo(cx, cy, ox + a[0], oy + a[1]);
        // The computed control is stored, so a chain of T commands keeps reflecting.
        lastCx = cx;
        lastCy = cy;
        kind = 'Q';
        break;
      }
      case 'A':
      case 'a': b.ArcTo(a[0], a[1], a[2], a[3] != 0, a[4] != 0, ox + a[5], oy + a[6]); break;
      default: return;
    }
    // Commands other than C, S, Q and T leave kind at 0, which breaks the smooth chain.
    lastKind = kind;
  }
}

void AddRect(PathBuilder& b, double x, double y, double w, double h, double rx, double ry)
{
  // A zero or negative radius on either axis gives square corners. Close adds the fourth edge back
  // to (x, y).
  if (rx <= 0 || ry <= 0)
  {
    b.MoveTo(x, y);
    b.LineTo(x + w, y);
    b.LineTo(x + w, y + h);
    b.LineTo(x, y + h);
    b.Close();
    return;
  }
  // Each corner's controls sit kKappa of the radius from their end points, which is (1 - kKappa)
  // of the radius from the corner.
  const double kx = rx * (1 - kKappa);
  const double ky = ry * (1 - kKappa);
  b.MoveTo(x + rx, y);
  b.LineTo(x + w - rx, y);
  b.CubicTo(x + w - kx, y, x + w, y + ky, x + w, y + ry);
  b.LineTo(x + w, y + h - ry);
  b.CubicTo(x + w, y + h - ky, x + w - kx, y + h, x + w - rx, y + h);
  b.LineTo(x + rx, y + h);
  b.CubicTo(x + kx, y + h, x, y + h - ky, x, y + h - ry);
  b.LineTo(x, y + ry);
  b.CubicTo(x, y + ky, x + kx, y, x + rx, y);
  // The last corner ends exactly at the start point, so Close adds no line.
  b.Close();
}

void AddEllipse(PathBuilder& b, double cx, double cy, double rx, double ry)
{
  const double kx = rx * kKappa;
  const double ky = ry * kKappa;
  // The outline starts at the rightmost point and passes (cx, cy + ry) first, one quarter per
  // cubic, ending back at its start.
  b.MoveTo(cx + rx, cy);
  b.CubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  b.CubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  b.CubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  b.CubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  b.Close();
}

void CurveBounds(const float* pts, int npts, double bounds[4])
{
  // npts counts points, not floats. The first point seeds the bounds, so at least one point is
  // needed.
  bounds[0] = bounds[2] = pts[0];
  bounds[1] = bounds[3] = pts[1];
  // Segment i uses points i to i + 3, sharing its first point with the end of the segment before.
  // Its floats start at 2 * i, with x at even offsets.
  for (int i = 0; i + 3 < npts; i += 3)
  {
    const float* p = pts + 2 * i;
    CubicExtent(p[0], p[2], p[4], p[6], bounds[0], bounds[2]);
    CubicExtent(p[1], p[3], p[5], p[7], bounds[1], bounds[3]);
  }
}

} // namespace svg
} // namespace plugkit
