/*
 * Implements blend weights, gradient construction, stop storage, drawability checks and dash
 * setup. Each gradient is built by writing the map from pattern space to editor space and
 * inverting it. If inversion fails, an all-zero transform is stored, which IsDrawable rejects
 * through IsInvertible. Stop and dash counts, and the values themselves, are clamped so input
 * never writes past the fixed arrays.
 */
#include "graphics/records/Patterns.h"

#include <algorithm>
#include <cmath>

namespace plugkit {
namespace gui {

float BlendWeight(const IBlend* blend)
{
  if (!blend)
    return 1.f;
  const float w = blend->mWeight;
  // NaN is handled before the clamp, because std::max(NaN, 0.f) returns NaN.
  if (std::isnan(w))
    return 0.f;
  return std::min(std::max(w, 0.f), 1.f);
}

IPattern IPattern::CreateLinearGradient(float x1, float y1, float x2, float y2, std::initializer_list<IColorStop> stops)
{
  IPattern p(kLinearPattern);
  // The map from pattern space to editor space sends (0, 0) to (x1, y1) and
  // (0, 1) to (x2, y2); its x axis is the perpendicular of the same length.
  // The pattern's transform is its inverse.
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  // For example, from (0, 0) to (0, 100): dx = 0 and dy = 100, so toEditor is (100, 0, 0, 100, 0,
  // 0). Its inverse scales by 0.01, which sends (0, 100) to pattern (0, 1).
  const IMatrix toEditor(dy, -dx, dx, dy, x1, y1);
  IMatrix toPattern;
  if (toEditor.Invert(toPattern))
    p.mTransform = toPattern;
  else
    p.mTransform = IMatrix(0, 0, 0, 0, 0, 0); // singular: not drawable
  for (const IColorStop& s : stops)
    p.AddStop(s.mColor, s.mOffset);
  return p;
}

IPattern IPattern::CreateRadialGradient(float x, float y, float r, std::initializer_list<IColorStop> stops)
{
  IPattern p(kRadialPattern);
  // This is a uniform scale by r about the centre. With r = 0 the determinant is 0, and with a NaN
  // r the entries are not finite, so Invert fails in both cases.
  const IMatrix toEditor(r, 0, 0, r, x, y);
  IMatrix toPattern;
  if (toEditor.Invert(toPattern))
    p.mTransform = toPattern;
  else
    p.mTransform = IMatrix(0, 0, 0, 0, 0, 0); // singular: not drawable
  for (const IColorStop& s : stops)
    p.AddStop(s.mColor, s.mOffset);
  return p;
}

const IColorStop& IPattern::GetStop(int i) const
{
  // A static object is returned so the reference stays valid after this function returns.
  static const IColorStop kUnset;
  // The bound is the array size, not mNStops, so an index past the used stops returns whatever
  // that slot holds.
  if (i < 0 || i >= kMaxStops)
    return kUnset;
  return mStops[i];
}

bool IPattern::AddStop(const IColor& color, float offset)
{
  // A negative count from direct writes is reset so the index never goes negative.
  if (mNStops < 0)
    mNStops = 0;
  if (mNStops >= kMaxStops)
    return false;
  if (std::isnan(offset))
    offset = 0.f;
  offset = std::min(std::max(offset, 0.f), 1.f);
  mStops[mNStops++] = IColorStop(color, offset);
  return true;
}

bool IPattern::IsDrawable() const
{
  // A count outside 1..16 from direct writes is rejected before any stop is read.
  if (mNStops < 1 || mNStops > kMaxStops)
    return false;
  if (mType == kSolidPattern)
    return true;
  // Solid patterns ignore the transform.
  return mTransform.IsInvertible();
}

void IStrokeOptions::SetDash(const float* array, float offset, int count)
{
  // Every slot is cleared first, so slots past the new count read 0.
  for (float& d : mDashArray)
    d = 0.f;
  if (!array || count < 1)
  {
    mDashCount = 0;
    mDashOffset = 0.f;
    return;
  }
  // Entries beyond eight are ignored. With a count of 12, only array[0..7] are copied.
  mDashCount = std::min(count, kMaxDashes);
  for (int i = 0; i < mDashCount; ++i)
    mDashArray[i] = array[i];
  mDashOffset = offset;
}

// The result is clamped on read as well, so a count written directly to the field cannot index
// past the array.
int IStrokeOptions::DashCount() const { return std::min(std::max(mDashCount, 0), kMaxDashes); }

} // namespace gui
} // namespace plugkit
