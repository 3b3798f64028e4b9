// Layers: starting, ending, pushing and validating offscreen layers, drawing
// them back, and the drop shadow made from a layer's alpha.

#include <cmath>

#include "graphics/controls/IControl.h"
#include "graphics/IGui.h"
#include "graphics/ShadowBlur.h"

namespace plugkit {
namespace gui {

// Snaps the rectangle outward to whole device pixels: left and top are floored and right and
// bottom ceiled at scale s, then divided back. At s = 2, L = 10.3 gives floor(20.6) = 20, so 10.0,
// and R = 20.2 gives ceil(40.4) = 41, so 20.5. The bitmap is sized from the width rounded up to
// whole units, so a 10.5 wide area gets ceil(11 * 2) = 22 pixels. The owner's current rectangle is
// stored so IsLayerValid can tell later whether the owner moved or resized.
void IGui::StartLayer(IControl* owner, const IRECT& r, bool cacheable)
{
  const float s = GetTotalScale();
  const float inv = static_cast<float>(1.0 / static_cast<double>(s));
  const IRECT aligned(std::floor(r.L * s) * inv, std::floor(r.T * s) * inv, std::ceil(r.R * s) * inv,
                      std::ceil(r.B * s) * inv);
  const int width = static_cast<int>(std::ceil(std::ceil(aligned.W()) * s));
  const int height = static_cast<int>(std::ceil(std::ceil(aligned.H()) * s));
  APIBitmap* bitmap = CreateAPIBitmap(width, height, mScreenScale, mDrawScale, cacheable);
  const IRECT ownerRect = owner ? owner->GetRECT() : IRECT();
  PushLayer(new ILayer(bitmap, aligned, owner, ownerRect));
}

// The caller owns the popped layer. On an empty stack the pointer is null.
ILayerPtr IGui::EndLayer() { return ILayerPtr(PopLayer()); }

void IGui::PushLayer(ILayer* layer)
{
  if (!layer)
    return;
  mLayers.push_back(layer);
  // Called after the push, so it sees the new top of mLayers. Drawing then starts from an identity
  // transform, clipped to the layer's bounds, with an empty path.
  UpdateLayer();
  mTransform = IMatrix();
  ApplyTransform();
  PathClipRegion(layer->Bounds());
  PathClear();
}

ILayer* IGui::PopLayer()
{
  // An empty stack still resets the transform, the clip and the path, and returns null.
  ILayer* layer = nullptr;
  if (!mLayers.empty())
  {
    layer = mLayers.back();
    mLayers.pop_back();
  }
  UpdateLayer();
  mTransform = IMatrix();
  ApplyTransform();
  PathClipRegion();
  PathClear();
  return layer;
}

void IGui::PushKeptLayer(ILayerPtr& layer)
{
  // release() moves ownership onto the stack, leaving the caller's pointer empty until EndLayer
  // hands the layer back.
  if (layer)
    PushLayer(layer.release());
}

bool IGui::IsLayerValid(ILayerPtr& layer)
{
  if (!layer || !layer->mBitmap)
    return false;
  // A changed owner rectangle is recorded and the layer invalidated, so the next check also fails
  // unless the layer is redrawn.
  if (layer->mControl)
  {
    const IRECT now = layer->mControl->GetRECT();
    if (!(now == layer->mControlRECT))
    {
      layer->mControlRECT = now;
      layer->Invalidate();
    }
  }
  // Even an unchanged layer is stale if the draw or screen scale changed since its bitmap was
  // made.
  return !layer->mInvalid && layer->mBitmap->GetDrawScale() == mDrawScale && layer->mBitmap->GetScale() == mScreenScale;
}

namespace {
// Wraps the layer's bitmap for drawing without taking it from the layer.
IBitmap LayerBitmap(const ILayerPtr& layer) { return IBitmap(layer->mBitmap.get(), 1, false, ""); }
} // namespace

void IGui::DrawLayer(const ILayerPtr& layer, const IBlend* pBlend)
{
  if (!layer || !layer->mBitmap)
    return;
  // Saving and resetting the transform places the layer at its own bounds, whatever transform is
  // current.
  PathTransformSave();
  PathTransformReset();
  DrawBitmap(LayerBitmap(layer), layer->Bounds(), 0, 0, pBlend);
  PathTransformRestore();
}

void IGui::DrawFittedLayer(const ILayerPtr& layer, const IRECT& bounds, const IBlend* pBlend)
{
  if (!layer || !layer->mBitmap)
    return;
  const IRECT& r = layer->Bounds();
  PathTransformSave();
  PathTransformTranslate(bounds.L, bounds.T);
  // Maps the layer's size onto bounds. A 100x50 layer fitted to a 200x50 bounds at (10, 20) scales
  // by (2, 1), so it covers x 10 to 210.
  PathTransformScale(bounds.W() / r.W(), bounds.H() / r.H());
  DrawBitmap(LayerBitmap(layer), IRECT(0.f, 0.f, r.W(), r.H()), 0, 0, pBlend);
  PathTransformRestore();
}

void IGui::DrawRotatedLayer(const ILayerPtr& layer, double angle)
{
  if (!layer || !layer->mBitmap)
    return;
  PathTransformSave();
  PathTransformReset();
  DrawRotatedBitmap(LayerBitmap(layer), layer->Bounds().MW(), layer->Bounds().MH(), angle, nullptr);
  PathTransformRestore();
}

void IGui::ApplyLayerDropShadow(ILayerPtr& layer, const IShadow& shadow)
{
  if (!layer || !layer->mBitmap)
    return;
  RawBitmapData pixels;
  GetLayerBitmapData(layer, pixels);
  if (pixels.GetSize() == 0)
    return;
  const APIBitmap& bitmap = *layer->mBitmap;
  const int width = bitmap.GetWidth();
  const int height = bitmap.GetHeight();
  // Four bytes per pixel are required before blurring.
  if (width <= 0 || height <= 0 || pixels.GetSize() < width * height * 4)
    return;
  // The blur size is converted to device pixels, so a size of 4 at draw scale 1 and screen scale 2
  // blurs over 8 pixels.
  const BlurKernel kernel = MakeBlurKernel(shadow.mBlurSize * bitmap.GetDrawScale() * bitmap.GetScale());
  BlurAlpha(pixels.Get(), width, height, GetAlphaChannelIndex(), BitmapRowsFlipped(), kernel);
  ApplyShadowMask(layer, pixels, shadow);
}

} // namespace gui
} // namespace plugkit
