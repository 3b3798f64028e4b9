/*
 * Adapts the host's editor-view calls to the owning IPluginVST3. Each entry runs inside
 * vst3::Guarded, so an exception becomes kInternalError, and each checks HasUI where a window or a
 * size is involved before forwarding to the owner. Key events are first turned into an IKeyPress
 * by MakeVST3KeyPress, which derives missing text from the key code and maps the code to a Windows
 * virtual key through TranslateVST3KeyCode. The view holds a reference on its owner from
 * construction to destruction. Only the HWND platform type opens a window.
 */
#include "plugkit/VST3/IPluginVST3View.h"

#include <algorithm>
#include <cstring>

#include "plugkit/VST3/IPluginVST3.h"
#include "plugkit/VST3/VST3Guard.h"
#include "plugkit/VST3/sdk/KeyCodes.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Steinberg;

namespace plugkit {

namespace {

/** The keyboard layout's virtual key for a character: VkKeyScanExA's whole result. Elsewhere
 * an upper-case letter or the character itself stands in (what a US layout gives). */
int KeyLayoutScan(char c)
{
#ifdef _WIN32
  // Going through SHORT keeps the no-key result of -1 as -1 in the int rather than 65535; the high
  // byte with the shift state stays in the result.
  return static_cast<int>(static_cast<SHORT>(VkKeyScanExA(c, GetKeyboardLayout(0))));
#else
  // Lower-case letters map to their upper-case form, e.g. 'q' gives 'Q'.
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 'A';
  // The unsigned char cast stops bytes above 127 from turning negative.
  return static_cast<unsigned char>(c);
#endif
}

} // namespace

int TranslateVST3KeyCode(int code, char first)
{
  if (code == 0 || code == KEY_EQUALS)
    return KeyLayoutScan(first);
  // This test comes before the range check, so these codes are not refused by it.
  if (code >= VKEY_FIRST_ASCII)
    return code - 80;
  if (code < 0 || code > KEY_EQUALS)
    return 0;
  static const int kTable[] = {
      0,                                // 0 handled above
      8,   9,   12,  13,  19,  27,  32, // back .. space
      34,                               // next
      35,  36,  37,  38,  39,  40,      // end, home, left, up, right, down
      33,  34,                          // page up, page down
      41,  42,                          // select, print
      13,                               // enter
      44,  45,  46,  47,                // snapshot, insert, delete, help
      96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
      111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 144, 145, // num lock, scroll lock
      16,  17,  18,                                                              // shift, control, alt
  };
  // After the tests above, code lies between 1 and KEY_EQUALS - 1, so this assertion keeps every
  // lookup inside the table.
  static_assert(sizeof(kTable) / sizeof(kTable[0]) == KEY_EQUALS, "one entry per code below equals");
  return kTable[code];
}

IKeyPress MakeVST3KeyPress(char16 key, int16 keyCode, int16 modifiers)
{
  char16 c = key;
  // With no character from the host, the text is filled in from the key code for the codes that
  // have one, including space.
  if (c == 0)
  {
    if (keyCode >= VKEY_FIRST_ASCII)
      c = static_cast<char16>(keyCode - 80);
    else if (keyCode == KEY_SPACE)
      c = ' ';
  }
  // Zero-initialized, so the text ends after the single byte; non-ASCII characters leave it empty
  // and the layout lookup sees 0.
  char text[5] = {};
  if (c != 0 && c < 0x80)
    text[0] = static_cast<char>(c); // only single-byte (ASCII) characters become text
  IKeyPress press(text, TranslateVST3KeyCode(keyCode, text[0]));
  press.S = (modifiers & kShiftKey) != 0;
  // The host's command bit becomes the press's C flag.
  press.C = (modifiers & kCommandKey) != 0;
  press.A = (modifiers & kAlternateKey) != 0;
  return press;
}

IPluginVST3View::IPluginVST3View(IPluginVST3& owner) : mOwner(owner) { mOwner.addRef(); }

// The owner is told first, because the release after it may drop the owner's last reference.
IPluginVST3View::~IPluginVST3View()
{
  mOwner.OnViewDestroyed(this);
  mOwner.release();
}

tresult PLUGIN_API IPluginVST3View::isPlatformTypeSupported(FIDString type)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!mOwner.HasUI())
      return kResultFalse;
    return (type && std::strcmp(type, kPlatformTypeHWND) == 0) ? kResultTrue : kResultFalse;
  });
}

tresult PLUGIN_API IPluginVST3View::attached(void* parent, FIDString type)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!mOwner.HasUI())
      return kResultFalse;
    // Other platform types are answered with success but open no window.
    if (!type || std::strcmp(type, kPlatformTypeHWND) != 0)
      return kResultOk;
    systemWindow = parent;
    mOwner.OpenWindow(parent);
    return kResultOk;
  });
}

tresult PLUGIN_API IPluginVST3View::removed()
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (mOwner.HasUI())
      mOwner.CloseWindow();
    // Cleared even without a UI, so no stale parent window stays behind.
    systemWindow = nullptr;
    return kResultOk;
  });
}

tresult PLUGIN_API IPluginVST3View::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    return mOwner.OnKeyDown(MakeVST3KeyPress(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
  });
}

tresult PLUGIN_API IPluginVST3View::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    return mOwner.OnKeyUp(MakeVST3KeyPress(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
  });
}

tresult PLUGIN_API IPluginVST3View::getSize(ViewRect* size)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!mOwner.HasUI())
      return kResultFalse;
    // A null rectangle is refused only after the UI test, so a plug-in without UI answers false
    // either way.
    if (!size)
      return kInvalidArgument;
    *size = ViewRect(0, 0, mOwner.GetEditorWidth(), mOwner.GetEditorHeight());
    return kResultTrue;
  });
}

tresult PLUGIN_API IPluginVST3View::onSize(ViewRect* newSize)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    // A null rectangle is still answered true, with nothing stored or resized.
    if (newSize)
    {
      rect = *newSize;
      mOwner.OnParentWindowResize(newSize->getWidth(), newSize->getHeight());
    }
    return kResultTrue;
  });
}

tresult PLUGIN_API IPluginVST3View::canResize()
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    return (mOwner.HasUI() && mOwner.GetHostResizeEnabled()) ? kResultTrue : kResultFalse;
  });
}

tresult PLUGIN_API IPluginVST3View::checkSizeConstraint(ViewRect* r)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!r)
      return kInvalidArgument;
    const int32 w = r->getWidth();
    const int32 h = r->getHeight();
    const bool inside = w >= mOwner.GetMinWidth() && w <= mOwner.GetMaxWidth() && h >= mOwner.GetMinHeight() &&
        h <= mOwner.GetMaxHeight();
    // Sizes that fit are left alone; otherwise each side is clamped and left and top are kept,
    // e.g. minimum 300, maximum 800 and width 1000 give right = left + 800.
    if (!inside)
    {
      r->right = r->left + std::min(std::max(w, mOwner.GetMinWidth()), mOwner.GetMaxWidth());
      r->bottom = r->top + std::min(std::max(h, mOwner.GetMinHeight()), mOwner.GetMaxHeight());
    }
    return kResultTrue;
  });
}

tresult PLUGIN_API IPluginVST3View::setContentScaleFactor(ScaleFactor factor)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    // Passed on whether or not there is a UI.
    mOwner.SetScreenScale(factor);
    return kResultTrue;
  });
}

tresult PLUGIN_API IPluginVST3View::queryInterface(const TUID iid, void** obj)
{
  // A match returns from inside the macro; anything else goes to the base view.
  QUERY_INTERFACE(iid, obj, IPlugViewContentScaleSupport::iid, IPlugViewContentScaleSupport)
  return CPluginView::queryInterface(iid, obj);
}

} // namespace plugkit
