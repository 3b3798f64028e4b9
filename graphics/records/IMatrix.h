#pragma once

// IMatrix: a 2-D affine transform of six doubles. A point maps as
//   x' = xx x + xy y + tx,   y' = yx x + yy y + ty.
// Every composition multiplies the new matrix on the right (this = this x m),
// so the operation applied last acts first on the points.

namespace plugkit {
namespace gui {

struct IMatrix
{
  double mXX = 1.0;
  double mYX = 0.0;
  double mXY = 0.0;
  double mYY = 1.0;
  double mTX = 0.0;
  double mTY = 0.0;

  constexpr IMatrix() = default;
  constexpr IMatrix(double xx, double yx, double xy, double yy, double tx, double ty)
      : mXX(xx), mYX(yx), mXY(xy), mYY(yy), mTX(tx), mTY(ty)
  {}

  constexpr bool operator==(const IMatrix& o) const
  {
    return mXX == o.mXX && mYX == o.mYX && mXY == o.mXY && mYY == o.mYY && mTX == o.mTX && mTY == o.mTY;
  }
  constexpr bool operator!=(const IMatrix& o) const { return !(*this == o); }

  constexpr bool IsIdentity() const { return *this == IMatrix(); }

  // this = this x m.
  IMatrix& Transform(const IMatrix& m);
  // this = this x translation(x, y).
  IMatrix& Translate(double x, double y);
  // this = this x scale(x, y).
  IMatrix& Scale(double x, double y);
  // this = this x rotation by degrees, clockwise on screen (y down). The angle
  // is turned into radians in single precision, the sine and cosine taken in
  // double.
  IMatrix& Rotate(float degrees);
  // this = this x skew with kx = tan(xAngle), ky = tan(yAngle), angles in
  // degrees, tangents in single precision.
  IMatrix& Skew(float xAngle, float yAngle);

  // The point mapped by this matrix.
  void TransformPoint(double& x, double& y) const;
  void TransformPoint(float& x, float& y) const;

  // xx yy - xy yx.
  double Determinant() const { return mXX * mYY - mXY * mYX; }

  // True when the matrix can be inverted: its entries are finite and its
  // determinant non-zero with a finite inverse.
  bool IsInvertible() const;

  // The inverse into result; false for a singular or non-finite matrix, in
  // which case result becomes the identity and callers draw nothing with it.
  bool Invert(IMatrix& result) const;
};

} // namespace gui
} // namespace plugkit
