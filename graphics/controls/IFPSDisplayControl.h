#pragma once

// Frame-time graph with numeric read-outs (frame rate, milliseconds or a
// percentage figure), fed one frame time per frame by the graphics.

#include "graphics/controls/IControl.h"
#include "graphics/controls/IVectorBase.h"

namespace plugkit {
namespace gui {

class IFPSDisplayControl : public IControl, public IVectorBase
{
public:
  static constexpr int kNumFrames = 100;

  enum EMode : int32_t
  {
    kFPS = 0,
    kMilliseconds = 1,
    kPercentage = 2
  };

  IFPSDisplayControl(const IRECT& bounds, int mode = kFPS, const char* label = "Frame Time");

  bool IsDirty() const override { return true; }
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void Draw(IGui& g) override;

  // The ring's write position advances, then the time (seconds) is stored there.
  void AddFrameTime(float seconds);
  // Mean of the whole ring, seconds.
  float AverageFrameTime() const;
  int GetMode() const { return mMode; }
  // The read-outs Draw shows: main and (mode 0 only) secondary.
  void FormatReadouts(StringBuf& main, StringBuf& secondary) const;

protected:
  int32_t mMode;
  StringBuf mLabel{nullptr, 0, 128};
  float mFrameTimes[kNumFrames] = {};
  int32_t mWritePos = 0;
  IText mBackendText;
  IText mMainValueText;
  IText mSecondaryValueText;
};

} // namespace gui
} // namespace plugkit
