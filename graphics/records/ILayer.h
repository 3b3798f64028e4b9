#pragma once

// Offscreen layers and the drop-shadow record.

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/records/IBitmap.h"
#include "graphics/records/IRECT.h"
#include "graphics/records/Palette.h"
#include "graphics/records/Patterns.h"

namespace plugkit {
namespace gui {

class IControl;

// An offscreen bitmap a control draws into once and then shows every frame
// until it becomes invalid.
struct ILayer
{
  std::unique_ptr<APIBitmap> mBitmap; // owned; deleted with the layer
  IControl* mControl = nullptr;       // the control that drew it, not owned
  IRECT mControlRECT;                 // the owner's draw rectangle when last compared
  IRECT mRECT;                        // area covered, editor units, whole pixels
  bool mInvalid = false;              // must be redrawn

  ILayer() = default;
  ILayer(APIBitmap* bitmap, const IRECT& layerRect, IControl* control, const IRECT& controlRect)
      : mBitmap(bitmap), mControl(control), mControlRECT(controlRect), mRECT(layerRect)
  {}

  ILayer(const ILayer&) = delete;
  ILayer& operator=(const ILayer&) = delete;

  void Invalidate() { mInvalid = true; }
  const APIBitmap* GetAPIBitmap() const { return mBitmap.get(); }
  const IRECT& Bounds() const { return mRECT; }
};

// Layers are kept between frames by their control through this pointer.
using ILayerPtr = std::unique_ptr<ILayer>;

// A drop shadow made from a layer's alpha channel.
struct IShadow
{
  IPattern mPattern = IPattern(COLOR_BLACK); // what the shadow is painted with
  float mBlurSize = 0.f;                     // blur radius, editor units
  float mXOffset = 0.f;
  float mYOffset = 0.f;
  float mOpacity = 1.f;        // 0..1
  bool mDrawForeground = true; // false: only the shadow remains

  IShadow() = default;
  // opacity is clamped to 0..1 (NaN gives 0).
  IShadow(const IPattern& pattern, float blurSize, float xOffset, float yOffset, float opacity,
          bool drawForeground = true)
      : mPattern(pattern),
        mBlurSize(blurSize),
        mXOffset(xOffset),
        mYOffset(yOffset),
        mOpacity(std::isnan(opacity) ? 0.f : std::min(std::max(opacity, 0.f), 1.f)),
        mDrawForeground(drawForeground)
  {}
};

} // namespace gui
} // namespace plugkit
