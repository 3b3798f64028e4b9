#pragma once

// Controls that draw their state from raster images: a multi-frame strip whose
// frame follows the owning control's value (IBitmapBase), and the plain,
// button, switch, knob, slider and bitmap-font text controls built on it.

#include "graphics/controls/IBehaviourBases.h"
#include "graphics/controls/ITextControls.h"
#include "graphics/records/IBitmap.h"

namespace plugkit {
namespace gui {

// Holds the bitmap and draws the frame of the owning control's first value.
class IBitmapBase
{
public:
  explicit IBitmapBase(const IBitmap& bitmap) : mBitmap(bitmap) {}
  virtual ~IBitmapBase() = default;

  // Frame 1 for one frame or less; else round(v x (N - 1)) + 1 limited to
  // 1..N, drawn unscaled and centred in the owner's rectangle.
  void DrawBitmap(IGui& g);
  // The frame DrawBitmap would pick for the owner's value.
  int FrameForValue() const;

  const IBitmap& GetBitmap() const { return mBitmap; }
  void SetBitmap(const IBitmap& bitmap) { mBitmap = bitmap; }
  IControl* GetOwnerControl() const { return mOwnerControl; }

protected:
  // The bitmap reloaded by name at the screen scale. A bitmap that cannot be
  // reloaded (made from memory under a name no file has) is kept as it is:
  // losing it would leave the control blank.
  void ReloadScaled(IGui* g);

  IBitmap mBitmap;
  IControl* mOwnerControl = nullptr;
};

// An FW by FH rectangle centred in r.
IRECT CentredFrame(const IRECT& r, int frameW, int frameH);

class IBitmapControl : public IControl, public IBitmapBase
{
public:
  IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = -1, EBlend blend = kBlendDefault);
  // The bitmap centred in bounds.
  IBitmapControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = -1, EBlend blend = kBlendDefault);

  void OnScaleChanged() override;
  void Draw(IGui& g) override { DrawBitmap(g); }
};

class IBButtonControl : public IButtonControlBase, public IBitmapBase
{
public:
  IBButtonControl(const IRECT& bounds, const IBitmap& bitmap, ControlActionFunc action = nullptr);
  IBButtonControl(float x, float y, const IBitmap& bitmap, ControlActionFunc action = nullptr);

  void OnScaleChanged() override { ReloadScaled(GetUI()); }
  void Draw(IGui& g) override { DrawBitmap(g); }
};

class IBSwitchControl : public ISwitchControlBase, public IBitmapBase
{
public:
  IBSwitchControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = -1);
  IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx = -1);

  // Steps through the frames: 0, 1/(N-1), ..., 1, then back to 0.
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnScaleChanged() override { ReloadScaled(GetUI()); }
  void Draw(IGui& g) override { DrawBitmap(g); }
};

// A knob drawn as the frame of its value; rescales like the bitmap button.
class IBKnobControl : public IKnobControlBase, public IBitmapBase
{
public:
  IBKnobControl(float x, float y, const IBitmap& bitmap, int paramIdx = -1, EDirection direction = kVertical,
                double gearing = 4.0);
  IBKnobControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = -1, EDirection direction = kVertical,
                double gearing = 4.0);

  void OnScaleChanged() override { ReloadScaled(GetUI()); }
  void Draw(IGui& g) override { DrawBitmap(g); }
};

// A knob that draws one bitmap turned by its value, from -130 degrees at 0 through 0 at 0.5 to
// +130 at 1, about the centre of its rectangle; otherwise it behaves as IBKnobControl (a change
// of screen scale reloads the image for the new scale, keeping the old one when that fails).
class IBKnobRotaterControl : public IBKnobControl
{
public:
  using IBKnobControl::IBKnobControl;

  // The angle the knob draws at for a normalised value.
  static double AngleForValue(double value) { return value * 260.0 - 130.0; }

  void Draw(IGui& g) override;
};

class IBSliderControl : public ISliderControlBase, public IBitmapBase
{
public:
  IBSliderControl(const IRECT& bounds, const IBitmap& handleBitmap, const IBitmap& trackBitmap = IBitmap(),
                  int paramIdx = -1, EDirection direction = kVertical, double gearing = 4.0);
  IBSliderControl(float x, float y, float length, const IBitmap& handleBitmap, const IBitmap& trackBitmap = IBitmap(),
                  int paramIdx = -1, EDirection direction = kVertical, double gearing = 4.0);

  // Only the handle is reloaded; the track keeps the scale it was loaded at.
  void OnScaleChanged() override { ReloadScaled(GetUI()); }
  void OnBoundsChanged() override;
  void Draw(IGui& g) override;
  // Where the handle frame is drawn for the current value.
  IRECT HandleRect() const;

protected:
  IBitmap mTrackBitmap;
};

class IBTextControl : public ITextControl, public IBitmapBase
{
public:
  IBTextControl(const IRECT& bounds, const IBitmap& fontBitmap, const IText& text = DEFAULT_TEXT, const char* str = "",
                int charWidth = 6, int charHeight = 12, int charOffset = 0, bool multiLine = false, bool vCentre = true,
                EBlend blend = kBlendDefault);

  void OnScaleChanged() override { ReloadScaled(GetUI()); }
  void Draw(IGui& g) override;

protected:
  int mCharWidth;
  int mCharHeight;
  int mCharOffset;
  bool mMultiLine;
  bool mVCentre;
};

} // namespace gui
} // namespace plugkit
