// The NanoVG backend's part of layers and shadows (reading a layer's pixels, compositing a
// blurred shadow behind it) and its own bitmap loader by name, which keeps the images in this
// editor's store.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "graphics/nanovg/IGuiNanoVG.h"
#include "graphics/nanovg/gl/NanoVG.h"
#include "plugkit/Resources.h"

namespace plugkit {
namespace gui {

void IGuiNanoVG::GetLayerBitmapData(const ILayerPtr& layer, RawBitmapData& data)
{
  const Bitmap* bitmap = layer ? dynamic_cast<const Bitmap*>(layer->GetAPIBitmap()) : nullptr;
  // A layer whose framebuffer could not be made has no pixels to read.
  if (!mVG || !bitmap || !bitmap->GetFBO())
  {
    data.Resize(0);
    return;
  }
  const int width = bitmap->GetWidth();
  const int height = bitmap->GetHeight();
  const int size = width * height * 4;
  data.Resize(size);
  if (size <= 0 || data.GetSize() != size)
    return;
  PushLayer(layer.get());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data.Get());
  PopLayer();
}

void IGuiNanoVG::ApplyShadowMask(ILayerPtr& layer, RawBitmapData& mask, const IShadow& shadow)
{
  const Bitmap* layerBitmap = layer ? dynamic_cast<const Bitmap*>(layer->GetAPIBitmap()) : nullptr;
  if (!mVG || !layerBitmap || !layerBitmap->GetFBO())
    return;
  const int width = layerBitmap->GetWidth();
  const int height = layerBitmap->GetHeight();
  const float scale = layerBitmap->GetScale();
  const float drawScale = layerBitmap->GetDrawScale();
  if (mask.GetSize() < width * height * 4)
    return;
  const IRECT bounds = layer->Bounds();

  if (!shadow.mDrawForeground)
  {
    // Empty the layer: a fill whose factors are zero for source and destination. (The fill is
    // made here because a fill through PathFill would put source over back first.)
    PushLayer(layer.get());
    nvgBeginPath(mVG);
    nvgRect(mVG, bounds.L, bounds.T, bounds.W(), bounds.H());
    nvgFillColor(mVG, nvgRGBAf(0.f, 0.f, 0.f, 0.f));
    nvgGlobalCompositeBlendFunc(mVG, NVG_ZERO, NVG_ZERO);
    nvgFill(mVG);
    nvgGlobalCompositeOperation(mVG, NVG_SOURCE_OVER);
    nvgBeginPath(mVG);
    PopLayer();
  }

  // The blurred alpha (rows top-down) as an image, and a layer for the shadow.
  std::unique_ptr<APIBitmap> maskImage(new Bitmap(this, mVG, width, height, mask.Get(), scale, drawScale));
  const IBitmap maskBitmap(maskImage.get(), 1, false, "");
  ILayer shadowLayer(CreateAPIBitmap(width, height, scale, drawScale, false), bounds, nullptr, IRECT());
  const IBitmap shadowBitmap(shadowLayer.mBitmap.get(), 1, false, "");

  PathTransformSave();
  PushLayer(layer.get());
  PushLayer(&shadowLayer);
  DrawBitmap(maskBitmap, bounds, 0, 0, nullptr);
  // The pattern takes the mask's alpha; shifted back so that it lines up once the shadow moves.
  PathRect(bounds);
  PathTransformTranslate(-shadow.mXOffset, -shadow.mYOffset);
  const IBlend sourceIn(kBlendSourceIn, 1.f);
  PathFill(shadow.mPattern, IFillOptions(kFillWinding, false), &sourceIn);
  PopLayer();
  const IBlend destOver(kBlendDestOver, std::min(std::max(shadow.mOpacity, 0.f), 1.f));
  DrawBitmap(shadowBitmap,
             IRECT(bounds.L + shadow.mXOffset, bounds.T + shadow.mYOffset, bounds.R + shadow.mXOffset,
                   bounds.B + shadow.mYOffset),
             0, 0, &destOver);
  PopLayer();
  PathTransformRestore();
}

IBitmap IGuiNanoVG::LoadBitmap(const char* fileNameOrResID, int nStates, bool framesAreHorizontal, int targetScale)
{
  if (!fileNameOrResID || !fileNameOrResID[0])
    return IBitmap();
  if (targetScale == 0)
    targetScale = static_cast<int>(std::ceil(mScreenScale));

  ScopedLock lock(mBitmapCache.GetMutex());
  APIBitmap* api = mBitmapCache.Find(fileNameOrResID, targetScale);
  if (!api)
  {
    const char* dot = std::strrchr(fileNameOrResID, '.');
    const char* ext = dot ? dot + 1 : fileNameOrResID;
    if (!IsBitmapExtensionSupported(ext))
      return IBitmap();
    StringBuf location;
    int sourceScale = 0;
    const EResourceSource found = SearchScaledResource(fileNameOrResID, ext, location, targetScale, sourceScale);
    if (found == plugkit::kNotFound)
      return IBitmap();
    // Found at another scale and loaded before: the stored one, not one more copy per call.
    if (APIBitmap* stored = mBitmapCache.Find(fileNameOrResID, sourceScale))
      return IBitmap(stored, nStates, framesAreHorizontal, fileNameOrResID);
    std::unique_ptr<APIBitmap> loaded(LoadAPIBitmap(location.Get(), sourceScale, found, ext));
    // An image that cannot be decoded is an invalid bitmap, and nothing is kept of it.
    if (!loaded || loaded->GetBitmap() <= 0)
      return IBitmap();
    api = loaded.release();
    mBitmapCache.Add(api, fileNameOrResID, sourceScale);
  }
  return IBitmap(api, nStates, framesAreHorizontal, fileNameOrResID);
}

} // namespace gui
} // namespace plugkit
