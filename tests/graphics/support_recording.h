#pragma once

// A drawing backend for tests that draws nothing and records everything: the
// path commands with the transform in force when each was added, every stroke
// and fill with its pattern, options, blend and the path it consumed, the
// transforms and clip regions handed to the backend, bitmap and text draws.
// The platform operations are inert.

#include <memory>
#include <string>
#include <vector>

#include "graphics/controls/IControl.h"
#include "graphics/IGui.h"
#include "plugkit/IGuiEditorDelegate.h"

namespace plugkit {
namespace gui {
namespace test {

// An editor delegate with a few parameters that remembers what the UI sent.
class RecordingDelegate : public IGuiEditorDelegate
{
public:
  explicit RecordingDelegate(int nParams = 4) : IGuiEditorDelegate(nParams) {}
  void BeginParamEditFromUI(int paramIdx) override { begun.push_back(paramIdx); }
  void EndParamEditFromUI(int paramIdx) override { ended.push_back(paramIdx); }
  void SetParamValueFromUI(int paramIdx, double value) override
  {
    sent.push_back({paramIdx, value});
    IEditorDelegate::SetParamValueFromUI(paramIdx, value);
  }

  struct Sent
  {
    int paramIdx;
    double value;
  };
  std::vector<int> begun;
  std::vector<int> ended;
  std::vector<Sent> sent;
};

// One path command as the backend received it.
struct PathOp
{
  enum Kind
  {
    kMoveTo,
    kLineTo,
    kArc,
    kClose,
    kWinding,
    kCubic,
    kQuad
  };
  Kind kind;
  std::vector<float> args; // as passed: MoveTo/LineTo x y; Arc cx cy r a1 a2 winding; ...
  IMatrix matrix;          // the transform in force when it was added

  // The point arguments (x, y) at index i mapped by the transform in force.
  void Mapped(int i, double& x, double& y) const
  {
    x = args[static_cast<size_t>(i)];
    y = args[static_cast<size_t>(i) + 1];
    matrix.TransformPoint(x, y);
  }
};

// One stroke or fill with the path it consumed.
struct PaintRec
{
  bool stroke = false;
  IPattern pattern;
  float thickness = 0.f;
  IStrokeOptions strokeOptions;
  IFillOptions fillOptions;
  bool hasBlend = false;
  IBlend blend;
  std::vector<PathOp> path;
};

struct BitmapRec
{
  const APIBitmap* api = nullptr;
  IRECT dest;
  int srcX = 0;
  int srcY = 0;
  IMatrix matrix;
  bool hasBlend = false;
  IBlend blend;
};

struct TextRec
{
  IText text;
  std::string str;
  IRECT bounds;
};

// A backend image that owns nothing.
class TestAPIBitmap : public APIBitmap
{
public:
  TestAPIBitmap(int width, int height, float scale, float drawScale = 1.f)
      : APIBitmap(1, width, height, scale, drawScale)
  {}
};

// A platform font with a tag for telling them apart.
class TestPlatformFont : public PlatformFont
{
public:
  explicit TestPlatformFont(std::string tag) : mTag(std::move(tag)) {}
  std::string mTag;
};

class RecordingGui : public IGui
{
public:
  explicit RecordingGui(IGuiEditorDelegate& delegate, int width = 800, int height = 400, int fps = 60,
                        float scale = 1.f)
      : IGui(delegate, width, height, fps, scale)
  {}

  // --- Recorded ------------------------------------------------------------
  std::vector<PathOp> path;                 // the current path
  std::vector<PaintRec> paints;             // every stroke and fill, in order
  std::vector<IMatrix> matrices;            // every PathTransformSetMatrix
  std::vector<IRECT> clips;                 // every SetClipRegion
  std::vector<BitmapRec> bitmaps;           // every DrawBitmap
  std::vector<TextRec> texts;               // every DoDrawText
  int clears = 0;                           // PathClear calls
  mutable int measures = 0;                 // DoMeasureText calls
  std::vector<std::string> fontsRegistered; // LoadAPIFont successes
  std::vector<std::string> fontsCached;     // CachePlatformFont calls
  std::vector<std::string> platformFontRequests;

  // --- Knobs -----------------------------------------------------------------
  void* drawContext = reinterpret_cast<void*>(0x1); // null: no context
  void* window = nullptr;
  bool acceptFonts = true; // what LoadAPIFont answers
  bool makeFonts = true;   // whether LoadPlatformFont makes one
  float charWidth = 7.f;   // DoMeasureText: width per character

  void ResetLog()
  {
    path.clear();
    paints.clear();
    matrices.clear();
    clips.clear();
    bitmaps.clear();
    texts.clear();
    clears = 0;
    measures = 0;
  }

  // Test access to protected state.
  void PushLayerForTest(ILayer* layer) { mLayers.push_back(layer); }
  void PopLayerForTest() { mLayers.pop_back(); }
  void SetSpecialControlsForTest(IControl* perf, IControl* resizer, IControl* textEntry, IControl* popup)
  {
    mPerfDisplay.reset(perf);
    mCornerResizer.reset(resizer);
    mTextEntryControl.reset(textEntry);
    mPopupControl.reset(popup);
  }
  void AddBubbleForTest(IControl* bubble) { mBubbleControls.Add(bubble); }
  // The controls a text entry and a popup menu are open for.
  void SetInTextEntryForTest(IControl* c) { mInTextEntry = c; }
  void SetInPopupMenuForTest(IControl* c) { mInPopupMenu = c; }
  IControl* InTextEntry() const { return mInTextEntry; }
  IControl* InPopupMenu() const { return mInPopupMenu; }
  const IMatrix& CurrentBackendMatrix() const { return mBackendMatrix; }
  double& PrevTimestampForTest() { return mPrevTimestamp; }

  // --- Backend -----------------------------------------------------------------
  void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY, const IBlend* pBlend) override;
  IColor GetPixelColor(int, int) override { return IColor(); }
  void* GetDrawContext() override { return drawContext; }
  const char* GetBackendName() const override { return "Recording"; }
  bool IsBitmapExtensionSupported(const char*) override { return true; }
  void GetLayerBitmapData(const ILayerPtr&, RawBitmapData&) override {}
  void ApplyShadowMask(ILayerPtr&, RawBitmapData&, const IShadow&) override {}

  void PathClear() override;
  void PathClose() override;
  void PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding) override;
  void PathMoveTo(float x, float y) override;
  void PathLineTo(float x, float y) override;
  void PathSetWinding(bool clockwise) override;
  void PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2) override;
  void PathQuadraticBezierTo(float cx, float cy, float x2, float y2) override;
  void PathTransformSetMatrix(const IMatrix& m) override;
  void SetClipRegion(const IRECT& r) override { clips.push_back(r); }

  // --- Platform (inert) ----------------------------------------------------------
  void GetMouseLocation(float& x, float& y) const override
  {
    x = mCursorX;
    y = mCursorY;
  }
  void HideMouseCursor(bool hide, bool lock) override
  {
    mCursorHidden = hide;
    mCursorLock = hide && lock;
    ++hideCalls;
  }
  void MoveMouseCursor(float x, float y) override
  {
    mCursorX = x;
    mCursorY = y;
  }
  void ForceEndTextEntry() override {}
  void* OpenWindow(void* parent) override
  {
    window = parent;
    return window;
  }
  void CloseWindow() override { window = nullptr; }
  void* GetWindow() override { return window; }
  bool GetTextFromClipboard(StringBuf& str) override
  {
    str.Set("");
    return false;
  }
  bool SetTextInClipboard(const char*) override { return false; }
  void UpdateTooltips() override {}
  EMsgBoxResult ShowMessageBox(const char*, const char*, EMsgBoxType, IMsgBoxCompletionHandlerFunc) override
  {
    return kNoResult;
  }
  void PromptForFile(StringBuf&, StringBuf&, EFileAction, const char*, IFileDialogCompletionHandlerFunc) override {}
  void PromptForDirectory(StringBuf&, IFileDialogCompletionHandlerFunc) override {}
  bool PromptForColor(IColor&, const char*, IColorPickerHandlerFunc) override { return false; }
  bool OpenURL(const char*, const char*, const char*, const char*) override { return false; }
  PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style) override;
  PlatformFontPtr LoadPlatformFont(const char* fontID, void* pData, int dataSize) override;
  PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fileNameOrResID) override;
  void CachePlatformFont(const char* fontID, const PlatformFont& font) override;
  void CreatePlatformTextEntry(int, const IText&, const IRECT&, int, const char*) override {}
  IPopupMenu* CreatePlatformPopupMenu(IPopupMenu&, const IRECT&, bool& isAsync) override
  {
    isAsync = false;
    return nullptr;
  }
  APIBitmap* LoadAPIBitmap(const char*, const void*, int, int) override { return nullptr; }
  APIBitmap* LoadAPIBitmap(const char*, int, EResourceSource, const char*) override { return nullptr; }
  APIBitmap* CreateAPIBitmap(int width, int height, float scale, double drawScale, bool) override
  {
    return new TestAPIBitmap(width, height, scale, static_cast<float>(drawScale));
  }
  bool LoadAPIFont(const char* fontID, const PlatformFont& font) override;
  int GetAlphaChannelIndex() const override { return 3; }
  bool BitmapRowsFlipped() const override { return false; }
  float DoMeasureText(const IText& text, const char* str, IRECT& bounds) const override;
  void DoDrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend) override;

  int hideCalls = 0;

protected:
  void DoPathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                    const IBlend* pBlend) override;
  void DoPathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* pBlend) override;

private:
  void AddOp(PathOp::Kind kind, std::vector<float> args);
  // Logs one stroke or fill with the path it consumed; the path empties unless preserved.
  void RecordPaint(PaintRec rec, const IPattern& pattern, const IBlend* pBlend, bool preserve);

  IMatrix mBackendMatrix;
};

// A control that only counts what happens to it.
class TestControl : public IControl
{
public:
  explicit TestControl(const IRECT& r = IRECT(0.f, 0.f, 10.f, 10.f), int paramIdx = -1) : IControl(r, paramIdx) {}
  TestControl(const IRECT& r, std::initializer_list<int> params) : IControl(r, params) {}
  ~TestControl() override
  {
    if (deleted)
      *deleted += 1;
  }
  void Draw(IGui&) override { ++draws; }
  void OnInit() override { hooks += "I"; }
  void OnBoundsChanged() override { hooks += "B"; }
  void OnScaleChanged() override { hooks += "S"; }
  void OnAddedToGraphics() override { hooks += "A"; }

  int draws = 0;
  std::string hooks;
  int* deleted = nullptr;
};

} // namespace test
} // namespace gui
} // namespace plugkit
