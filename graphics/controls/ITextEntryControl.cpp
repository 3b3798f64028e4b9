// The in-window text entry: stb_textedit configured for one line of UTF-16
// code units (99 undo records, 999 undo characters), the character widths it
// measures with, drawing with selection and a one-pixel caret, the caret blink,
// mouse, keys, clipboard and the Cut/Copy/Paste context menu.

#include "graphics/controls/ITextEntryControl.h"

#include <cmath>
#include <cstring>

#include "graphics/controls/Utf16Text.h"
#include "graphics/IGui.h"
#include "graphics/IPopupMenu.h"
#include "plugkit/IParam.h"

// --- The editing model's configuration -------------------------------------------------------

#define STB_TEXTEDIT_CHARTYPE char16_t
// Positions and lengths the model passes to the callbacks below are plain ints counted in UTF-16
// code units.
#define STB_TEXTEDIT_POSITIONTYPE int
#define STB_TEXTEDIT_KEYTYPE unsigned int
// Undo is bounded by these two fixed pools: at most 99 undo records, and 999 code units of saved
// text shared among them.
#define STB_TEXTEDIT_UNDOSTATECOUNT 99
#define STB_TEXTEDIT_UNDOCHARCOUNT 999
// The model's "string" is the control itself, so every callback below receives the control and
// reaches the text through GetEditUnits, InsertUnits and DeleteUnits.
#define STB_TEXTEDIT_STRING plugkit::gui::ITextEntryControl

#include <stb_textedit.h>

namespace {
using plugkit::gui::ITextEntryControl;

// Counts code units, not characters, so a character outside the Basic Multilingual Plane takes two
// cursor positions.
int TextLength(ITextEntryControl* c) { return static_cast<int>(c->GetEditUnits().size()); }
char16_t CharAt(ITextEntryControl* c, int i) { return c->GetEditUnits()[static_cast<size_t>(i)]; }

// The model asks for rows by start index; with a single line the one row always spans every code
// unit, so the index argument is ignored.
void LayoutRow(StbTexteditRow* r, ITextEntryControl* c, int)
{
  float x0, x1, ymin, ymax;
  c->LayoutRow(x0, x1, ymin, ymax);
  r->x0 = x0;
  r->x1 = x1;
  r->baseline_y_delta = 1.25f;
  r->ymin = ymin;
  r->ymax = ymax;
  r->num_chars = TextLength(c);
}

// Bit 31 (non-character key) or the Control bit means no text; otherwise the top four flag bits
// are masked off, so Shift+'A' sent as 0x40000041 inserts 0x41. A zero result also means no text.
int KeyToText(unsigned key)
{
  if (key & (ITextEntryControl::kKeyDown | ITextEntryControl::kControl))
    return -1;
  const unsigned c = key & 0x0FFFFFFFu;
  return c ? static_cast<int>(c) : -1;
}

// Returning 1 reports success; the model only advances the cursor and keeps the undo record for a
// successful insert.
int InsertChars(ITextEntryControl* c, int pos, const char16_t* text, int n)
{
  c->InsertUnits(pos, text, n);
  return 1;
}

// Always reports success, even when DeleteUnits ignored an out-of-range position.
int DeleteChars(ITextEntryControl* c, int pos, int n)
{
  c->DeleteUnits(pos, n);
  return 1;
}

// Only space and tab count as word separators for the word-left and word-right moves.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }
} // namespace

#define STB_TEXTEDIT_STRINGLEN(obj) TextLength(obj)
#define STB_TEXTEDIT_LAYOUTROW(r, obj, n) LayoutRow(r, obj, n)
// Widths are looked up by code-unit index alone; the row start is unused because there is only one
// row.
#define STB_TEXTEDIT_GETWIDTH(obj, n, i) (obj)->CharWidth(i)
#define STB_TEXTEDIT_KEYTOTEXT(k) KeyToText(k)
#define STB_TEXTEDIT_GETCHAR(obj, i) CharAt(obj, i)
#define STB_TEXTEDIT_NEWLINE u'\n'
#define STB_TEXTEDIT_IS_SPACE(c) IsSpace(c)
#define STB_TEXTEDIT_DELETECHARS(obj, i, n) DeleteChars(obj, i, n)
#define STB_TEXTEDIT_INSERTCHARS(obj, i, c, n) InsertChars(obj, i, c, n)

// Shift and Control use the same bits as the header's kShift and kControl, so OnKeyDown can OR
// those flags onto any of these codes.
#define STB_TEXTEDIT_K_SHIFT 0x40000000u
#define STB_TEXTEDIT_K_CONTROL 0x20000000u
// Navigation codes are bit 31 plus the key's virtual-key number, the same shape OnKeyDown builds
// with kKeyDown | vk: Left, VK 37 (0x25), becomes 0x80000025.
#define STB_TEXTEDIT_K_LEFT (0x80000000u | 0x25u)
#define STB_TEXTEDIT_K_RIGHT (0x80000000u | 0x27u)
#define STB_TEXTEDIT_K_UP (0x80000000u | 0x26u)
#define STB_TEXTEDIT_K_DOWN (0x80000000u | 0x28u)
#define STB_TEXTEDIT_K_PGUP (0x80000000u | 0x21u)
#define STB_TEXTEDIT_K_PGDOWN (0x80000000u | 0x22u)
#define STB_TEXTEDIT_K_LINESTART (0x80000000u | 0x24u)
#define STB_TEXTEDIT_K_LINEEND (0x80000000u | 0x23u)
// With the shared Control bit, Control+Home and Control+End (and Control+Left/Right below) arrive
// from OnKeyDown already equal to these codes.
#define STB_TEXTEDIT_K_TEXTSTART (STB_TEXTEDIT_K_CONTROL | STB_TEXTEDIT_K_LINESTART)
#define STB_TEXTEDIT_K_TEXTEND (STB_TEXTEDIT_K_CONTROL | STB_TEXTEDIT_K_LINEEND)
#define STB_TEXTEDIT_K_WORDLEFT (STB_TEXTEDIT_K_CONTROL | STB_TEXTEDIT_K_LEFT)
#define STB_TEXTEDIT_K_WORDRIGHT (STB_TEXTEDIT_K_CONTROL | STB_TEXTEDIT_K_RIGHT)
#define STB_TEXTEDIT_K_DELETE (0x80000000u | 0x2Eu)
#define STB_TEXTEDIT_K_BACKSPACE (0x80000000u | 0x08u)
#define STB_TEXTEDIT_K_INSERT (0x80000000u | 0x2Du)
// OnKeyDown sends these two codes directly for Control+Z and Control+Shift+Z rather than building
// them from the key.
#define STB_TEXTEDIT_K_UNDO (STB_TEXTEDIT_K_CONTROL | 0x7Au)
#define STB_TEXTEDIT_K_REDO (STB_TEXTEDIT_K_CONTROL | STB_TEXTEDIT_K_SHIFT | 0x7Au)

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_TEXTEDIT_IMPLEMENTATION
#include <stb_textedit.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace plugkit {
namespace gui {

// Keeps stb's state struct in a type defined only in this file, so the header can own it through a
// pointer without including stb_textedit.h.
struct ITextEntryControl::EditState
{
  STB_TexteditState state;
};

namespace {
// The context menu: one for the process, acting on the control that opened it
// last. A control that goes away stops being its target.
ITextEntryControl* sMenuTarget = nullptr;

// Built once, on first use, as a function-local static; the callback reads sMenuTarget when an
// item is chosen. Item 0 cuts, 1 copies, 2 pastes, and any other index does nothing.
IPopupMenu& ContextMenu()
{
  static IPopupMenu menu("", {"Cut", "Copy", "Paste"}, [](IPopupMenu* m) {
    if (!m || !sMenuTarget)
      return;
    switch (m->GetChosenItemIdx())
    {
      case 0: sMenuTarget->CutSelection(); break;
      case 1: sMenuTarget->CopySelectionToClipboard(); break;
      case 2: sMenuTarget->PasteFromClipboard(); break;
      default: break;
    }
  });
  return menu;
}

// Callers snapshot the state before a model call and compare afterwards, so they redraw only when
// the cursor, selection or undo state actually moved.
bool SameState(const STB_TexteditState& a, const STB_TexteditState& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }
} // namespace

ITextEntryControl::ITextEntryControl() : IControl(IRECT()), mEditState(new EditState)
{
  // Zeroes every byte first, then lets stb set its defaults; the final 1 selects single-line mode.
  std::memset(&mEditState->state, 0, sizeof(mEditState->state));
  stb_textedit_initialize_state(&mEditState->state, 1);
  // Runs as the control's action: shows the caret and starts a 1000 ms blink cycle.
  mActionFunc = [](IControl* control) {
    auto* c = static_cast<ITextEntryControl*>(control);
    c->mDrawCursor = true;
    c->SetAnimation(CaretAnimation, 1000);
  };
}

ITextEntryControl::~ITextEntryControl()
{
  if (sMenuTarget == this)
    sMenuTarget = nullptr;
}

// For the first half of each cycle (progress up to 0.5) the caret stays shown. After that it is
// hidden with a redraw that fires no action, and past 1.0 the cycle ends.
void ITextEntryControl::CaretAnimation(IControl* control)
{
  auto* c = static_cast<ITextEntryControl*>(control);
  const double p = c->AnimationProgress();
  if (p > 0.5)
  {
    c->mDrawCursor = false;
    c->SetDirty(false);
  }
  if (p > 1.0)
    c->EndAnimation();
}

// Decides whether another blink cycle follows: only while mEditing is set.
void ITextEntryControl::EndAnimation()
{
  if (mEditing)
    SetDirty(true);
  else
    SetAnimation(nullptr); // a closed entry stops blinking instead of redrawing forever
}

// --- Text and widths ---------------------------------------------------------------------------------

std::string ITextEntryControl::GetEditString() const { return Utf16ToUtf8(mEditString); }

// All three are offsets in code units into GetEditUnits, not byte offsets into the UTF-8 returned
// by GetEditString.
int ITextEntryControl::GetCursor() const { return mEditState->state.cursor; }
int ITextEntryControl::GetSelectionStart() const { return mEditState->state.select_start; }
int ITextEntryControl::GetSelectionEnd() const { return mEditState->state.select_end; }

// Clearing the widths makes the next CharWidth call measure the new text.
void ITextEntryControl::SetEditString(const char* utf8)
{
  mCharWidths.clear();
  mEditString = Utf8ToUtf16(utf8);
}

// Round-trips the text through UTF-8 and measures it again, so after every insert or delete there
// is again one width per code unit.
void ITextEntryControl::RefreshFromEditString()
{
  const std::string utf8 = Utf16ToUtf8(mEditString);
  SetEditString(utf8.c_str());
  FillCharWidths();
}

// Clamps the position into [0, size]: inserting at 9 into a 5-unit string appends at 5. The count
// n is used as given.
void ITextEntryControl::InsertUnits(int pos, const char16_t* units, int n)
{
  if (pos < 0)
    pos = 0;
  if (pos > static_cast<int>(mEditString.size()))
    pos = static_cast<int>(mEditString.size());
  mEditString.insert(static_cast<size_t>(pos), units, static_cast<size_t>(n));
  RefreshFromEditString();
}

// A position outside the text deletes nothing. Otherwise erase stops at the end: pos 3, n 10 on
// "hello" leaves "hel". The widths are rebuilt in both cases.
void ITextEntryControl::DeleteUnits(int pos, int n)
{
  if (pos >= 0 && pos < static_cast<int>(mEditString.size()))
    mEditString.erase(static_cast<size_t>(pos), static_cast<size_t>(n));
  RefreshFromEditString();
}

// Each unit after the first gets width(previous+this) minus width(previous), so kerning between a
// pair is charged to the later unit; the first unit is measured alone. With no GUI attached, every
// width is 0.
void ITextEntryControl::FillCharWidths()
{
  mCharWidths.clear();
  IGui* g = GetUI();
  const size_t n = mEditString.size();
  mCharWidths.reserve(n);
  for (size_t i = 0; i < n; ++i)
  {
    float w = 0.f;
    if (g)
    {
      IRECT r;
      const std::string one = Utf16ToUtf8(&mEditString[i], 1);
      if (i == 0)
        w = g->MeasureText(mText, one.c_str(), r);
      else
      {
        const std::string prev = Utf16ToUtf8(&mEditString[i - 1], 1);
        const std::string pair = prev + one;
        IRECT r2;
        w = g->MeasureText(mText, pair.c_str(), r) - g->MeasureText(mText, prev.c_str(), r2);
      }
    }
    mCharWidths.push_back(w);
  }
}

// Out-of-range indices, including any past the end after a failed measure, give 0 rather than
// reading outside the vector.
float ITextEntryControl::CharWidth(int i)
{
  if (mCharWidths.empty())
    FillCharWidths();
  if (i < 0 || i >= static_cast<int>(mCharWidths.size()))
    return 0.f;
  return mCharWidths[static_cast<size_t>(i)];
}

// Sums the advances before pos, stopping at the text length: pos 0 gives 0, and any pos past the
// end gives the full text width.
float ITextEntryControl::WidthBefore(int pos)
{
  float w = 0.f;
  for (int i = 0; i < pos && i < static_cast<int>(mEditString.size()); ++i)
    w += CharWidth(i);
  return w;
}

// Near alignment puts the text at the left edge and far alignment puts it at the right; anything
// else centres it. With L=0, R=100 and width 40, centring gives x0=30 and x1=70. Vertically,
// height 30 and size 14 centred give ymin 8 and ymax 22.
void ITextEntryControl::LayoutRow(float& x0, float& x1, float& ymin, float& ymax)
{
  const float w = WidthBefore(static_cast<int>(mEditString.size()));
  switch (mText.mAlign)
  {
    case kAlignNear: x0 = mRECT.L; break;
    case kAlignFar: x0 = mRECT.R - w; break;
    default: x0 = mRECT.MW() - w / 2.f; break;
  }
  x1 = x0 + w;
  const float s = mText.mSize;
  const float h = mRECT.H();
  switch (mText.mVAlign)
  {
    case kVAlignTop: ymin = 0.f; break;
    case kVAlignBottom: ymin = h - s; break;
    default: ymin = h / 2.f - s / 2.f; break;
  }
  ymax = ymin + s;
}

// --- Opening and closing ------------------------------------------------------------------------------

void ITextEntryControl::CreateTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length,
                                        const char* str)
{
  (void)paramIdx;
  (void)length;
  // Position and style must be set before the widths are measured, because FillCharWidths measures
  // with mText.
  SetTargetAndDrawRECTs(bounds);
  ClearMouseOver();
  OnBoundsChanged();
  SetTextStyle(text);
  mText.mFGColor = mText.mTextEntryFGColor;
  SetEditString(str);
  // Everything is selected with the cursor then moved to 0, so the first typed key replaces the
  // whole text.
  SelectAllText();
  mEditState->state.cursor = 0;
  FillCharWidths();
  SetDirty(true);
  // Set last, so caret blinking continues only once the entry is fully set up.
  mEditing = true;
}

// Clearing mEditing first makes the next EndAnimation stop the caret animation instead of starting
// another cycle.
void ITextEntryControl::CommitText()
{
  mEditing = false;
  const std::string utf8 = GetEditString();
  IGui* g = GetUI();
  if (g)
    g->SetControlValueAfterTextEdit(utf8.c_str());
  // The control shrinks to an empty rectangle, and every control is dirtied so whatever it covered
  // is repainted.
  SetTargetAndDrawRECTs(IRECT());
  ClearMouseOver();
  OnBoundsChanged();
  if (g)
    g->SetAllControlsDirty();
}

// Same teardown as CommitText, except no value is sent; the GUI is told the entry was cancelled.
void ITextEntryControl::CancelText()
{
  mEditing = false;
  SetTargetAndDrawRECTs(IRECT());
  ClearMouseOver();
  OnBoundsChanged();
  if (IGui* g = GetUI())
  {
    g->CancelTextEntry();
    g->SetAllControlsDirty();
  }
}

// --- Selection and clipboard ---------------------------------------------------------------------------

void ITextEntryControl::SelectAllText()
{
  // The cursor is left where it was; only the selection bounds change, and a redraw happens only
  // if something differed.
  const STB_TexteditState before = mEditState->state;
  mEditState->state.select_start = 0;
  mEditState->state.select_end = static_cast<int>(mEditString.size());
  if (!SameState(before, mEditState->state))
    SetDirty(false);
}

// With an empty selection the clipboard is left untouched. The bounds are ordered because a
// leftward drag leaves select_start after select_end, then clamped to the text length.
void ITextEntryControl::CopySelectionToClipboard()
{
  const STB_TexteditState& s = mEditState->state;
  if (s.select_start == s.select_end)
    return;
  int lo = std::min(s.select_start, s.select_end);
  int hi = std::max(s.select_start, s.select_end);
  const int n = static_cast<int>(mEditString.size());
  lo = std::max(0, std::min(lo, n));
  hi = std::max(0, std::min(hi, n));
  const std::string utf8 = Utf16ToUtf8(mEditString.data() + lo, static_cast<size_t>(hi - lo));
  if (IGui* g = GetUI())
    g->SetTextInClipboard(utf8.c_str());
}

void ITextEntryControl::CutSelection()
{
  // Copies before cutting, because stb_textedit_cut deletes the selected units; with no selection
  // neither step changes anything.
  CopySelectionToClipboard();
  const STB_TexteditState before = mEditState->state;
  stb_textedit_cut(this, &mEditState->state);
  if (!SameState(before, mEditState->state))
    SetDirty(false);
}

void ITextEntryControl::PasteFromClipboard()
{
  IGui* g = GetUI();
  if (!g)
    return;
  StringBuf text(nullptr, 0, 128);
  if (!g->GetTextFromClipboard(text))
    return;
  // The clipboard's UTF-8 is converted to code units; the model replaces any selection with them
  // and records an undo step.
  const std::u16string units = Utf8ToUtf16(text.Get());
  const STB_TexteditState before = mEditState->state;
  stb_textedit_paste(this, &mEditState->state, units.data(), static_cast<int>(units.size()));
  if (!SameState(before, mEditState->state))
    SetDirty(false);
}

// --- Mouse ----------------------------------------------------------------------------------------------

void ITextEntryControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // Inside the box, a left click places the cursor and a right click opens the context menu at the
  // pointer; other buttons do nothing. A press anywhere outside commits the edit.
  if (mRECT.Contains(x, y))
  {
    if (mod.L)
    {
      const STB_TexteditState before = mEditState->state;
      stb_textedit_click(this, &mEditState->state, x, y);
      if (!SameState(before, mEditState->state))
        SetDirty(false);
    }
    else if (mod.R)
    {
      // The target is set before the menu opens so the menu's callback acts on this control.
      sMenuTarget = this;
      if (IGui* g = GetUI())
        g->CreatePopupMenu(*this, ContextMenu(), IRECT(x, y, x, y), 0);
    }
    return;
  }
  CommitText();
}

void ITextEntryControl::OnMouseDrag(float x, float y, float, float, const IMouseMod& mod)
{
  if (!mod.L)
    return;
  const STB_TexteditState before = mEditState->state;
  // Extends the selection from the anchor that the preceding click set to the pointer's position.
  stb_textedit_drag(this, &mEditState->state, x, y);
  if (!SameState(before, mEditState->state))
    SetDirty(false);
}

void ITextEntryControl::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  if (!mod.L)
    return;
  const STB_TexteditState before = mEditState->state;
  stb_textedit_drag(this, &mEditState->state, x, y);
  if (!SameState(before, mEditState->state))
    SetDirty(false);
  // Unlike the redraws above, this one passes true, which on this control runs its action and so
  // restarts the caret blink with the caret shown.
  SetDirty(true);
}

// Selects the whole line wherever the double click lands, with no word selection.
void ITextEntryControl::OnMouseDblClick(float, float, const IMouseMod&) { SelectAllText(); }

// --- Keys -----------------------------------------------------------------------------------------------------

bool ITextEntryControl::ModelKey(unsigned key)
{
  const STB_TexteditState before = mEditState->state;
  const std::u16string text = mEditString;
  stb_textedit_key(this, &mEditState->state, key);
  if (SameState(before, mEditState->state) && text == mEditString)
    return false;
  SetDirty(false);
  return true;
}

bool ITextEntryControl::OnKeyDown(float, float, const IKeyPress& key)
{
  // Control shortcuts are handled before any translation; other Control combinations fall through
  // and get kControl added below.
  if (key.C)
  {
    switch (key.VK)
    {
      case 'A': SelectAllText(); return true;
      case 'C': CopySelectionToClipboard(); return true;
      case 'V': PasteFromClipboard(); return true;
      case 'X': CutSelection(); return true;
      case 'Z': ModelKey(key.S ? STB_TEXTEDIT_K_REDO : STB_TEXTEDIT_K_UNDO); return true;
      default: break;
    }
  }

  const unsigned c = KeyTextToUnit(key.utf8);
  const unsigned vk = static_cast<unsigned>(key.VK) & 0x0FFFFFFFu;
  unsigned code = 0;
  switch (key.VK)
  {
    // Backspace and Tab are separate cases: Backspace maps to the model's code, while Tab is
    // reported as unhandled and the edit is left as it is.
    case 8: code = STB_TEXTEDIT_K_BACKSPACE; break;
    case 9: return false;
    // Enter commits before the model is sent the key's text unit; Escape below does the same with
    // a cancel.
    case 13:
      CommitText();
      code = c;
      break;
    case 27:
      CancelText();
      code = c;
      break;
    case 32: code = 32; break;
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    // Page keys, End, Home, arrows and Delete become kKeyDown | vk, which equals the model's
    // codes: Delete, 46, gives 0x8000002E, which is STB_TEXTEDIT_K_DELETE.
    case 46: code = kKeyDown | vk; break;
    // Other keys are typed only while the GUI reports a control in text entry. For bool, int and
    // enum parameters only digits and signs pass, and doubles also accept '.'. Digits are the top
    // row without Shift or the numpad (0x60 to 0x69).
    default:
    {
      IGui* g = GetUI();
      IControl* asking = g ? g->GetInTextEntry() : nullptr;
      if (!asking)
        return false;
      bool passes = true;
      if (const IParam* param = asking->GetParam(0))
      {
        const int type = param->Type();
        const bool digit = (key.VK >= '0' && key.VK <= '9' && !key.S) || (key.VK >= 0x60 && key.VK <= 0x69);
        const bool sign = c == '+' || c == '-';
        if (type == kTypeBool || type == kTypeInt || type == kTypeEnum)
          passes = digit || sign;
        else if (type == kTypeDouble)
          passes = digit || sign || c == '.';
      }
      // A rejected key becomes a non-character code: 'a' (0x41) into an int parameter gives
      // 0x80000041, which is no model key and no text, so ModelKey returns false.
      code = passes && c != 0 ? c : kKeyDown | vk;
      break;
    }
  }
  // Modifier flags are added last: Control+Left gives 0x80000025 | 0x20000000, the word-left code,
  // and Shift+Right extends the selection.
  if (key.C)
    code |= kControl;
  if (key.A)
    code |= kAlt;
  if (key.S)
    code |= kShift;
  return ModelKey(code);
}

// --- Drawing ---------------------------------------------------------------------------------------------------

void ITextEntryControl::Draw(IGui& g)
{
  // Background first, then the selection band at 20% opacity, then the text, then the caret, each
  // drawn over the previous.
  g.FillRect(mText.mTextEntryBGColor, mRECT);
  float x0, x1, ymin, ymax;
  LayoutRow(x0, x1, ymin, ymax);
  const float s = mText.mSize;
  const STB_TexteditState& st = mEditState->state;
  if (st.select_start != st.select_end)
  {
    const int lo = std::min(st.select_start, st.select_end);
    const int hi = std::max(st.select_start, st.select_end);
    const IBlend weak(kBlendDefault, 0.2f);
    g.FillRect(mText.mTextEntryFGColor,
               IRECT(x0 + WidthBefore(lo), mRECT.T + ymin + 0.1f * s, x0 + WidthBefore(hi), mRECT.T + ymax - 0.1f * s),
               &weak);
  }
  const std::string utf8 = GetEditString();
  // The text is drawn with mText's own alignment, the same alignment LayoutRow uses, so the band
  // and caret line up with the glyphs.
  g.DrawText(mText, utf8.c_str(), mRECT);
  // The caret shows only with no selection and during the visible half of a blink. It is inset 10%
  // of the text size at top and bottom and spans round(x-1) to round(x): x=30.4 gives 29 to 30.
  if (mDrawCursor && st.select_start == st.select_end)
  {
    const float x = x0 + WidthBefore(st.cursor);
    g.FillRect(mText.mTextEntryFGColor,
               IRECT(std::round(x - 1.f), mRECT.T + ymin + 0.1f * s, std::round(x), mRECT.T + ymax - 0.1f * s));
  }
}

} // namespace gui
} // namespace plugkit
