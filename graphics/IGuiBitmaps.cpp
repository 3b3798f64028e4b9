// Bitmap helpers built on the backend's DrawBitmap: fitted, rotated, one frame
// of a strip, and text drawn from a strip of glyphs.

#include <cmath>
#include <cstring>

#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

namespace {
inline bool PositiveFinite(float v) { return v > 0.f && std::isfinite(v); }

// Source offset of frame f (1-based, already clamped) in a strip.
void FrameOffset(const IBitmap& bitmap, int f, int& srcX, int& srcY)
{
  srcX = 0;
  srcY = 0;
  const int n = bitmap.N();
  if (n > 1 && f > 1)
  {
    // Product first, in 64 bits so that large strips cannot overflow.
    if (bitmap.GetFramesAreHorizontal())
      srcX = static_cast<int>(static_cast<long long>(bitmap.W()) * (f - 1) / n);
    else
      srcY = static_cast<int>(static_cast<long long>(bitmap.H()) * (f - 1) / n);
  }
}
} // namespace

bool IGui::BitmapIsDrawable(const IBitmap& bitmap)
{
  const APIBitmap* api = bitmap.GetAPIBitmap();
  return api && api->GetWidth() > 0 && api->GetHeight() > 0 && PositiveFinite(api->GetScale()) &&
      PositiveFinite(api->GetDrawScale()) && bitmap.W() > 0 && bitmap.H() > 0;
}

void IGui::DrawFittedBitmap(const IBitmap& bitmap, const IRECT& bounds, const IBlend* pBlend)
{
  if (!BitmapIsDrawable(bitmap))
    return;
  const float sx = bounds.W() / static_cast<float>(bitmap.W());
  const float sy = bounds.H() / static_cast<float>(bitmap.H());
  // A rectangle without width or height (or not a number) would make a
  // singular transform.
  if (sx == 0.f || sy == 0.f || !std::isfinite(sx) || !std::isfinite(sy))
    return;
  PathTransformSave();
  PathTransformTranslate(bounds.L, bounds.T);
  PathTransformScale(sx, sy);
  DrawBitmap(bitmap, IRECT(0.f, 0.f, static_cast<float>(bitmap.W()), static_cast<float>(bitmap.H())), 0, 0, pBlend);
  PathTransformRestore();
}

void IGui::DrawRotatedBitmap(const IBitmap& bitmap, float destCentreX, float destCentreY, double angle,
                             const IBlend* pBlend)
{
  if (!BitmapIsDrawable(bitmap))
    return;
  const float drawScale = bitmap.GetAPIBitmap()->GetDrawScale();
  const float w = static_cast<float>(bitmap.W()) / drawScale;
  const float h = static_cast<float>(bitmap.H()) / drawScale;
  PathTransformSave();
  PathTransformTranslate(destCentreX, destCentreY);
  PathTransformRotate(static_cast<float>(angle));
  DrawBitmap(bitmap, IRECT(-w / 2.f, -h / 2.f, w / 2.f, h / 2.f), 0, 0, pBlend);
  PathTransformRestore();
}

void IGui::DrawBitmapFrame(const IBitmap& bitmap, const IRECT& bounds, int frame, const IBlend* pBlend)
{
  if (!BitmapIsDrawable(bitmap))
    return;
  int f = frame < 1 ? 1 : frame;
  if (f > bitmap.N())
    f = bitmap.N();
  int srcX = 0;
  int srcY = 0;
  FrameOffset(bitmap, f, srcX, srcY);
  DrawBitmap(bitmap, bounds, srcX, srcY, pBlend);
}

void IGui::DrawBitmapFontText(const IBitmap& bitmap, const IRECT& bounds, const IText& text, const IBlend* pBlend,
                              const char* str, bool vCentre, bool multiline, int charWidth, int charHeight,
                              int charOffset)
{
  if (!str || !str[0])
    return;
  // A glyph needs a width, and the strip a backend image.
  if (charWidth <= 0 || !BitmapIsDrawable(bitmap))
    return;

  const int len = static_cast<int>(std::strlen(str));
  const float width = bounds.R - bounds.L;
  const float textWidth = static_cast<float>(len) * static_cast<float>(charWidth);

  const float baseY = vCentre ? bounds.T + ((bounds.B - bounds.T) - static_cast<float>(charHeight)) * 0.5f : bounds.T;
  float baseX = 0.f;
  switch (text.mAlign)
  {
    case kAlignNear: baseX = bounds.L; break;
    case kAlignCenter: baseX = bounds.L + (width - textWidth) * 0.5f; break;
    case kAlignFar: baseX = bounds.R - textWidth; break;
    default: baseX = 0.f; break;
  }

  // Characters per line, computed in double and limited so that no
  // conversion can overflow; a line cannot hold more than the whole string.
  auto wholeChars = [len](double v) {
    if (!(v > 0.0))
      return 0;
    return v >= static_cast<double>(len) ? len : static_cast<int>(v);
  };
  int nLines = 1;
  int charsPerLine = 0;
  if (multiline && textWidth > width)
  {
    charsPerLine = wholeChars(static_cast<double>(width) / charWidth);
    if (charsPerLine > 0)
      nLines = len / charsPerLine + 1; // as many lines as the string can fill
  }
  else if (multiline)
  {
    charsPerLine = len;
  }
  else
  {
    charsPerLine = wholeChars(static_cast<double>(width) / charWidth);
  }
  if (charsPerLine <= 0)
    return;

  const int nFrames = bitmap.N();
  int pos = 0;
  for (int line = 0; line < nLines && pos < len; ++line)
  {
    const float y = baseY + static_cast<float>(line) * static_cast<float>(charHeight);
    for (int col = 0; col < charsPerLine && pos < len; ++col)
    {
      const signed char ch = static_cast<signed char>(str[pos++]);
      int frame = ch >= 32 ? ch - 31 : 1;
      if (frame > nFrames)
        frame = nFrames;
      int srcX = 0;
      int srcY = 0;
      FrameOffset(bitmap, frame, srcX, srcY);
      const float x = baseX + static_cast<float>(col) * static_cast<float>(charWidth + charOffset);
      DrawBitmap(bitmap, IRECT(x, y, x + static_cast<float>(charWidth), y + static_cast<float>(charHeight)), srcX, srcY,
                 pBlend);
    }
  }
}

} // namespace gui
} // namespace plugkit
