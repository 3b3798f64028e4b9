#pragma once

// IGui: the platform-independent graphics context of one open editor.
//
// It holds the editor's size and scales, owns the controls, draws through one
// current path and one current transform, and declares the operations that a
// drawing backend (paths, bitmaps, text, layers) and a platform layer
// (window, cursor, dialogs, fonts, clipboard) supply. Everything runs on the
// user-interface thread.
//
// The order of the virtual operations below is the order of the class's
// table; backends and platform layers override them with `override`.
//
// Notes for backends:
// - PathStroke and PathFill are non-virtual gates: a pattern that cannot be
//   painted (no stops, or a gradient whose transform has no inverse) draws
//   nothing; the path is then cleared unless the options ask to preserve it.
//   Backends implement DoPathStroke and DoPathFill, which only ever see
//   drawable patterns.
// - A backend's own BeginFrame must do nothing (and begin no frame) while it
//   has no drawing context (GetDrawContext() is null); HasDrawContext() says
//   so for the frame loop.
// - Backends that replace DrawDottedLine, DrawDottedRect or DrawBitmap keep
//   the same guards as this layer: a dash length that is not a positive
//   number draws nothing, and so does an invalid bitmap or one whose scale or
//   draw scale is not a positive number (BitmapIsDrawable()).

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "graphics/records/GuiEnums.h"
#include "graphics/records/IBitmap.h"
#include "graphics/records/IColor.h"
#include "graphics/records/IInput.h"
#include "graphics/records/ILayer.h"
#include "graphics/records/IMatrix.h"
#include "graphics/IPopupMenu.h"
#include "graphics/records/IRECT.h"
#include "graphics/records/IRECTList.h"
#include "graphics/records/ISVG.h"
#include "graphics/records/IText.h"
#include "graphics/records/Patterns.h"
#include "graphics/PlatformFont.h"
#include "graphics/StaticCache.h"
#include "plugkit/HeapBuf.h"
#include "plugkit/IEditorView.h"
#include "plugkit/IGuiEditorDelegate.h"
#include "plugkit/PtrArray.h"
#include "plugkit/StringBuf.h"

#include "graphics/UndefWindowsMacros.h"

// A paint of the SVG parser's record (graphics/svg/SVGImage.h).
struct NSVGpaint;

namespace plugkit {
namespace gui {

class IControl;
struct IGestureInfo;
struct IVStyle;
class IBubbleControl;
class ICornerResizerControl;

// What a corner-resizer drag changes.
enum EUIResizerMode : int32_t
{
  kScale = 0, // the draw scale
  kSize = 1   // the size in logical pixels
};

// Message box kinds and answers (the Windows numbering).
enum EMsgBoxType : int
{
  kMB_OK = 0,
  kMB_OKCANCEL = 1,
  kMB_ABORTRETRYIGNORE = 2,
  kMB_YESNOCANCEL = 3,
  kMB_YESNO = 4,
  kMB_RETRYCANCEL = 5
};

enum EMsgBoxResult : int
{
  kNoResult = 0,
  kOK = 1,
  kCANCEL = 2,
  kABORT = 3,
  kRETRY = 4,
  kIGNORE = 5,
  kYES = 6,
  kNO = 7
};

// What a file chooser is for.
enum EFileAction : int
{
  kFileOpen = 0,
  kFileSave = 1
};

// Byte buffers (resources, layer pixels) grow in steps of 4096 bytes.
using RawBitmapData = TypedBuf<uint8_t>;

using IKeyHandlerFunc = std::function<bool(const IKeyPress& key, bool isUp)>;
using IDisplayTickFunc = std::function<void()>;
// Called with 1 when the system appearance turns dark, 0 when light.
using IAppearanceChangedFunc = std::function<void(int dark)>;
using IGestureFunc = std::function<void(IControl*, const IGestureInfo&)>;
// Receives the messages of the computer-keyboard MIDI keyboard; may be empty.
using IMidiKeyFunc = std::function<void(const IMidiMsg& msg)>;
using IMsgBoxCompletionHandlerFunc = std::function<void(EMsgBoxResult result)>;
using IFileDialogCompletionHandlerFunc = std::function<void(const StringBuf& fileName, const StringBuf& path)>;
using IColorPickerHandlerFunc = std::function<void(const IColor& color)>;

// Where the line through p1 and p2 crosses the line through p3 and p4, as the
// parameter along the second line (0 at p3, 1 at p4). Points are (x, y)
// pairs. Parallel lines (|denominator| < 1e-8) give NaN.
float IntersectLines(const float* p1, const float* p2, const float* p3, const float* p4);

class IGui : public IEditorView
{
public:
  // delegate: the editor delegate that owns this object; width, height: the
  // editor size in logical pixels; fps: the frame rate the platform draws at;
  // scale: the initial draw scale. Sizes must be positive and the scale
  // positive and finite: anything else would be undefined pixel arithmetic
  // (or a GL error every frame), so it throws std::invalid_argument.
  IGui(IGuiEditorDelegate& delegate, int width, int height, int fps = 60, float scale = 1.f);

  IGui(const IGui&) = delete;
  IGui& operator=(const IGui&) = delete;

  // ===========================================================================
  // Virtual operations, in table order.
  // ===========================================================================

  // Every attached control with a value bound to paramIdx takes the host's highlight.
  void SetParamHighlight(int paramIdx, bool highlighted, int colour) override;
  void EndOpenEdits() override;

  // Frame timing for the frame-rate display. Backends call it at the start of
  // their own frame preparation.
  virtual void BeginFrame();
  // The platform's drawing context exists and is current (pContext: the
  // platform's handle, may be null) / is about to go away.
  virtual void OnViewInitialized(void* pContext);
  virtual void OnViewDestroyed();
  virtual void EndFrame();

  // SVG documents: fitted (uniformly scaled, centred) into bounds, or fitted
  // into a width by height box centred on a point and turned by angle degrees.
  virtual void DrawSVG(const ISVG& svg, const IRECT& bounds, const IBlend* pBlend = nullptr);
  virtual void DrawRotatedSVG(const ISVG& svg, float destCentreX, float destCentreY, float width, float height,
                              double angle, const IBlend* pBlend = nullptr);

  // The bitmap unscaled with its point (srcX, srcY) on dest's top-left corner,
  // clipped to dest.
  virtual void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY,
                          const IBlend* pBlend = nullptr) = 0;
  // The whole bitmap stretched to bounds.
  virtual void DrawFittedBitmap(const IBitmap& bitmap, const IRECT& bounds, const IBlend* pBlend = nullptr);
  // The bitmap centred on the point, turned by angle degrees clockwise.
  virtual void DrawRotatedBitmap(const IBitmap& bitmap, float destCentreX, float destCentreY, double angle,
                                 const IBlend* pBlend = nullptr);

  virtual void DrawPoint(const IColor& color, float x, float y, const IBlend* pBlend = nullptr);
  virtual void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* pBlend = nullptr,
                        float thickness = 1.f, const IStrokeOptions& options = IStrokeOptions());
  // Dashed segment; a dash length that is not a positive number draws nothing.
  virtual void DrawDottedLine(const IColor& color, float x1, float y1, float x2, float y2,
                              const IBlend* pBlend = nullptr, float thickness = 1.f, float dashLen = 2.f);
  virtual void DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                            const IBlend* pBlend = nullptr, float thickness = 1.f,
                            const IStrokeOptions& options = IStrokeOptions());
  virtual void DrawRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr, float thickness = 1.f,
                        const IStrokeOptions& options = IStrokeOptions());
  virtual void DrawRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBL, float cRBR,
                             const IBlend* pBlend = nullptr, float thickness = 1.f,
                             const IStrokeOptions& options = IStrokeOptions());
  virtual void DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius = 5.f,
                             const IBlend* pBlend = nullptr, float thickness = 1.f,
                             const IStrokeOptions& options = IStrokeOptions());
  // Clockwise arc; angles in degrees, 0 at twelve o'clock.
  virtual void DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2,
                       const IBlend* pBlend = nullptr, float thickness = 1.f,
                       const IStrokeOptions& options = IStrokeOptions());
  virtual void DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend = nullptr,
                          float thickness = 1.f, const IStrokeOptions& options = IStrokeOptions());
  // Centred on (x, y), horizontal radius r1, vertical radius r2, turned by angle.
  virtual void DrawEllipse(const IColor& color, float x, float y, float r1, float r2, float angle = 0.f,
                           const IBlend* pBlend = nullptr, float thickness = 1.f,
                           const IStrokeOptions& options = IStrokeOptions());
  virtual void DrawEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr,
                           float thickness = 1.f, const IStrokeOptions& options = IStrokeOptions());
  virtual void DrawConvexPolygon(const IColor& color, float* x, float* y, int nPoints, const IBlend* pBlend = nullptr,
                                 float thickness = 1.f, const IStrokeOptions& options = IStrokeOptions());
  virtual void DrawDottedRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr,
                              float thickness = 1.f, float dashLen = 2.f);

  virtual void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                            const IBlend* pBlend = nullptr);
  virtual void FillRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr);
  virtual void FillRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBL, float cRBR,
                             const IBlend* pBlend = nullptr);
  virtual void FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius = 5.f,
                             const IBlend* pBlend = nullptr);
  virtual void FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend = nullptr);
  virtual void FillEllipse(const IColor& color, float x, float y, float r1, float r2, float angle = 0.f,
                           const IBlend* pBlend = nullptr);
  virtual void FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr);
  // Pie slice from the centre.
  virtual void FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2,
                       const IBlend* pBlend = nullptr);
  virtual void FillConvexPolygon(const IColor& color, float* x, float* y, int nPoints, const IBlend* pBlend = nullptr);

  // 0 for a null or empty string (bounds untouched); otherwise bounds becomes
  // the rectangle the text occupies and the result is its width.
  virtual float MeasureText(const IText& text, const char* str, IRECT& bounds) const;

  // A pixel's colour as the backend sees it; nothing in this system asks.
  virtual IColor GetPixelColor(int x, int y) = 0;
  // The backend's drawing context (the NanoVG context), null before the view
  // is initialised and after it is destroyed.
  virtual void* GetDrawContext() = 0;
  virtual const char* GetBackendName() const = 0;

  // Bitmap cache hooks (resource loading).
  virtual IBitmap ScaleBitmap(const IBitmap& inBitmap, const char* cacheName, int targetScale);
  virtual void RetainBitmap(const IBitmap& bitmap, const char* cacheName);
  virtual void ReleaseBitmap(const IBitmap& bitmap);
  virtual bool IsBitmapExtensionSupported(const char* ext) = 0;

  // Soft shadow; the backend draws it.
  virtual void DrawBoxShadow(const IRECT& bounds, const IRECT& outerBounds, float xyDrop = 5.f, float roundness = 0.f,
                             float blur = 10.f, const IBlend* pBlend = nullptr);
  // Inner grid lines every xStep and yStep units.
  virtual void DrawGrid(const IColor& color, const IRECT& bounds, float gridSizeH, float gridSizeV,
                        const IBlend* pBlend = nullptr, float thickness = 1.f);
  // Curve through normalised points (normXPoints may be null: evenly spaced).
  virtual void DrawDataPlot(const IColor& color, const IRECT& bounds, const float* normYPoints, int nPoints,
                            const float* normXPoints = nullptr, const IBlend* pBlend = nullptr, float thickness = 1.f,
                            bool fill = false);

  // Registers a font under fontID (the name IText uses).
  virtual bool LoadFont(const char* fontID, void* pData, int dataSize);
  virtual bool LoadFont(const char* fontID, const char* fileNameOrResID);

  // Layer pixels (RGBA) and shadow compositing; the backend supplies them.
  virtual void GetLayerBitmapData(const ILayerPtr& layer, RawBitmapData& data) = 0;
  virtual void ApplyShadowMask(ILayerPtr& layer, RawBitmapData& mask, const IShadow& shadow) = 0;
  // Makes the top layer, or the window when there is none, the drawing target.
  virtual void UpdateLayer();

  // --- The path interface -------------------------------------------------
  virtual void PathClear() = 0;
  virtual void PathClose() = 0;
  // Arc of the circle from a1 to a2 (degrees, 0 at twelve o'clock) in the
  // given winding; joined by a line from the current point when the path
  // already holds commands.
  virtual void PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding = kWindingCW) = 0;
  virtual void PathMoveTo(float x, float y) = 0;
  virtual void PathLineTo(float x, float y) = 0;
  // Marks the current sub-path clockwise (a hole) or counter-clockwise.
  virtual void PathSetWinding(bool clockwise);
  virtual void PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2) = 0;
  // Added as the cubic with control points p0 + 2/3 (c - p0), p2 + 2/3 (c - p2).
  virtual void PathQuadraticBezierTo(float cx, float cy, float x2, float y2) = 0;

protected:
  // Reached only through PathStroke / PathFill with a drawable pattern (1..16
  // stops and, for gradients, an invertible transform). Each consumes the
  // path unless the options say preserve.
  virtual void DoPathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                            const IBlend* pBlend) = 0;
  virtual void DoPathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* pBlend) = 0;

public:
  // Makes the matrix the backend's transform for the points and patterns that
  // follow (after the backend's own draw-scale and layer offset).
  virtual void PathTransformSetMatrix(const IMatrix& m) = 0;
  // Called after each control is drawn.
  virtual void CompleteControlRegion(const IRECT& clip);
  // Limits drawing to the rectangle, given in the coordinates of the
  // transform in force.
  virtual void SetClipRegion(const IRECT& r) = 0;

  // --- Platform -------------------------------------------------------------
  virtual void AttachPlatformView(const IRECT& r, void* pView);
  virtual void RemovePlatformView(void* pView);
  void GetMouseLocation(float& x, float& y) const override = 0;
  virtual void HideMouseCursor(bool hide = true, bool lock = true) = 0;
  virtual void MoveMouseCursor(float x, float y) = 0;
  // Stores the cursor shape code and returns the one it replaces.
  virtual ECursor SetMouseCursor(ECursor cursorType = kCursorArrow);
  virtual void ForceEndTextEntry() = 0;
  // The platform layer makes its window, sets the screen scale
  // (SetScreenScale), lays the editor out (the delegate's LayoutUI) and calls
  // the delegate's OnEditorOpened last; closing removes all controls.
  void* OpenWindow(void* pParentWnd) override = 0;
  void CloseWindow() override = 0;
  virtual void* GetWindow() = 0;
  virtual bool WindowIsOpen();
  virtual bool GetTextFromClipboard(StringBuf& str) = 0;
  virtual bool SetTextInClipboard(const char* str) = 0;
  virtual void UpdateTooltips() = 0;
  virtual EMsgBoxResult ShowMessageBox(const char* str, const char* caption, EMsgBoxType type,
                                       IMsgBoxCompletionHandlerFunc completionHandler = nullptr) = 0;
  virtual void PromptForFile(StringBuf& fileName, StringBuf& path, EFileAction action = kFileOpen, const char* ext = "",
                             IFileDialogCompletionHandlerFunc completionHandler = nullptr) = 0;
  virtual void PromptForDirectory(StringBuf& dir, IFileDialogCompletionHandlerFunc completionHandler = nullptr) = 0;
  // func hears the chosen colour (some platforms: every change), but never once the editor has
  // closed: it may hold the editor's controls (a colour swatch holds itself).
  virtual bool PromptForColor(IColor& color, const char* str = "", IColorPickerHandlerFunc func = nullptr) = 0;
  virtual bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
                       const char* errMsgOnFailure = nullptr) = 0;
  virtual const char* GetPlatformName() const;
  virtual bool RevealPathInFileManager(const char* path, bool select = false);
  virtual void SetWinModuleHandle(void* pInstance);
  virtual void* GetWinModuleHandle();
  // New platform fonts, owned by the caller, or null when none can be made.
  virtual PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style) = 0;
  virtual PlatformFontPtr LoadPlatformFont(const char* fontID, void* pData, int dataSize) = 0;
  virtual PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fileNameOrResID) = 0;
  virtual void CachePlatformFont(const char* fontID, const PlatformFont& font) = 0;
  virtual const char* GetBundleIdentifier() const;
  // Make the platform's GL context current around work outside a frame, and
  // bring back what was current before; true when the platform switched.
  virtual bool ActivateGLContext();
  virtual bool DeactivateGLContext();
  virtual void CreatePlatformTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length,
                                       const char* str) = 0;
  virtual IPopupMenu* CreatePlatformPopupMenu(IPopupMenu& menu, const IRECT& bounds, bool& isAsync) = 0;

  ~IGui() override;

  virtual bool PlatformSupportsMultiTouch() const;
  virtual float GetPlatformWindowScale() const;
  virtual void PlatformResize(bool parentHasResized);
  virtual void ResizeDrawTarget();
  virtual bool IsPlatformDarkMode() const;

  // --- Resources --------------------------------------------------------------
  virtual IBitmap LoadBitmap(const char* name, const void* pData, int dataSize, int nStates = 1,
                             bool framesAreHorizontal = false, int targetScale = 0);
  virtual IBitmap LoadBitmap(const char* fileNameOrResID, int nStates = 1, bool framesAreHorizontal = false,
                             int targetScale = 0);
  // The same bitmap loaded again by its resource name, frame count and frame
  // direction for the screen scale rounded up (invalid when that fails).
  IBitmap GetScaledBitmap(const IBitmap& source);
  virtual ISVG LoadSVG(const char* name, const void* pData, int dataSize, const char* units = "px", float dpi = 72.f);
  virtual ISVG LoadSVG(const char* fileNameOrResID, const char* units = "px", float dpi = 72.f);
  // The bytes of a file or embedded resource; empty when not found.
  virtual RawBitmapData LoadResource(const char* fileNameOrResID, const char* resType);
  virtual void RegisterGestureType(int type);

  virtual APIBitmap* LoadAPIBitmap(const char* name, const void* pData, int dataSize, int scale) = 0;
  virtual APIBitmap* LoadAPIBitmap(const char* fileNameOrResID, int scale, EResourceSource location,
                                   const char* ext) = 0;
  virtual APIBitmap* CreateAPIBitmap(int width, int height, float scale, double drawScale, bool cacheable = false) = 0;
  virtual bool LoadAPIFont(const char* fontID, const PlatformFont& font) = 0;
  virtual int GetAlphaChannelIndex() const = 0;
  virtual bool BitmapRowsFlipped() const = 0;
  virtual float DoMeasureText(const IText& text, const char* str, IRECT& bounds) const = 0;
  virtual void DoDrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend = nullptr) = 0;

  // Draw scale times screen scale.
  virtual float GetTotalScale() const { return mDrawScale * mScreenScale; }

  // The frame loop is about to draw the controls over area (editor units, aligned to device
  // pixels), inside BeginFrame ... EndFrame. A backend may confine its rendering to the area, so
  // that a frame costs what its dirty area covers. Nothing in the base.
  virtual void BeginDrawArea(const IRECT& area);

  // ===========================================================================
  // Non-virtual operations.
  // ===========================================================================

  // --- The editor delegate's view of this object ----------------------------------
  IGui* AsGui() override { return this; }
  int EditorWidth() const override { return mWidth; }
  int EditorHeight() const override { return mHeight; }
  float EditorDrawScale() const override { return mDrawScale; }
  void DeliverControlValue(int ctrlTag, double normalizedValue) override;
  void DeliverControlMsg(int ctrlTag, int msgTag, int dataSize, const void* data) override;
  void DeliverMidiMsg(const IMidiMsg& msg) override;
  void DeliverParamValue(int paramIdx, double normalizedValue) override;

  // --- Resize and screen scale ---------------------------------------------------
  // Clamps the size to the delegate's limits and the scale to the object's
  // scale range; an unchanged result, or a scale that is not a number, does
  // nothing. Otherwise the platform window, the controls and the draw target
  // follow, and the layout runs again when asked to.
  void Resize(int width, int height, float scale, bool needsPlatformResize = true) override;
  // One step of a corner-resizer drag at (x, y).
  void OnDragResize(float x, float y);
  // Ends a corner-resizer drag (the mouse-up).
  void EndDragResize();
  // Stores the display's scale and resizes window, controls and draw target.
  void SetScreenScale(float scale) override;
  void SetRelayoutOnResize(bool relayout) { mLayoutOnResize = relayout; }
  void SetResizingInProcess(bool on) { mResizingInProcess = on; }
  void SetResizerMode(EUIResizerMode mode) { mResizerMode = mode; }
  // By index in the control list; an index outside it does nothing.
  void SetControlBounds(int idx, const IRECT& bounds);
  void SetControlPosition(int idx, float x, float y);
  void SetControlSize(int idx, float width, float height);

  // --- Frame loop -----------------------------------------------------------------
  // Runs the display tick and the animations, then appends the rectangle
  // (grown by 0.75) of every dirty control; true when there is any. False too
  // when the tick or an animation's end action closed the editor: the caller
  // then touches nothing of it.
  bool IsDirty(IRECTList& rects);
  // Draws the controls over the rectangles (aligned to device pixels and
  // merged, or their union) between BeginFrame and EndFrame; nothing for an
  // empty list.
  void DrawDirtyRects(IRECTList& rects);
  // Every control that meets the area, clipped to it.
  void Draw(const IRECT& area, float scale);
  void DrawControl(IControl* control, const IRECT& area, float scale);
  void SetDrawDirtyUnion(bool drawUnion);

  // --- Input dispatch ---------------------------------------------------------------
  // The control that takes a pointer at (x, y); with capture the pointer
  // holds it until released. See the dispatch rules in IGuiInput.cpp.
  IControl* GetMouseControl(float x, float y, bool capture, bool mouseOver = false, uint64_t touchID = 0);
  int GetControlIndexAt(float x, float y, bool mouseOver = false);
  int RecordClickedParam(float x, float y);
  int TakeLastClickedParam();
  void ReleaseMouseCapture();
  // True while some pointer holds the control.
  bool IsCaptured(const IControl* control) const;
  int NCaptured() const { return static_cast<int>(mCapturedMap.size()); }
  void OnMouseDown(const std::vector<IMouseInfo>& points);
  void OnMouseUp(const std::vector<IMouseInfo>& points);
  void OnMouseDrag(const std::vector<IMouseInfo>& points);
  void OnTouchCancelled(const std::vector<IMouseInfo>& points);
  bool OnMouseDblClick(float x, float y, const IMouseMod& mod);
  bool OnMouseOver(float x, float y, const IMouseMod& mod);
  void OnMouseOut();
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta);
  bool OnKeyDown(float x, float y, const IKeyPress& key) override;
  bool OnKeyUp(float x, float y, const IKeyPress& key) override;
  void OnDrop(const char* path, float x, float y);
  void OnGestureRecognized(const IGestureInfo& info);
  bool RespondsToGesture(float x, float y);
  void AddGestureRegion(const IRECT& bounds, int type, IGestureFunc func);
  void ClearGestureRegions();
  // Installs the computer-keyboard MIDI keyboard as the key handler.
  void SetQwertyMidiKeyHandlerFunc(IMidiKeyFunc func = nullptr);
  float GetMouseDownX() const { return mMouseDownX; }
  float GetMouseDownY() const { return mMouseDownY; }

  // --- Value prompts, menus, text entry and bubbles (IGuiPrompts.cpp) -------------
  // The right-button menu of a control: cleared, filled by the control and
  // shown when it has items.
  void ShowControlContextMenu(IControl* control, float x, float y);
  void ShowControlContextMenu(int controlIdx, float x, float y);
  // A menu of display texts (enumerations, booleans with texts) or a text
  // entry holding the formatted value for the parameter of value valIdx.
  void PromptControlValue(IControl& control, const IRECT& bounds, int valIdx);
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx = 0);
  void CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str, int valIdx = 0);
  // The finished menu (null: nothing chosen) goes to the control that asked.
  void SetControlValueAfterPopupMenu(IPopupMenu* menu);
  // The committed text goes to the control that asked.
  void SetControlValueAfterTextEdit(const char* str);
  // A cancelled text entry: the asking control is forgotten without a value.
  void CancelTextEntry() { mInTextEntry = nullptr; }
  // Shows str in a bubble beside (horizontal) or above (vertical) the point
  // for the caller. Nothing without an attached bubble.
  void ShowBubbleControl(IControl* caller, float x, float y, const char* str, EDirection dir = kHorizontal,
                         IRECT minimumContentBounds = IRECT());
  IControl* GetInTextEntry() const { return mInTextEntry; }
  IControl* GetInPopupMenu() const { return mInPopupMenu; }
  // Expires when this object is deleted. The host may close the editor from a message a modal
  // menu or dialog dispatches: whoever runs one holds a copy across it and touches nothing of
  // the editor (nor its controls) once it has expired.
  std::weak_ptr<const bool> AliveToken() const { return mAlive; }
  int GetTextEntryValIdx() const { return mTextEntryValIdx; }
  int GetPopupMenuValIdx() const { return mPopupMenuValIdx; }
  bool IsContextMenu() const { return mIsContextMenu; }

  // --- Special controls and backgrounds (IGuiSpecialControls.cpp) -------------------
  // Inserted at index 0 of the control list, over the whole editor.
  // A one-frame bitmap loaded by name at the screen scale, drawn at (0, 0).
  void AttachBackground(const char* fileName);
  void AttachSVGBackground(const char* fileName);
  void AttachSVGBackground(const ISVG& svg);
  void AttachPanelBackground(const IPattern& pattern);
  // Takes ownership; a second resizer is deleted on arrival.
  void AttachCornerResizer(ICornerResizerControl* control, EUIResizerMode mode = kScale, bool layoutOnResize = false);
  void AttachCornerResizer(EUIResizerMode mode = kScale, bool layoutOnResize = false,
                           const IColor& color = IColor(255, 70, 70, 70),
                           const IColor& mouseOverColor = IColor(255, 0, 0, 0),
                           const IColor& dragColor = IColor(255, 0, 0, 0), float size = 20.f);
  void AttachBubbleControl(const IText& text);
  void AttachBubbleControl(IBubbleControl* bubble);
  // Creates (10, 10, 210, 60) "Frame Time" or deletes the frame-rate display.
  void ShowFPSDisplay(bool enable);
  // Every ordinary vector control takes the style.
  void StyleAllVectorControls(const IVStyle& style);
  // Gestures begun with the host and not yet ended, by parameter.
  int NOpenGestures(int paramIdx) const;
  // The host's context menu for the parameter, extended by the control's own
  // items, where the editor delegate's format hands parameter menus to the host;
  // false leaves the right click to the editor's own context menu.
  bool OpenHostParamMenu(IControl* control, int paramIdx, float x, float y);

  // --- State ------------------------------------------------------------------
  IGuiEditorDelegate* GetDelegate() { return &mDelegate; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // The window in device pixels: the editor size times the draw scale,
  // truncated, then times the screen scale, truncated again. The platform's
  // window and the backend's main framebuffer both follow this rule, so they
  // always agree (801 units at draw scale 1.25 and screen scale 2: 2002).
  int WindowWidth() const { return ScaledPixels(mWidth); }
  int WindowHeight() const { return ScaledPixels(mHeight); }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  float GetMinScale() const { return mMinScale; }
  float GetMaxScale() const { return mMaxScale; }
  IRECT GetBounds() const { return IRECT(0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)); }
  ECursor GetMouseCursor() const { return static_cast<ECursor>(mCursorType); }
  const char* GetResourceSubPath() const { return mResourceSubPath.Get(); }
  void* GetPlatformContext() const { return mPlatformContext; }
  void SetPlatformContext(void* pContext) { mPlatformContext = pContext; }
  // True while the backend has a drawing context to draw into; no frame
  // begins without one.
  bool HasDrawContext() { return GetDrawContext() != nullptr; }

  void EnableMouseOver(bool enable) { mEnableMouseOver = enable; }
  bool MouseOverIsEnabled() const { return mEnableMouseOver; }
  bool TooltipsEnabled() const { return mEnableTooltips; }
  bool MultiTouchEnabled() const { return mEnableMultiTouch; }
  void EnableMultiTouch(bool enable) { mEnableMultiTouch = enable; }
  bool GetDrawDirtyUnion() const { return mDrawDirtyUnion; }
  EUIResizerMode GetResizerMode() const { return mResizerMode; }
  bool GetResizingInProcess() const { return mResizingInProcess; }
  bool GetLayoutOnResize() const { return mLayoutOnResize; }

  void SetKeyHandlerFunc(IKeyHandlerFunc func) { mKeyHandlerFunc = std::move(func); }
  void SetDisplayTickFunc(IDisplayTickFunc func) { mDisplayTickFunc = std::move(func); }
  // The function the platform layer's appearance notifications reach.
  void SetAppearanceChangedFunc(IAppearanceChangedFunc func) { mAppearanceChangedFunc = std::move(func); }
  // Calls the appearance function, when set, with 1 for dark and 0 for light.
  void NotifyAppearance(bool dark);

  const std::vector<int>& GetRegisteredGestures() const { return mRegisteredGestures; }

  // --- Controls -----------------------------------------------------------------
  // Attaches and owns control. A tag of 0 or more must be free: a taken tag
  // returns null and the control stays the caller's.
  IControl* AttachControl(IControl* control, int ctrlTag = -1, const char* group = "");
  int NControls() const { return mControls.GetSize(); }
  IControl* GetControl(int idx) const { return mControls.Get(idx); }
  IControl* GetControlWithTag(int ctrlTag) const;
  // Every ordinary control in index order.
  void ForStandardControls(const std::function<void(IControl*)>& func);
  // Ordinary controls, then the special controls that exist (frame-rate
  // display, corner resizer, text entry, popup menu), then the bubbles.
  void ForAllControls(const std::function<void(IControl*)>& func);
  // The same walk, stopped (and false returned) at the first control for which func returns
  // false: nothing of this object is touched after that call.
  bool ForAllControlsWhile(const std::function<bool(IControl*)>& func);
  // Ordinary controls with at least one value bound to paramIdx.
  void ForMatchingControls(int paramIdx, const std::function<void(IControl*)>& func);
  void SetAllControlsDirty();
  void SetAllControlsClean();
  // Controls whose group name is non-empty and equal to group.
  void ForControlsInGroup(const char* group, const std::function<void(IControl*)>& func);
  void HideControl(int paramIdx, bool hide);
  void DisableControl(int paramIdx, bool disable);
  void BroadcastIdle();
  // Every other control of the caller's parameter receives the caller's value.
  void UpdatePeers(IControl* caller, int valIdx);
  // Removes and deletes one ordinary control, dropping every reference to it;
  // a control or index that is not in the list, or an unknown tag, does nothing.
  void RemoveControl(IControl* control);
  void RemoveControl(int idx);
  void RemoveControlWithTag(int ctrlTag);
  // Every ordinary control from index fromIdx on.
  void RemoveControls(int fromIdx);
  // Deletes every control (ordinary, special and bubbles) and forgets them.
  void RemoveAllControls();
  // The in-window popup menu (no parameter, an empty collapsed rectangle,
  // bounds as the expanded one); nothing when one exists.
  void AttachPopupMenuControl(const IText& text = IText(), const IRECT& bounds = IRECT());
  // The in-window text entry; nothing when one exists.
  void AttachTextEntryControl();
  void RemovePopupMenuControl();
  void RemoveTextEntryControl();
  void EnableTooltips(bool enable);
  // Each control whose value 0 is bound gets the parameter's name as tooltip.
  void AssignParamNameToolTips();

  // The special controls (null while not attached) and the bubbles.
  IControl* GetCornerResizer() const { return mCornerResizer.get(); }
  IControl* GetPopupMenuControl() const { return mPopupControl.get(); }
  IControl* GetPerfDisplay() const { return mPerfDisplay.get(); }
  IControl* GetTextEntryControl() const { return mTextEntryControl.get(); }
  int NBubbleControls() const { return mBubbleControls.GetSize(); }
  IControl* GetBubbleControl(int i) const { return mBubbleControls.Get(i); }
  IPopupMenu& GetPromptMenu() { return mPromptPopupMenu; }
  IControl* GetMouseOverControl() const { return mMouseOver; }
  int GetMouseOverIdx() const { return mMouseOverIdx; }

  // --- Drawing helpers ------------------------------------------------------
  // Strokes (fills) the current path. Draws nothing for a pattern that cannot
  // be painted; the path is then still consumed unless the options say
  // preserve.
  void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options = IStrokeOptions(),
                  const IBlend* pBlend = nullptr);
  void PathFill(const IPattern& pattern, const IFillOptions& options = IFillOptions(), const IBlend* pBlend = nullptr);

  // One frame (1-based, clamped to the strip) unscaled at bounds.
  void DrawBitmapFrame(const IBitmap& bitmap, const IRECT& bounds, int frame = 1, const IBlend* pBlend = nullptr);
  // Text from a strip of glyph frames whose frame 1 is the space character.
  void DrawBitmapFontText(const IBitmap& bitmap, const IRECT& bounds, const IText& text, const IBlend* pBlend,
                          const char* str, bool vCentre = true, bool multiline = false, int charWidth = 6,
                          int charHeight = 12, int charOffset = 0);
  // Segment on the ray at angle (degrees) between radii rMin and rMax.
  void DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax,
                      const IBlend* pBlend = nullptr, float thickness = 1.f,
                      const IStrokeOptions& options = IStrokeOptions());
  // Full-width line at normalised height y (0 bottom, 1 top) of bounds.
  void DrawHorizontalLine(const IColor& color, const IRECT& bounds, float y, const IBlend* pBlend = nullptr,
                          float thickness = 1.f);
  // Full-height line at normalised position x of bounds, snapped to whole units.
  void DrawVerticalLine(const IColor& color, const IRECT& bounds, float x, const IBlend* pBlend = nullptr,
                        float thickness = 1.f);
  void DrawHorizontalLine(const IColor& color, float yi, float xLo, float xHi, const IBlend* pBlend = nullptr,
                          float thickness = 1.f);
  void DrawVerticalLine(const IColor& color, float xi, float yLo, float yHi, const IBlend* pBlend = nullptr,
                        float thickness = 1.f);
  // Text laid out in bounds, or relative to a point; nothing for null or "".
  void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend = nullptr);
  void DrawText(const IText& text, const char* str, float x, float y, const IBlend* pBlend = nullptr);

#if defined(_WIN32)
  // Reached where <windows.h>, included after this header, renamed the calls.
  void DrawTextW(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend = nullptr)
  {
    DrawText(text, str, bounds, pBlend);
  }
  void DrawTextW(const IText& text, const char* str, float x, float y, const IBlend* pBlend = nullptr)
  {
    DrawText(text, str, x, y, pBlend);
  }
  void DrawTextA(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend = nullptr)
  {
    DrawText(text, str, bounds, pBlend);
  }
  void DrawTextA(const IText& text, const char* str, float x, float y, const IBlend* pBlend = nullptr)
  {
    DrawText(text, str, x, y, pBlend);
  }
  IBitmap LoadBitmapW(const char* name, const void* pData, int dataSize, int nStates = 1,
                      bool framesAreHorizontal = false, int targetScale = 0)
  {
    return LoadBitmap(name, pData, dataSize, nStates, framesAreHorizontal, targetScale);
  }
  IBitmap LoadBitmapW(const char* fileNameOrResID, int nStates = 1, bool framesAreHorizontal = false,
                      int targetScale = 0)
  {
    return LoadBitmap(fileNameOrResID, nStates, framesAreHorizontal, targetScale);
  }
  IBitmap LoadBitmapA(const char* name, const void* pData, int dataSize, int nStates = 1,
                      bool framesAreHorizontal = false, int targetScale = 0)
  {
    return LoadBitmap(name, pData, dataSize, nStates, framesAreHorizontal, targetScale);
  }
  IBitmap LoadBitmapA(const char* fileNameOrResID, int nStates = 1, bool framesAreHorizontal = false,
                      int targetScale = 0)
  {
    return LoadBitmap(fileNameOrResID, nStates, framesAreHorizontal, targetScale);
  }
#endif

  // Where a rotated text's unrotated rectangle must move (tx, ty) so that
  // its rotated bounding box sits in bounds as the alignment asks; rect
  // becomes that bounding box. Nothing for angle 0.
  void CalculateTextRotation(const IText& text, const IRECT& bounds, IRECT& rect, double& tx, double& ty) const;
  // rect (the unrotated layout) becomes the rotated text's bounding box.
  void MeasureRotatedText(const IText& text, IRECT& bounds, IRECT& rect) const;

  // True when a bitmap can be drawn: it has a backend image with a positive
  // size, and positive finite scale and draw scale.
  static bool BitmapIsDrawable(const IBitmap& bitmap);

  // --- Paths ----------------------------------------------------------------
  void PathRect(const IRECT& bounds);
  void PathRoundRect(const IRECT& bounds, float ctl, float ctr, float cbl, float cbr);
  void PathRoundRect(const IRECT& bounds, float cornerRadius = 5.f);
  void PathCircle(float cx, float cy, float r);
  void PathEllipse(float x, float y, float r1, float r2, float angle = 0.f);
  void PathEllipse(const IRECT& bounds);
  void PathConvexPolygon(float* x, float* y, int nPoints);
  void PathTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
  void PathRadialLine(float cx, float cy, float angle, float rMin, float rMax);
  // Clips to r within the drawing area (the top layer's rectangle, else the
  // clip of the control being drawn); an empty r clips to the drawing area.
  void PathClipRegion(const IRECT r = IRECT());

  // --- Transforms -------------------------------------------------------------
  void PathTransformSave();
  void PathTransformRestore();
  void PathTransformReset(bool clearStates = false);
  void PathTransformTranslate(float x, float y);
  void PathTransformScale(float x, float y);
  void PathTransformScale(float scale);
  void PathTransformRotate(float angle);
  void PathTransformSkew(float xAngle, float yAngle);
  void PathTransformMatrix(const IMatrix& matrix);
  const IMatrix& GetTransform() const { return mTransform; }
  int NTransformStates() const { return static_cast<int>(mTransformStates.size()); }

  // --- Layers -------------------------------------------------------------------
  // A new layer over r (aligned to whole device pixels) becomes the drawing
  // target; cacheable: the backend may keep its bitmap.
  void StartLayer(IControl* owner, const IRECT& r, bool cacheable = false);
  // Pops the top layer and hands it over (null for an empty stack).
  ILayerPtr EndLayer();
  // The layer becomes the drawing target (identity transform, clipped to it,
  // empty path); it stays owned by whoever owns it.
  void PushLayer(ILayer* layer);
  // The previous target comes back; null for an empty stack.
  ILayer* PopLayer();
  // Takes a kept layer out of its pointer and pushes it; EndLayer hands it back.
  void PushKeptLayer(ILayerPtr& layer);
  // False once the owner moved or resized, or the scales changed.
  bool IsLayerValid(ILayerPtr& layer);
  void DrawLayer(const ILayerPtr& layer, const IBlend* pBlend = nullptr);
  void DrawFittedLayer(const ILayerPtr& layer, const IRECT& bounds, const IBlend* pBlend = nullptr);
  void DrawRotatedLayer(const ILayerPtr& layer, double angle);
  // Blurs the layer's alpha and has the backend composite the shadow.
  void ApplyLayerDropShadow(ILayerPtr& layer, const IShadow& shadow);

  const IRECT& GetClipRECT() const { return mClipRECT; }
  void SetClipRECT(const IRECT& r) { mClipRECT = r; }
  int NLayers() const { return static_cast<int>(mLayers.size()); }

  // --- Fonts ------------------------------------------------------------------
  bool LoadFont(const char* fontID, const char* fontName, ETextStyle style);

  // --- Resources ----------------------------------------------------------------
  // The best scale variant of a bitmap name that the resource locator finds:
  // scales are tried in the order targetScale, 3 (unless it is the target),
  // then downwards to 1 (the target skipped); a scale s other than 1 looks for
  // the name with "@<s>x" before its extension (knob.png: knob@2x.png).
  // Returns the locator's answer (file or embedded resource) with location
  // holding its location text and sourceScale the scale found; kNotFound with
  // sourceScale 0 when no variant exists, and kNotFound at once with
  // sourceScale = targetScale for a targetScale of 0 or less.
  EResourceSource SearchScaledResource(const char* name, const char* type, StringBuf& location, int targetScale,
                                       int& sourceScale);
  // The best cached scale of a bitmap name, tried in the same order; null with
  // sourceScale 0 when no scale of it is cached.
  APIBitmap* SearchBitmapInCache(const char* name, int targetScale, int& sourceScale);

  // --- SVG ----------------------------------------------------------------------
  // Every visible shape of the document in document coordinates under the
  // current transform: each sub-path a hole when the shape's other sub-paths
  // enclose it an odd number of times, then fill and stroke.
  void DrawSVGShapes(const ISVG& svg, const IBlend* pBlend = nullptr);
  // The pattern of an SVG paint: a flat colour with the shape's opacity as
  // alpha, or a gradient (first 16 stops, opaque) in pattern space.
  static IPattern GetSVGPattern(const NSVGpaint& paint, float opacity);

protected:
  // Where the loaders keep bitmaps and search for them: the process-wide bitmap
  // cache, unless a backend keeps its images in a store of its own.
  StaticCache<APIBitmap>& BitmapStore() { return *mBitmapStore; }
  void SetBitmapStore(StaticCache<APIBitmap>& store) { mBitmapStore = &store; }

  // Clears the path and applies a stroke or fill of the shape's colour.
  void StrokeColor(const IColor& color, float thickness, const IStrokeOptions& options, const IBlend* pBlend);
  void FillColor(const IColor& color, const IBlend* pBlend);

  // (int)((int)(units x draw scale) x screen scale).
  int ScaledPixels(int units) const
  {
    const int frame = static_cast<int>(static_cast<float>(units) * mDrawScale);
    return static_cast<int>(static_cast<float>(frame) * mScreenScale);
  }

  // Applies the current transform (PathTransformSetMatrix).
  void ApplyTransform() { PathTransformSetMatrix(mTransform); }

  // Members, in declaration order.
  PtrArray<IControl> mControls{4096};
  // Held weakly by the host's menus: a control item chosen there reaches this object's controls
  // only while this object lives (a host may answer after the editor closed).
  std::shared_ptr<IGui*> mHostMenuLink = std::make_shared<IGui*>(this);
  std::unordered_map<int, IControl*> mCtrlTags;
  std::unique_ptr<IControl> mCornerResizer;
  PtrArray<IControl> mBubbleControls{4096};
  std::unique_ptr<IControl> mPopupControl;
  std::unique_ptr<IControl> mPerfDisplay;
  std::unique_ptr<IControl> mTextEntryControl;
  IPopupMenu mPromptPopupMenu;
  StringBuf mResourceSubPath{nullptr, 0, 128};
  StaticCache<APIBitmap>* mBitmapStore = nullptr; // see BitmapStore()
  int mCursorType = kCursorArrow;
  int32_t mWidth;
  int32_t mHeight;
  int32_t mFPS;
  float mScreenScale = 1.f;
  float mDrawScale;
  std::vector<int> mRegisteredGestures;
  IRECTList mGestureRegions;
  std::unordered_map<int, IGestureFunc> mGestureRegionFuncs;
  std::unordered_map<uint64_t, IControl*> mCapturedMap;
  IControl* mMouseOver = nullptr;
  IControl* mInTextEntry = nullptr;
  IControl* mInPopupMenu = nullptr;
  void* mPlatformContext = nullptr;
  bool mIsContextMenu = false;
  int32_t mTextEntryValIdx = -1;
  int32_t mPopupMenuValIdx = -1;
  int32_t mMouseOverIdx = -1;
  float mMouseDownX = -1.f;
  float mMouseDownY = -1.f;
  float mMinScale;
  float mMaxScale;
  int32_t mLastClickedParam = -1;
  bool mEnableMouseOver = false;
  bool mDrawDirtyUnion = false;
  bool mEnableTooltips = false;
  bool mResizingInProcess = false;
  bool mLayoutOnResize = false;
  bool mEnableMultiTouch = false;
  EUIResizerMode mResizerMode = kScale;
  double mPrevTimestamp = 0.0;
  IKeyHandlerFunc mKeyHandlerFunc;
  IDisplayTickFunc mDisplayTickFunc;
  IAppearanceChangedFunc mAppearanceChangedFunc;
  IGuiEditorDelegate& mDelegate;
  // Lives as long as this object. A control's handler may run a modal panel during which the
  // host closes the editor, deleting this object: the input handlers hold a weak copy and touch
  // nothing of theirs once it has expired.
  std::shared_ptr<const bool> mAlive = std::make_shared<const bool>(true);
  bool mCursorHidden = false;
  bool mCursorLock = false;
  bool mTabletInput = false;
  float mCursorX = -1.f;
  float mCursorY = -1.f;
  float mDrawOffsetX = 0.f;
  float mDrawOffsetY = 0.f;
  std::vector<ILayer*> mLayers; // top is back(); not owned
  IRECT mClipRECT;
  IMatrix mTransform;
  std::vector<IMatrix> mTransformStates; // top is back()

  // Opens a host gesture for the parameter; EndGesture closes one that is
  // open and does nothing otherwise, so begin and end always pair.
  void BeginGesture(int paramIdx);
  void EndGesture(int paramIdx);
  void EndGestures(const std::vector<int>& params);
  // Hooks up a control made by the graphics itself (pointers, OnInit,
  // OnBoundsChanged, OnScaleChanged).
  void InitSpecialControl(IControl* control);
  // Inserts at index 0 after InitSpecialControl.
  void InsertBackground(IControl* control);

private:
  // The last steps of both bitmap loaders: a bitmap loaded here that decoded
  // nothing is dropped; at the target scale it is retained, at another scale
  // only its copy rendered at the target scale is kept.
  IBitmap FinishLoadedBitmap(APIBitmap* api, bool loadedHere, const char* name, int nStates, bool framesAreHorizontal,
                             int targetScale);
  std::unordered_map<int, int> mOpenGestures;
  // Drops the references that the input state holds to a control about to go.
  void ForgetControl(IControl* control);
  // The bound parameters of a control's values, in value order.
  static std::vector<int> BoundParams(const IControl* control);
};

} // namespace gui
} // namespace plugkit
