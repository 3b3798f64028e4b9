#pragma once
// Window messages turned into the graphics core's input records, in graphics units.

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "graphics/records/IInput.h"
#include "graphics/records/IRECT.h"
#include "plugkit/StringBuf.h"

namespace plugkit {
namespace gui {

/** Mouse messages synthesised from pen or touch input carry this signature in their extra
 * information (masked with 0xFFFFFF00). */
constexpr uintptr_t kPenOrTouchSignature = 0xFF515700;
constexpr uintptr_t kPenOrTouchMask = 0xFFFFFF00;

inline bool HasPenOrTouchSignature(LPARAM extraInfo)
{
  return (static_cast<uintptr_t>(extraInfo) & kPenOrTouchMask) == kPenOrTouchSignature;
}

/** The messages whose extra information decides the tablet-input flag: mouse move to middle
 * double-click, hover and leave. */
bool IsTabletTestedMessage(UINT message);

/** The Alt key's state for mouse events: live, the asynchronous state (where the editor
 * delegate's format asks for it, IGuiEditorDelegate::ReadsLiveModifierKeys); otherwise the
 * message-time state. */
bool AltKeyDown(bool live);

/** A mouse message's position (client pixels in lParam) divided by the total scale, and its
 * modifiers from wParam (Alt as AltKeyDown(liveAlt) reads it); touch id, radius and deltas 0. */
IMouseInfo MouseInfoFromMessage(WPARAM wParam, LPARAM lParam, float totalScale, bool liveAlt = false);

/** Wheel notches: the signed delta over 120 in whole-number division (60 gives 0). */
float WheelNotches(WPARAM wParam);

/** The first dropped file's path (read as UTF-16, given as UTF-8) and the drop point in client
 * pixels. The drop handle is released. False when there is no file. */
bool ReadDroppedFile(HDROP drop, StringBuf& path, POINT& point);

/** A key message as a key press: the virtual key, the one character ToAscii gives for it (empty
 * for none) and the message-time modifier states. False when ToAscii gives two characters. */
bool KeyPressFromMessage(WPARAM virtualKey, LPARAM lParam, IKeyPress& key);

/** Window pixels of a rectangle in graphics units: left and top floored, right and bottom
 * ceiled after multiplying by scale. */
RECT ToWindowPixels(const IRECT& r, float scale);
/** Graphics units of a rectangle in window pixels: left and top floored, right and bottom ceiled
 * after dividing by scale. */
IRECT ToGraphicsUnits(const RECT& r, float scale);

/** Reads a touch message's records, as GetTouchInputInfo does (the handle is not closed). */
using TouchInputReader = BOOL (*)(HTOUCHINPUT handle, UINT count, TOUCHINPUT* inputs);
/** Replace the reader (null puts back the system's); returns the one in use before. Tests hand
 * the window touches through it, which the system makes only from a touch screen. */
TouchInputReader SetTouchInputReader(TouchInputReader reader);
BOOL ReadTouchInput(HTOUCHINPUT handle, UINT count, TOUCHINPUT* inputs);

/** The touches that are down, by id, with their last positions. */
class TouchTracker
{
public:
  struct Touch
  {
    uint64_t id;
    float x, y; // graphics units
    float radius;
    bool down, up; // went down / up in this event (else it moved)
  };

  /** Sorts touches into the three lists. A moving touch gets deltas against its stored
   * position; one without a stored position gets zero deltas; both are then stored. */
  void Process(const std::vector<Touch>& touches, std::vector<IMouseInfo>& downs, std::vector<IMouseInfo>& ups,
               std::vector<IMouseInfo>& moves);

  size_t NDown() const { return mTouchPoints.size(); }

private:
  std::unordered_map<uint64_t, IMouseInfo> mTouchPoints;
};

} // namespace gui
} // namespace plugkit
