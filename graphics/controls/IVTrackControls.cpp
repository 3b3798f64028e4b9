// Track base, range slider, XY pad and plot: layout, input and drawing.

#include "graphics/controls/IVTrackControls.h"

#include <algorithm>

#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

namespace {
// Half-open test: a point on the left or top edge counts, but one on the right or bottom edge does
// not, so two tracks that share an edge never both claim it. An empty rect contains nothing.
bool ContainsHalfOpen(const IRECT& r, float x, float y)
{
  return !r.Empty() && r.L <= x && x < r.R && r.T <= y && y < r.B;
}
} // namespace

// --- IVTrackControlBase -------------------------------------------------------------------------

IVTrackControlBase::IVTrackControlBase(const IRECT& bounds, const char* label, const IVStyle& style,
                                       std::initializer_list<int> params, int nSteps, EDirection direction,
                                       std::initializer_list<const char*> trackNames)
    : IControl(bounds, params), IVectorBase(style), mDirection(direction), mNumSteps(nSteps)
{
  // Lets the IVectorBase mixin reach this control; LayoutRects gets the UI through mOwnerControl
  // to measure the label and value text.
  mOwnerControl = this;
  // One rect per value, indexed by value number in DrawWidget and ValueIndexAt, so its size must
  // stay NVals(). The rects stay empty until OnBoundsChanged calls LayoutTracks.
  mTrackRects.assign(static_cast<size_t>(NVals()), IRECT());
  // A null name becomes an empty string, so label i stays aligned with track i.
  for (const char* n : trackNames)
    mTrackLabels.emplace_back(n ? n : "");
  mLabelString.Set(label);
}

void IVTrackControlBase::OnBoundsChanged()
{
  // LayoutRects sets mWidgetRect as a side effect, so it must run before the tracks and steps are
  // laid out inside that rect.
  mTargetRECT = LayoutRects(mRECT, false);
  ClearMouseOver();
  LayoutTracks(mWidgetRect);
  LayoutSteps(mWidgetRect, mNumSteps);
  SetDirty(false);
}

void IVTrackControlBase::LayoutTracks(const IRECT& b)
{
  const int n = NVals();
  const float fn = static_cast<float>(n);
  // Vertical tracks sit side by side across the width, and horizontal ones are stacked down the
  // height. Example: vertical, L=0, width 100, 4 values, padding 2: track 1 spans x 25..48, and
  // its bottom is raised by 2.
  for (int i = 0; i < n; ++i)
  {
    const float fi = static_cast<float>(i);
    IRECT& r = mTrackRects[static_cast<size_t>(i)];
    if (mDirection == kVertical)
      r = IRECT(b.L + fi * b.W() / fn, b.T, b.L + (fi + 1.f) * b.W() / fn - mTrackPadding, b.B - mTrackPadding);
    else
      r = IRECT(b.L, b.T + fi * b.H() / fn + mTrackPadding, b.R, b.T + (fi + 1.f) * b.H() / fn - mTrackPadding);
  }
}

void IVTrackControlBase::LayoutSteps(const IRECT& b, int steps)
{
  // Cleared first, so a step count of zero or less leaves no cells and DrawTrack takes its
  // continuous path.
  mStepRects.clear();
  if (steps <= 0)
    return;
  // mZeroStepFilled adds one extra cell for the zero value, so 4 steps give 5 cells.
  const int n = mZeroStepFilled ? steps + 1 : steps;
  for (int j = 0; j < n; ++j)
  {
    const int pos = n - 1 - j; // cell 0 at the bottom (vertical) or at the right (horizontal)
    if (mDirection == kVertical)
      mStepRects.push_back(b.SubRectVertical(n, pos));
    else
      mStepRects.push_back(b.SubRectHorizontal(n, pos));
  }
}

void IVTrackControlBase::DrawBackground(IGui& g, const IRECT& r)
{
  // Transparent fill with the control's blend. This override replaces the mixin's kBackground fill
  // for track controls.
  g.FillRect(IColor(0, 0, 0, 0), r, &mBlend);
  // A baseline of 0 means none. A horizontal track grows left to right, so its baseline is a
  // vertical line at that fraction, and the reverse holds for vertical tracks.
  if (mBaseline > 0.0)
  {
    if (mDirection == kHorizontal)
      g.DrawVerticalLine(GetColor(kShadow), r, static_cast<float>(mBaseline), nullptr, 1.f);
    else
      g.DrawHorizontalLine(GetColor(kShadow), r, static_cast<float>(mBaseline), nullptr, 1.f);
  }
}

void IVTrackControlBase::DrawWidget(IGui& g)
{
  for (int i = 0; i < NVals(); ++i)
    DrawTrack(g, mTrackRects[static_cast<size_t>(i)], i);
}

void IVTrackControlBase::DrawTrack(IGui& g, const IRECT& r, int i)
{
  DrawTrackBackground(g, r, i);
  if (!mTrackLabels.empty())
    DrawTrackLabel(g, r, i);
  const float v = static_cast<float>(GetValue(i));
  const float base = static_cast<float>(mBaseline);
  IRECT F;
  // With a baseline, the fill spans between the value and the baseline. Example: vertical,
  // baseline 0.5, value 0.2: the fill runs from r.B-0.5H down to r.B-0.2H. Without a baseline, it
  // grows from the bottom or left edge.
  if (base > 0.f)
  {
    if (mDirection == kVertical)
      F = IRECT(r.L, r.B - r.H() * std::max(v, base), r.R, r.B - r.H() * std::min(v, base));
    else
      F = IRECT(r.L + r.W() * std::min(v, base), r.T, r.L + r.W() * std::max(v, base), r.B);
  }
  else if (mDirection == kVertical)
    F = IRECT(r.L, r.B - r.H() * v, r.R, r.B);
  else
    F = IRECT(r.L, r.T, r.L + r.W() * v, r.B);

  // Continuous mode: the full fill, plus a marker strip mMarkerSize thick at the fill's moving
  // end. For a vertical track that is the top edge when the value is at or above the baseline, and
  // the bottom edge otherwise.
  if (mStepRects.empty())
  {
    // The flag uses a strict v > base while the marker choice uses >=. So a value equal to the
    // baseline gets its marker at the top or right end but is passed as not above.
    DrawTrackFill(g, F, i, v > base);
    IRECT marker;
    if (mDirection == kVertical)
      marker = v >= base ? IRECT(F.L, F.T, F.R, F.T + mMarkerSize) : IRECT(F.L, F.B - mMarkerSize, F.R, F.B);
    else
      marker = v >= base ? IRECT(F.R - mMarkerSize, F.T, F.R, F.B) : IRECT(F.L, F.T, F.L + mMarkerSize, F.B);
    DrawTrackMarker(g, marker, i, v > base);
  }
  else
  {
    // With no baseline, a zero value gives a vertical fill of zero height at r.B. Moving its top
    // to the first cell's top makes that cell match in the loop below, so the zero cell gets
    // drawn.
    if (base == 0.f && mZeroStepFilled && v == 0.f && mDirection == kVertical)
      F.T = mStepRects[0].T;
    // Snaps the fill to the single cell that holds its moving edge (the top for vertical, the
    // right for horizontal). A stepped track therefore shows one lit cell, not a bar. When the
    // edge lies on a boundary between cells, the first cell in list order wins.
    for (size_t s = 0; s < mStepRects.size(); ++s)
    {
      const IRECT& cell = mStepRects[s];
      if (cell.Empty())
        continue;
      if (cell.L <= F.R && F.R <= cell.R && cell.T <= F.T && F.T <= cell.B)
      {
        if (mDirection == kVertical)
        {
          F.T = cell.T;
          F.B = cell.B;
        }
        else
        {
          F.L = cell.L;
          F.R = cell.R;
        }
        break;
      }
    }
    // Without a zero cell, a zero value draws no fill at all.
    if (mZeroStepFilled || v > 0.f)
      DrawTrackFill(g, F, i, v > base);
  }
  // The frame is drawn after the fill so it stays on top.
  if (mVectorStyle.drawFrame && mDrawTrackFrame)
    g.DrawRect(GetColor(kFrame), r, &mBlend, mVectorStyle.frameThickness);
}

void IVTrackControlBase::DrawTrackBackground(IGui& g, const IRECT& r, int i)
{
  // Only the highlighted track gets a coloured background; the others get a transparent fill.
  g.FillRect(i == mHighlightedTrack ? GetColor(kHighlight) : IColor(0, 0, 0, 0), r);
}

void IVTrackControlBase::DrawTrackLabel(IGui& g, const IRECT& r, int i)
{
  // Tracks beyond the end of the label list get an empty label.
  const char* label = i < static_cast<int>(mTrackLabels.size()) ? mTrackLabels[static_cast<size_t>(i)].c_str() : "";
  g.DrawText(mText, label, r);
}

void IVTrackControlBase::DrawTrackFill(IGui& g, const IRECT& r, int i, bool)
{
  // The highlighted track is filled in kExtra1. Mouse-over adds a kHighlight layer on top, so a
  // track can show both states at once.
  g.FillRect(i == mHighlightedTrack ? GetColor(kExtra1) : GetColor(kForeground), r, &mBlend);
  if (i == mMouseOverTrack)
    g.FillRect(GetColor(kHighlight), r, &mBlend);
}

void IVTrackControlBase::DrawTrackMarker(IGui& g, const IRECT& r, int, bool)
{
  g.FillRect(GetColor(kFrame), r, &mBlend);
}

int IVTrackControlBase::ValueIndexAt(float x, float y) const
{
  // Tracks are tested in index order and the first hit wins. Points in the padding gaps return -1.
  for (int i = 0; i < NVals(); ++i)
    if (ContainsHalfOpen(mTrackRects[static_cast<size_t>(i)], x, y))
      return i;
  return -1;
}

void IVTrackControlBase::OnMouseOver(float x, float y, const IMouseMod&)
{
  mMouseOverTrack = ValueIndexAt(x, y);
  SetDirty(false);
}

void IVTrackControlBase::OnMouseOut()
{
  mMouseOverTrack = -1;
  SetDirty(false);
}

// --- IVRangeSliderControl ----------------------------------------------------------------------------

IVRangeSliderControl::IVRangeSliderControl(const IRECT& bounds, std::initializer_list<int> params, const char* label,
                                           const IVStyle& style, EDirection direction, bool, float handleSize,
                                           float trackSize)
    : IVTrackControlBase(bounds, label, style, params, 0, direction), mHandleSize(handleSize)
{
  mTrackBreadth = trackSize;
}

void IVRangeSliderControl::LayoutTracks(const IRECT& b)
{
  // Handles reach mHandleSize past the value point (see HandleRect). The tracks are laid inside b
  // padded by minus that amount.
  const IRECT inner = b.GetPadded(-mHandleSize);
  const float t = mTrackBreadth;
  // Every value gets the same rect, a single line through the centre. All handles ride one track
  // and differ only by value.
  for (IRECT& r : mTrackRects)
    r = mDirection == kVertical ? IRECT(inner.MW() - t, inner.T, inner.MW() + t, inner.B)
                                : IRECT(inner.L, inner.MH() - t, inner.R, inner.MH() + t);
}

IRECT IVRangeSliderControl::HandleRect(int i) const
{
  const IRECT& r = mTrackRects[static_cast<size_t>(i)];
  const float v = static_cast<float>(GetValue(i));
  // When shadows are drawn and the shape is not an ellipse, the handles' centre line moves by half
  // the shadow offset.
  const float k = mVectorStyle.drawShadows && mWidgetShape != kEllipse ? mVectorStyle.shadowOffset / 2.f : 0.f;
  const float s = mHandleSize;
  const float t = mTrackBreadth;
  if (mDirection == kVertical)
  {
    const float y = r.B - r.H() * v;
    const float c = r.MW() + k;
    // Even handles sit on one side of the track and odd handles on the other; each is 2s square
    // and centred on the value. Example: s=8, t=2, c=50, y=100: even spans x 34..50, odd spans
    // 52..68, and both span y 92..108.
    return (i % 2) ? IRECT(c + t, y - s, c + t + 2.f * s, y + s) : IRECT(c - 2.f * s, y - s, c, y + s);
  }
  const float x = r.L + r.W() * v;
  const float c = r.MH() + k;
  // Horizontal: odd handles sit above the centre line and end at c; even handles start t below it.
  return (i % 2) ? IRECT(x - s, c - 2.f * s, x + s, c) : IRECT(x - s, c + t, x + s, c + t + 2.f * s);
}

void IVRangeSliderControl::DrawWidget(IGui& g)
{
  if (mTrackRects.empty())
    return;
  // Drawn once, because every track shares rect 0.
  DrawTrackBackground(g, mTrackRects[0], 0);
  // Fills the span between each consecutive pair of values in kExtra1 to show the selected range.
  // min and max keep the span valid if the two values cross.
  for (int i = 0; i + 1 < NVals(); ++i)
  {
    const IRECT& a = mTrackRects[static_cast<size_t>(i)];
    const IRECT& b = mTrackRects[static_cast<size_t>(i + 1)];
    const float va = static_cast<float>(GetValue(i));
    const float vb = static_cast<float>(GetValue(i + 1));
    IRECT span;
    if (mDirection == kVertical)
    {
      const float ya = a.B - a.H() * va;
      const float yb = b.B - b.H() * vb;
      span = IRECT(a.L, std::min(ya, yb), a.R, std::max(ya, yb));
    }
    else
    {
      const float xa = a.L + a.W() * va;
      const float xb = b.L + b.W() * vb;
      span = IRECT(std::min(xa, xb), a.T, std::max(xa, xb), a.B);
    }
    g.FillRect(GetColor(kExtra1), span, &mBlend);
  }
  if (mVectorStyle.drawFrame && mDrawTrackFrame)
    g.DrawRect(GetColor(kFrame), mTrackRects[0], &mBlend, mVectorStyle.frameThickness);
  // Handles are drawn last, over the span and the frame.
  for (int i = 0; i < NVals(); ++i)
    DrawTrack(g, mTrackRects[static_cast<size_t>(i)], i);
}

void IVRangeSliderControl::DrawTrack(IGui& g, const IRECT&, int i)
{
  float angle;
  // Each triangle's apex points at the track. Example: an even vertical handle (left side) is
  // rotated 90°, which turns the upward apex to the right. An odd one at 270° points left.
  if (mDirection == kHorizontal)
    angle = (i % 2) ? 180.f : 0.f;
  else
    angle = (i % 2) ? 270.f : 90.f;
  // A handle draws pressed only while the mouse is down on the active one. The active handle
  // always draws as moused-over.
  DrawPressableTriangle(g, HandleRect(i), i == mActiveHandle && mMouseIsDown, i == mActiveHandle, angle, IsDisabled());
}

void IVRangeSliderControl::Draw(IGui& g)
{
  DrawBackground(g, mRECT);
  DrawLabel(g);
  DrawWidget(g);
}

void IVRangeSliderControl::OnMouseOver(float x, float y, const IMouseMod&)
{
  // The active handle is chosen on hover, not on press, so OnMouseDown drags whichever handle was
  // last hovered. Where handles overlap, the lower index wins.
  mActiveHandle = -1;
  for (int i = 0; i < NVals(); ++i)
    if (ContainsHalfOpen(HandleRect(i), x, y))
    {
      mActiveHandle = i;
      break;
    }
  mMouseOverTrack = ValueIndexAt(x, y);
  SetDirty(false);
  SetDirty(false);
}

void IVRangeSliderControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseIsDown = true;
  // Applies a drag at the press point, so a click moves the active handle straight away.
  OnMouseDrag(x, y, 0.f, 0.f, mod);
}

void IVRangeSliderControl::OnMouseDrag(float x, float y, float, float, const IMouseMod&)
{
  // With no hovered handle, a press or drag changes nothing.
  if (mActiveHandle < 0 || mActiveHandle >= NVals())
    return;
  const int i = mActiveHandle;
  // The limits are the neighbouring values, and the ends use 0 and 1. Example: with values 0.2,
  // 0.5 and 0.8, handle 1 gets lo 0.2 and hi 0.8.
  const double lo = i == 0 ? 0.0 : GetValue(i - 1);
  const double hi = i == NVals() - 1 ? 1.0 : GetValue(i + 1);
  // The position is measured against mWidgetRect, not the inset track rect.
  SetValueFromPosition(x, y, mDirection, mWidgetRect, i, lo, hi);
}

// mActiveHandle is kept after release, so the handle stays active until the mouse moves off it or
// out.
void IVRangeSliderControl::OnMouseUp(float, float, const IMouseMod&) { mMouseIsDown = false; }

void IVRangeSliderControl::OnMouseOut()
{
  // Leaving the control clears both the hovered handle and the hovered track, so the next press
  // needs a fresh hover.
  mActiveHandle = -1;
  mMouseOverTrack = -1;
  SetDirty(false);
}

// --- IVXYPadControl -----------------------------------------------------------------------------------

IVXYPadControl::IVXYPadControl(const IRECT& bounds, std::initializer_list<int> params, const char* label,
                               const IVStyle& style, float handleRadius, bool trackClipsHandle, bool drawCrosshair)
    : IControl(bounds, params),
      IVectorBase(style),
      mHandleRadius(handleRadius),
      mTrackClipsHandle(trackClipsHandle),
      mDrawCrosshair(drawCrosshair)
{
  mOwnerControl = this;
  mLabelString.Set(label);
  // The handle shape used by DrawHandle via DrawShape.
  mWidgetShape = kEllipse;
  // Two values whatever the list held: x is value 0, y value 1.
  while (NVals() < 2)
    mVals.push_back(ValueEntry{});
}

void IVXYPadControl::OnBoundsChanged()
{
  mTargetRECT = LayoutRects(mRECT, false);
  ClearMouseOver();
  SetDirty(false);
}

void IVXYPadControl::Draw(IGui& g)
{
  DrawBackground(g, mRECT);
  DrawLabel(g);
  if (mVectorStyle.drawFrame)
    g.DrawRect(GetColor(kFrame), mWidgetRect, &mBlend, mVectorStyle.frameThickness);
  DrawWidget(g);
}

void IVXYPadControl::DrawWidget(IGui& g)
{
  DrawCrosshair(g);
  // Unclipped, the travel area is padded by minus the radius, keeping the whole handle inside.
  // Clipped, the centre reaches the edges and the clip cuts off the overhang.
  const IRECT area = mTrackClipsHandle ? mWidgetRect : mWidgetRect.GetPadded(-mHandleRadius);
  const float x = area.L + area.W() * static_cast<float>(GetValue(0));
  // Y is inverted so that value 1 is at the top. Example: T=0, B=200, value 0.25 gives y=150.
  const float y = area.B - area.H() * static_cast<float>(GetValue(1));
  DrawHandle(g, area, IRECT(x - mHandleRadius, y - mHandleRadius, x + mHandleRadius, y + mHandleRadius));
}

void IVXYPadControl::DrawHandle(IGui& g, const IRECT& area, const IRECT& handle)
{
  if (mTrackClipsHandle)
    g.PathClipRegion(area.GetPadded(-0.5f * mVectorStyle.frameThickness));
  DrawShape(g, mWidgetShape, handle, mMouseIsDown, GetMouseIsOver(), IsDisabled());
}

void IVXYPadControl::DrawCrosshair(IGui& g)
{
  if (!mDrawCrosshair)
    return;
  g.DrawVerticalLine(GetColor(kShadow), mWidgetRect, 0.5f, nullptr, 1.f);
  g.DrawHorizontalLine(GetColor(kShadow), mWidgetRect, 0.5f, nullptr, 1.f);
}

void IVXYPadControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseIsDown = true;
  // Hides the cursor for the drag when the style asks for it and the control has a UI.
  if (mVectorStyle.hideCursor && GetUI())
    GetUI()->HideMouseCursor(true, false);
  OnMouseDrag(x, y, 0.f, 0.f, mod);
}

void IVXYPadControl::OnMouseDrag(float x, float y, float, float, const IMouseMod&)
{
  const IRECT& r = mRECT;
  // Zero, negative or NaN sizes return early, which avoids dividing by zero below.
  if (!(r.W() > 0.f) || !(r.H() > 0.f))
    return;
  // Clamping keeps both values in 0..1 when dragging outside. Example: L=100, R=300, x=350 clamps
  // to 300, giving value 1.
  x = std::min(std::max(x, r.L), r.R);
  y = std::min(std::max(y, r.T), r.B);
  SetValue((x - r.L) / r.W(), 0);
  // Inverted as in drawing: the top edge gives 1 and the bottom gives 0.
  SetValue(1.0 - (y - r.T) / r.H(), 1);
  SetDirty(true);
}

void IVXYPadControl::OnMouseUp(float, float, const IMouseMod&)
{
  // Shows the cursor again with the opposite flags to OnMouseDown.
  if (mVectorStyle.hideCursor && GetUI())
    GetUI()->HideMouseCursor(false, true);
  mMouseIsDown = false;
  SetDirty(true);
}

// --- IVPlotControl --------------------------------------------------------------------------------------

IVPlotControl::IVPlotControl(const IRECT& bounds, const std::vector<Plot>& plots, int numPoints, const char* label,
                             const IVStyle& style, float min, float max, bool useLayer)
    : IControl(bounds), IVectorBase(style), mMin(min), mMax(max), mUseLayer(useLayer)
{
  mOwnerControl = this;
  mLabelString.Set(label);
  // Fewer than two points leaves mPoints empty, which makes AddPlot refuse every plot, including
  // those passed here.
  if (numPoints >= 2)
    mPoints.assign(static_cast<size_t>(numPoints), 0.f);
  for (const Plot& p : plots)
    AddPlot(p.color, p.func);
}

bool IVPlotControl::AddPlot(const IColor& color, const std::function<double(double)>& func)
{
  if (!func || mPoints.size() < 2)
    return false;
  // Plots are kept and drawn in the order they were added.
  mPlots.push_back(Plot{color, func});
  // Invalidating the cached layer makes the next Draw render the new curve.
  if (mLayer)
    mLayer->Invalidate();
  SetDirty(false);
  return true;
}

void IVPlotControl::OnBoundsChanged()
{
  mTargetRECT = LayoutRects(mRECT, false);
  ClearMouseOver();
  SetDirty(false);
}

IRECT IVPlotControl::PlotArea() const
{
  const IRECT& W = mWidgetRect;
  // The grid has mVerticalDivisions rows plus one margin row above and one below. Example: H=120
  // with 10 divisions gives a step of 10 and a plot area 100 tall.
  const float yStep = W.H() / static_cast<float>(mVerticalDivisions + 2);
  return IRECT(W.L, W.T + yStep, W.R, W.B - yStep);
}

void IVPlotControl::DrawPlots(IGui& g)
{
  const IRECT& W = mWidgetRect;
  const float xStep = W.W() / static_cast<float>(mHorizontalDivisions);
  const float yStep = W.H() / static_cast<float>(mVerticalDivisions + 2);
  g.DrawGrid(GetColor(kShadow), W, xStep, yStep, &mBlend, 1.f);
  const IRECT area = PlotArea();
  const int n = NPoints();
  const float range = mMax - mMin;
  for (const Plot& plot : mPlots)
  {
    for (int j = 0; j < n; ++j)
    {
      // Samples x evenly over 0..1, including both ends: n=5 gives 0, 0.25, 0.5, 0.75 and 1.
      const double x = static_cast<double>(j) / static_cast<double>(n - 1);
      const double y = plot.func(x);
      // Maps mMin..mMax onto 0..1: with the defaults -1..1, y=0 becomes 0.5. Equal min and max
      // give all zeros. Values outside the range are not clamped here.
      mPoints[static_cast<size_t>(j)] = range != 0.f ? static_cast<float>((y - mMin) / range) : 0.f;
    }
    // mPoints is a shared scratch buffer that each plot overwrites.
    g.DrawDataPlot(plot.color, area, mPoints.data(), n, nullptr, &mBlend, mTrackBreadth, false);
  }
  if (mVectorStyle.drawFrame)
    g.DrawRect(GetColor(kFrame), W, &mBlend, mVectorStyle.frameThickness);
}

void IVPlotControl::Draw(IGui& g)
{
  DrawBackground(g, mRECT);
  DrawLabel(g);
  if (!mUseLayer)
  {
    DrawPlots(g);
    return;
  }
  // The layer is rebuilt only when missing or invalid; otherwise the cached image is drawn. The
  // functions are evaluated again only on a rebuild.
  if (!mLayer || !g.IsLayerValid(mLayer))
  {
    g.StartLayer(this, mRECT, false);
    DrawPlots(g);
    mLayer = g.EndLayer();
  }
  g.DrawLayer(mLayer, &mBlend);
}

} // namespace gui
} // namespace plugkit
