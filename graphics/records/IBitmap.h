#pragma once

// Bitmap handles: APIBitmap is the drawing backend's image (device pixels),
// IBitmap the value handle controls pass around (logical units, frames).

#include "plugkit/StringBuf.h"

namespace plugkit {
namespace gui {

// The backend's handle of one image. Each backend derives from it; deleting
// it through this base frees the backend's image.
class APIBitmap
{
public:
  APIBitmap() = default;
  // handle: the backend's image id; width, height in pixels; scale: the screen
  // scale the pixels were made for; drawScale: the draw scale in force when a
  // layer image was made (1.0 for loaded images).
  APIBitmap(int handle, int width, int height, float scale, float drawScale = 1.f)
      : mBitmap(handle), mWidth(width), mHeight(height), mScale(scale), mDrawScale(drawScale)
  {}
  virtual ~APIBitmap() = default;

  APIBitmap(const APIBitmap&) = delete;
  APIBitmap& operator=(const APIBitmap&) = delete;

  void SetBitmap(int handle, int width, int height, float scale, float drawScale = 1.f)
  {
    mBitmap = handle;
    mWidth = width;
    mHeight = height;
    mScale = scale;
    mDrawScale = drawScale;
  }

  int GetBitmap() const { return mBitmap; }
  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  float GetScale() const { return mScale; }
  float GetDrawScale() const { return mDrawScale; }

private:
  int mBitmap = 0;
  int mWidth = 0;
  int mHeight = 0;
  float mScale = 0.f;
  float mDrawScale = 1.f;
};

// A value handle on a loaded bitmap: a strip of nFrames equal frames laid
// side by side (horizontal) or stacked. The APIBitmap is not owned; the
// resource name is a copy. Width and height are the pixel size divided by the
// APIBitmap's scale, truncated towards zero.
class IBitmap
{
public:
  // The invalid bitmap: no APIBitmap, every size 0, empty name.
  IBitmap() = default;

  // A null api gives the invalid bitmap. nFrames below 1 counts as 1 for a
  // valid bitmap. A scale that is not a positive number counts as 1, so the
  // logical size can never come from a division by zero.
  IBitmap(APIBitmap* api, int nFrames, bool framesAreHorizontal, const char* name = nullptr);

  APIBitmap* GetAPIBitmap() const { return mAPIBitmap; }
  int W() const { return mW; }
  int H() const { return mH; }
  int N() const { return mN; }
  bool GetFramesAreHorizontal() const { return mFramesAreHorizontal; }
  // Width (height) of one frame: the width divided by the frame count for a
  // horizontal strip (stacked strip), else the whole width (height).
  int FW() const { return (mFramesAreHorizontal && mN > 0) ? mW / mN : mW; }
  int FH() const { return (!mFramesAreHorizontal && mN > 0) ? mH / mN : mH; }
  float GetScale() const { return mAPIBitmap ? mAPIBitmap->GetScale() : 0.f; }
  float GetDrawScale() const { return mAPIBitmap ? mAPIBitmap->GetDrawScale() : 1.f; }
  const char* GetResourceName() const { return mResourceName.Get(); }
  bool IsValid() const { return mAPIBitmap != nullptr; }

private:
  APIBitmap* mAPIBitmap = nullptr;
  int mW = 0;
  int mH = 0;
  int mN = 0;
  bool mFramesAreHorizontal = false;
  StringBuf mResourceName;
};

} // namespace gui
} // namespace plugkit
