/*
 * Implements composition, point mapping and inversion for IMatrix. Each composing method copies
 * the current matrix and right-multiplies it by a translation, scale, rotation, skew or general
 * matrix, so the call made last acts first on points. TransformPoint applies the six coefficients,
 * and its float overload works in double. Invert checks the entries for finiteness both before and
 * after dividing by the determinant, and IsInvertible reuses Invert.
 */
#include "graphics/records/IMatrix.h"

#include <cmath>

#include "graphics/records/Angles.h"

namespace plugkit {
namespace gui {

namespace {

// True only when all six entries are finite. A NaN entry makes the determinant NaN, which passes
// the zero test, so this check is needed as well.
bool AllFinite(const IMatrix& m)
{
  return std::isfinite(m.mXX) && std::isfinite(m.mYX) && std::isfinite(m.mXY) && std::isfinite(m.mYY) &&
      std::isfinite(m.mTX) && std::isfinite(m.mTY);
}

} // namespace

IMatrix& IMatrix::Transform(const IMatrix& m)
{
  // The copy is required: each new coefficient reads old values that earlier lines have already
  // overwritten.
  const IMatrix p = *this;
  mXX = p.mXX * m.mXX + p.mXY * m.mYX;
  mYX = p.mYX * m.mXX + p.mYY * m.mYX;
  mXY = p.mXX * m.mXY + p.mXY * m.mYY;
  mYY = p.mYX * m.mXY + p.mYY * m.mYY;
  mTX = p.mXX * m.mTX + p.mXY * m.mTY + p.mTX;
  mTY = p.mYX * m.mTX + p.mYY * m.mTY + p.mTY;
  return *this;
}

IMatrix& IMatrix::Translate(double x, double y)
{
  // Only the translation changes, moved by the linear part. After Scale(2, 2), Translate(10, 0)
  // adds 2 × 10 = 20 to mTX.
  mTX += mXX * x + mXY * y;
  mTY += mYX * x + mYY * y;
  return *this;
}

IMatrix& IMatrix::Scale(double x, double y)
{
  mXX *= x;
  mYX *= x;
  mXY *= y;
  mYY *= y;
  return *this;
}

IMatrix& IMatrix::Rotate(float degrees)
{
  const float a = DegToRad(degrees);
  const double c = std::cos(static_cast<double>(a));
  const double s = std::sin(static_cast<double>(a));
  // The copy keeps mXX and mYX readable after they are replaced, because mXY and mYY still need
  // their old values.
  const IMatrix p = *this;
  mXX = c * p.mXX + s * p.mXY;
  mYX = c * p.mYX + s * p.mYY;
  mXY = c * p.mXY - s * p.mXX;
  mYY = c * p.mYY - s * p.mYX;
  return *this;
}

IMatrix& IMatrix::Skew(float xAngle, float yAngle)
{
  const double kx = static_cast<double>(std::tan(DegToRad(xAngle)));
  const double ky = static_cast<double>(std::tan(DegToRad(yAngle)));
  const IMatrix p = *this;
  mXX = p.mXX + ky * p.mXY;
  mYX = p.mYX + ky * p.mYY;
  mXY = p.mXY + kx * p.mXX;
  mYY = p.mYY + kx * p.mYX;
  return *this;
}

void IMatrix::TransformPoint(double& x, double& y) const
{
  const double px = x;
  const double py = y;
  x = mXX * px + mXY * py + mTX;
  y = mYX * px + mYY * py + mTY;
}

void IMatrix::TransformPoint(float& x, float& y) const
{
  double dx = x;
  double dy = y;
  TransformPoint(dx, dy);
  x = static_cast<float>(dx);
  y = static_cast<float>(dy);
}

bool IMatrix::IsInvertible() const
{
  // Only the success flag matters here; the computed inverse is thrown away.
  IMatrix unused;
  return Invert(unused);
}

bool IMatrix::Invert(IMatrix& result) const
{
  const double det = Determinant();
  if (!AllFinite(*this) || det == 0.0 || !std::isfinite(det))
  {
    result = IMatrix();
    return false;
  }
  // The reciprocal is taken once and shared by all four linear entries.
  const double d = 1.0 / det;
  IMatrix inv;
  inv.mXX = mYY * d;
  inv.mYX = -mYX * d;
  inv.mXY = -mXY * d;
  inv.mYY = mXX * d;
  // The inverse translation is minus the inverse linear part applied to (tx, ty). For example, (1,
  // 0, 0, 1, 5, -3) inverts to a translation of (-5, 3).
  inv.mTX = -(mTX * inv.mXX) - mTY * inv.mXY;
  inv.mTY = -(mTX * inv.mYX) - mTY * inv.mYY;
  // A tiny but non-zero determinant can make d, and so the entries, infinite. The result is
  // checked again for that reason.
  if (!AllFinite(inv))
  {
    result = IMatrix();
    return false;
  }
  result = inv;
  return true;
}

} // namespace gui
} // namespace plugkit
