#pragma once

// The small records every drawing call passes: how it is composited (IBlend),
// what it is painted with (IPattern) and how a path is stroked or filled
// (IStrokeOptions, IFillOptions).

#include <initializer_list>

#include "graphics/records/GuiEnums.h"
#include "graphics/records/IColor.h"
#include "graphics/records/IMatrix.h"

namespace plugkit {
namespace gui {

// Compositing rule and source-alpha weight. A null IBlend pointer means
// source over with weight 1.
struct IBlend
{
  EBlend mMethod = kBlendDefault;
  float mWeight = 1.f;

  constexpr IBlend() = default;
  constexpr IBlend(EBlend method, float weight = 1.f) : mMethod(method), mWeight(weight) {}
};

// The weight a blend gives, limited to 0..1 (1 for no blend, 0 for NaN).
float BlendWeight(const IBlend* blend);

// One gradient stop.
struct IColorStop
{
  IColor mColor;       // opaque black until set
  float mOffset = 0.f; // 0..1

  constexpr IColorStop() = default;
  constexpr IColorStop(const IColor& color, float offset) : mColor(color), mOffset(offset) {}
};

// What a shape is painted with: a solid colour or a gradient through up to 16
// stops. The transform maps editor space into pattern space, where a linear
// gradient runs from (0, 0) (first stop) to (0, 1) (last stop) and a radial
// one is centred on (0, 0) with the outer colour at radius 1.
//
// A pattern that cannot be painted (no stops, or a gradient whose transform
// has no inverse) reports IsDrawable() false; drawing operations draw nothing
// with it.
struct IPattern
{
  static constexpr int kMaxStops = 16;

  EPatternType mType = kSolidPattern;
  EPatternExtend mExtend = kExtendPad;
  IColorStop mStops[kMaxStops];
  int mNStops = 0;
  IMatrix mTransform;

  // A pattern of the type with no stops yet (not drawable until one is added).
  constexpr explicit IPattern(EPatternType type = kSolidPattern) : mType(type) {}

  // Solid colour: one stop holding the colour at offset 0.
  constexpr IPattern(const IColor& color) : mNStops(1) { mStops[0] = IColorStop(color, 0.f); }

  // Linear gradient from (x1, y1) (first stop) to (x2, y2) (last stop). When
  // both points coincide the gradient has no direction and its transform is
  // left singular, so the pattern is not drawable.
  static IPattern CreateLinearGradient(float x1, float y1, float x2, float y2,
                                       std::initializer_list<IColorStop> stops = {});
  // Radial gradient centred on (x, y) with the outer colour at radius r. A
  // radius of 0 (or one that is not a number) gives a pattern that is not
  // drawable.
  static IPattern CreateRadialGradient(float x, float y, float r, std::initializer_list<IColorStop> stops = {});

  int NStops() const { return mNStops; }
  // Stop i, or an unset stop (opaque black at 0) when i is out of range.
  const IColorStop& GetStop(int i) const;

  // Appends a stop; false (nothing added) once 16 stops are in use. The offset
  // is limited to 0..1 (a NaN offset counts as 0).
  bool AddStop(const IColor& color, float offset);

  // True when the pattern can be painted: 1..16 stops and, for gradients, a
  // transform that has an inverse.
  bool IsDrawable() const;

  void SetTransform(const IMatrix& m) { mTransform = m; }
};

// How a path is stroked.
struct IStrokeOptions
{
  static constexpr int kMaxDashes = 8;

  float mMiterLimit = 10.f;
  bool mPreserve = false; // keep the path after stroking
  ELineCap mCapOption = kCapButt;
  ELineJoin mJoinOption = kJoinMiter;
  float mDashArray[kMaxDashes] = {};
  float mDashOffset = 0.f;
  int mDashCount = 0; // 0: solid line

  constexpr IStrokeOptions() = default;

  // Dash and gap lengths; count is limited to 0..8 and a null array clears.
  void SetDash(const float* array, float offset, int count);
  // The dash count limited to 0..8, whatever was stored.
  int DashCount() const;
};

// How a path is filled.
struct IFillOptions
{
  EFillRule mFillRule = kFillWinding;
  bool mPreserve = false; // keep the path after filling

  constexpr IFillOptions() = default;
  constexpr IFillOptions(EFillRule rule, bool preserve = false) : mFillRule(rule), mPreserve(preserve) {}
};

} // namespace gui
} // namespace plugkit
