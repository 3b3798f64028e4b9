#pragma once

// The multi-value and display controls of the vector family: a base for
// values shown as parallel tracks (optionally in steps), a range slider whose
// handles keep their order, an XY pad, and a plot of functions over a grid.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/controls/IVectorBase.h"
#include "graphics/records/ILayer.h"

namespace plugkit {
namespace gui {

class IVTrackControlBase : public IControl, public IVectorBase
{
public:
  IVTrackControlBase(const IRECT& bounds, const char* label, const IVStyle& style, std::initializer_list<int> params,
                     int nSteps = 0, EDirection direction = kVertical,
                     std::initializer_list<const char*> trackNames = {});

  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnBoundsChanged() override;
  // The first value whose non-zero track contains the point, -1 for none.
  int ValueIndexAt(float x, float y) const override;

  virtual void DrawTrack(IGui& g, const IRECT& r, int chIdx);
  virtual void DrawTrackBackground(IGui& g, const IRECT& r, int chIdx);
  virtual void DrawTrackLabel(IGui& g, const IRECT& r, int chIdx);
  virtual void DrawTrackFill(IGui& g, const IRECT& r, int chIdx, bool aboveBaseline);
  virtual void DrawTrackMarker(IGui& g, const IRECT& r, int chIdx, bool aboveBaseline);
  virtual void LayoutTracks(const IRECT& r);
  virtual void LayoutSteps(const IRECT& r, int nSteps);
  void DrawBackground(IGui& g, const IRECT& r) override;
  void DrawWidget(IGui& g) override;

  const IRECT& GetTrackRect(int i) const { return mTrackRects[static_cast<size_t>(i)]; }
  int NStepRects() const { return static_cast<int>(mStepRects.size()); }
  const IRECT& GetStepRect(int i) const { return mStepRects[static_cast<size_t>(i)]; }
  int GetMouseOverTrack() const { return mMouseOverTrack; }

  EDirection mDirection;
  std::vector<IRECT> mTrackRects;
  std::vector<IRECT> mStepRects;
  std::vector<std::string> mTrackLabels;
  int mNumSteps;
  float mTrackPadding = 0.f;
  float mMarkerSize = 1.f;
  int mHighlightedTrack = -1;
  int mMouseOverTrack = -1;
  double mBaseline = 0.0;
  bool mDrawTrackFrame = true;
  bool mZeroStepFilled = true;
};

class IVRangeSliderControl : public IVTrackControlBase
{
public:
  IVRangeSliderControl(const IRECT& bounds, std::initializer_list<int> params = {-1, -1}, const char* label = "",
                       const IVStyle& style = DEFAULT_STYLE, EDirection direction = kVertical, bool onlyHandle = false,
                       float handleSize = 8.f, float trackSize = 2.f);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(IGui& g) override;
  void DrawTrack(IGui& g, const IRECT& r, int chIdx) override;
  void LayoutTracks(const IRECT& r) override;
  void DrawWidget(IGui& g) override;

  IRECT HandleRect(int i) const;
  int GetActiveHandle() const { return mActiveHandle; }

protected:
  int mActiveHandle = -1;
  float mHandleSize;
  bool mMouseIsDown = false;
};

class IVXYPadControl : public IControl, public IVectorBase
{
public:
  IVXYPadControl(const IRECT& bounds, std::initializer_list<int> params = {-1, -1}, const char* label = "",
                 const IVStyle& style = DEFAULT_STYLE, float handleRadius = 10.f, bool trackClipsHandle = true,
                 bool drawCrosshair = true);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnBoundsChanged() override;
  void Draw(IGui& g) override;
  virtual void DrawHandle(IGui& g, const IRECT& trackBounds, const IRECT& handleBounds);
  virtual void DrawCrosshair(IGui& g);
  void DrawWidget(IGui& g) override;

protected:
  float mHandleRadius;
  bool mMouseIsDown = false;
  bool mTrackClipsHandle;
  bool mDrawCrosshair;
};

class IVPlotControl : public IControl, public IVectorBase
{
public:
  struct Plot
  {
    IColor color;
    std::function<double(double)> func;
  };

  // Plots without a function, and every plot when fewer than two points are
  // asked for, are refused: such a curve has nothing to draw or no spacing.
  IVPlotControl(const IRECT& bounds, const std::vector<Plot>& plots, int numPoints, const char* label = "",
                const IVStyle& style = DEFAULT_STYLE, float min = -1.f, float max = 1.f, bool useLayer = false);

  void OnBoundsChanged() override;
  void Draw(IGui& g) override;
  // False (nothing added) for an empty function or a control of fewer than two points.
  bool AddPlot(const IColor& color, const std::function<double(double)>& func);

  int NPlots() const { return static_cast<int>(mPlots.size()); }
  int NPoints() const { return static_cast<int>(mPoints.size()); }
  // The area the curves span: the widget less one y step above and below.
  IRECT PlotArea() const;

protected:
  void DrawPlots(IGui& g);

  ILayerPtr mLayer;
  std::vector<Plot> mPlots;
  float mMin;
  float mMax;
  bool mUseLayer;
  int mHorizontalDivisions = 10;
  int mVerticalDivisions = 10;
  std::vector<float> mPoints;
};

} // namespace gui
} // namespace plugkit
