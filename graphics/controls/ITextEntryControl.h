#pragma once

// ITextEntryControl: a one-line text editor drawn inside the editor window,
// used instead of the platform's edit box when the graphics context has one
// attached (AttachTextEntryControl). Its editing model (cursor, selection,
// undo, word moves, keys) is stb_textedit for a single line of UTF-16 code
// units, compiled in ITextEntryControl.cpp only.

#include <memory>
#include <string>
#include <vector>

#include "graphics/controls/IControl.h"

namespace plugkit {
namespace gui {

class ITextEntryControl : public IControl
{
public:
  // Key codes the model understands: bit 31 marks a key that is not a
  // character, bits 30, 29 and 28 Shift, Control and Alt.
  static constexpr unsigned kKeyDown = 0x80000000u;
  static constexpr unsigned kShift = 0x40000000u;
  static constexpr unsigned kControl = 0x20000000u;
  static constexpr unsigned kAlt = 0x10000000u;

  ITextEntryControl();
  ~ITextEntryControl() override;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  bool OnKeyDown(float x, float y, const IKeyPress& key) override;
  void Draw(IGui& g) override;
  void EndAnimation() override;

  // Opens an edit of str over bounds; the whole text is selected. The
  // parameter and the length are accepted and not used: nothing limits what
  // is typed.
  void CreateTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length, const char* str);
  void SetEditString(const char* utf8);
  void CommitText();
  void CancelText();
  void SelectAllText();
  void CopySelectionToClipboard();
  void CutSelection();
  void PasteFromClipboard();

  bool IsEditing() const { return mEditing; }
  bool IsCaretVisible() const { return mDrawCursor; }
  std::string GetEditString() const;
  const std::u16string& GetEditUnits() const { return mEditString; }
  int GetCursor() const;
  int GetSelectionStart() const;
  int GetSelectionEnd() const;

  // The model's row: left and right edges of the text and its top and bottom
  // relative to the draw rectangle's top.
  void LayoutRow(float& x0, float& x1, float& ymin, float& ymax);
  // The advance of code unit i (rebuilding the widths when they are empty).
  float CharWidth(int i);

  // Used by the editing model's callbacks.
  void InsertUnits(int pos, const char16_t* units, int n);
  void DeleteUnits(int pos, int n);

private:
  struct EditState;

  // Sends a key to the model; true when the editing state changed.
  bool ModelKey(unsigned key);
  void FillCharWidths();
  float WidthBefore(int pos);
  // The edit string rebuilt from its own UTF-8 form, as the model's callbacks do.
  void RefreshFromEditString();
  static void CaretAnimation(IControl* control);

  bool mDrawCursor = false;
  bool mEditing = false;
  std::unique_ptr<EditState> mEditState;
  std::vector<float> mCharWidths;
  std::u16string mEditString;
};

} // namespace gui
} // namespace plugkit
