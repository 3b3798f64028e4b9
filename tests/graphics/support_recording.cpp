/*
 * Each path call appends a PathOp stamped with the backend matrix in force at that moment. A
 * stroke or fill copies the whole current path into a PaintRec and then empties it, unless the
 * options ask to preserve it. Font loads log a request string and, when makeFonts is set, return a
 * tagged TestPlatformFont. Caching and registering log "id=tag" pairs. Text is measured at
 * charWidth per character and drawing only logs it.
 */
#include "support_recording.h"

#include <cstring>

namespace plugkit {
namespace gui {
namespace test {

void RecordingGui::AddOp(PathOp::Kind kind, std::vector<float> args)
{
  // The matrix is copied into the op, so a later PathTransformSetMatrix leaves earlier ops as they
  // were.
  path.push_back(PathOp{kind, std::move(args), mBackendMatrix});
}

void RecordingGui::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY, const IBlend* pBlend)
{
  BitmapRec rec;
  rec.api = bitmap.GetAPIBitmap();
  rec.dest = dest;
  rec.srcX = srcX;
  rec.srcY = srcY;
  rec.matrix = mBackendMatrix;
  // hasBlend tells a null blend apart from a default one.
  rec.hasBlend = pBlend != nullptr;
  if (pBlend)
    rec.blend = *pBlend;
  bitmaps.push_back(rec);
}

void RecordingGui::PathClear()
{
  // Paints already logged keep their own copies of the path.
  ++clears;
  path.clear();
}

void RecordingGui::PathClose() { AddOp(PathOp::kClose, {}); }

void RecordingGui::PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding)
{
  // The winding is stored as a float in the sixth argument.
  AddOp(PathOp::kArc, {cx, cy, r, a1, a2, static_cast<float>(winding)});
}

void RecordingGui::PathMoveTo(float x, float y) { AddOp(PathOp::kMoveTo, {x, y}); }

void RecordingGui::PathLineTo(float x, float y) { AddOp(PathOp::kLineTo, {x, y}); }

// Clockwise is stored as 1, anything else as 0.
void RecordingGui::PathSetWinding(bool clockwise) { AddOp(PathOp::kWinding, {clockwise ? 1.f : 0.f}); }

void RecordingGui::PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2)
{
  AddOp(PathOp::kCubic, {c1x, c1y, c2x, c2y, x2, y2});
}

void RecordingGui::PathQuadraticBezierTo(float cx, float cy, float x2, float y2)
{
  AddOp(PathOp::kQuad, {cx, cy, x2, y2});
}

void RecordingGui::PathTransformSetMatrix(const IMatrix& m)
{
  // Sets the matrix stamped on later ops and logs every call, repeats included.
  mBackendMatrix = m;
  matrices.push_back(m);
}

void RecordingGui::RecordPaint(PaintRec rec, const IPattern& pattern, const IBlend* pBlend, bool preserve)
{
  rec.pattern = pattern;
  rec.hasBlend = pBlend != nullptr;
  if (pBlend)
    rec.blend = *pBlend;
  // A copy, so clearing the path below leaves the record intact.
  rec.path = path;
  paints.push_back(rec);
  if (!preserve)
    path.clear();
}

void RecordingGui::DoPathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                                const IBlend* pBlend)
{
  PaintRec rec;
  rec.stroke = true;
  rec.thickness = thickness;
  rec.strokeOptions = options;
  // Whether the path survives comes from the stroke options' mPreserve.
  RecordPaint(rec, pattern, pBlend, options.mPreserve);
}

void RecordingGui::DoPathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* pBlend)
{
  PaintRec rec;
  rec.stroke = false;
  rec.fillOptions = options;
  RecordPaint(rec, pattern, pBlend, options.mPreserve);
}

PlatformFontPtr RecordingGui::LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style)
{
  // For example "family:id:Roboto:0", where the last field is the style's integer value.
  platformFontRequests.push_back(std::string("family:") + fontID + ":" + fontName + ":" + std::to_string(style));
  // With makeFonts false it returns null, as a platform that fails to load.
  return makeFonts ? PlatformFontPtr(new TestPlatformFont(fontName)) : nullptr;
}

PlatformFontPtr RecordingGui::LoadPlatformFont(const char* fontID, void* pData, int dataSize)
{
  (void)pData;
  // The data itself is ignored; only its size is logged.
  platformFontRequests.push_back(std::string("memory:") + fontID + ":" + std::to_string(dataSize));
  return makeFonts ? PlatformFontPtr(new TestPlatformFont("memory")) : nullptr;
}

PlatformFontPtr RecordingGui::LoadPlatformFont(const char* fontID, const char* fileNameOrResID)
{
  platformFontRequests.push_back(std::string("file:") + fontID + ":" + fileNameOrResID);
  return makeFonts ? PlatformFontPtr(new TestPlatformFont(fileNameOrResID)) : nullptr;
}

void RecordingGui::CachePlatformFont(const char* fontID, const PlatformFont& font)
{
  // Casts to TestPlatformFont, so every font passed in must come from this class's
  // LoadPlatformFont.
  fontsCached.push_back(std::string(fontID) + "=" + static_cast<const TestPlatformFont&>(font).mTag);
}

bool RecordingGui::LoadAPIFont(const char* fontID, const PlatformFont& font)
{
  // With acceptFonts false it refuses and logs nothing.
  if (!acceptFonts)
    return false;
  fontsRegistered.push_back(std::string(fontID) + "=" + static_cast<const TestPlatformFont&>(font).mTag);
  return true;
}

float RecordingGui::DoMeasureText(const IText& text, const char* str, IRECT& bounds) const
{
  // measures is mutable so this const method can count.
  ++measures;
  // "abc" at charWidth 7 measures 21 wide; the bounds keep their left-top corner and become
  // text.mSize high.
  const float w = charWidth * static_cast<float>(std::strlen(str));
  bounds = IRECT(bounds.L, bounds.T, bounds.L + w, bounds.T + text.mSize);
  return w;
}

void RecordingGui::DoDrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend)
{
  (void)pBlend;
  // The blend is ignored; only text, string and bounds are kept.
  texts.push_back(TextRec{text, str, bounds});
}

} // namespace test
} // namespace gui
} // namespace plugkit
