// Fonts found by the Windows font path drawn through NanoVG into the editor's GL window, checked
// by its pixels: module fonts and an installed family leave ink, a family that is not there
// loads nothing and its text draws nothing.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/controls/IControl.h"
#include "graphics/nanovg/gl/GLLoader.h"
#include "graphics/platforms/windows/IGuiWin.h"
#include "plugkit/IGuiEditorDelegate.h"
#include "win_gui_fixture.h"
#include "win_pump.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

using plugkit::test::PumpUntil;

constexpr int kWidth = 600, kRowHeight = 60;
const char* const kSample = "Hamburgefonstiv 0123";

struct FontRow
{
  const char* id;
  const char* source;   // a resource or file name, or an installed family
  bool isFamily;
  bool expectLoaded;
};

const FontRow kRows[] = {
  {"Roboto-Regular", "Roboto-Regular.ttf", false, true},
  {"Titillium", "TitilliumWeb-Regular.ttf", false, true},
  {"DejaVu", "DejaVu Sans", true, true},
  {"MadeUp", "Plugkit Made Up Family", true, false},
};
constexpr int kRowCount = sizeof(kRows) / sizeof(kRows[0]);

class TextRow : public IControl
{
public:
  TextRow(const IRECT& bounds, const char* font) : IControl(bounds), mText(32.f, IColor(255, 255, 255, 255), font) {}
  void Draw(IGui& g) override { g.DrawText(mText, kSample, GetRECT()); }

private:
  IText mText;
};

class Background : public IControl
{
public:
  explicit Background(const IRECT& bounds) : IControl(bounds) {}
  void Draw(IGui& g) override { g.FillRect(IColor(255, 0, 0, 0), GetRECT()); }
};

// Loads every row's font in the layout (the NanoVG context exists then) and draws one row each.
class FontDelegate : public IGuiEditorDelegate
{
public:
  FontDelegate() : IGuiEditorDelegate(0)
  {
    mLayoutFunc = [this](IGui* g) {
      g->AttachControl(new Background(g->GetBounds()));
      for (int i = 0; i < kRowCount; ++i)
      {
        const FontRow& row = kRows[i];
        loaded[i] = row.isFamily ? g->LoadFont(row.id, row.source, kTextStyleNormal) : g->LoadFont(row.id, row.source);
        g->AttachControl(new TextRow(IRECT(0.f, float(i * kRowHeight), float(kWidth), float((i + 1) * kRowHeight)),
                                     row.id));
      }
    };
  }
  void BeginParamEditFromUI(int) override {}
  void EndParamEditFromUI(int) override {}
  bool loaded[kRowCount] = {};
};

std::string Backslashed(std::string path)
{
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return path;
}

class WinFontDrawing : public WinGuiTest
{
};

TEST_F(WinFontDrawing, LoadedFontsLeaveInkAndAMissingFamilyDrawsNothing)
{
  HMODULE module = LoadLibraryA(Backslashed(PLUGKIT_RESOURCE_MODULE).c_str());
  ASSERT_NE(module, nullptr);
  FontDelegate delegate;
  auto gui = std::make_unique<IGuiWin>(delegate, kWidth, kRowCount * kRowHeight, 60, 1.f);
  gui->SetWinModuleHandle(module);
  ASSERT_NE(gui->OpenWindow(sHost), nullptr);
  HWND window = static_cast<HWND>(gui->GetWindow());

  // The whole client area, read in the hook after a paint (GDI cannot see GL under Wine).
  std::vector<unsigned char> pixels;
  gui->SetAfterDrawHookForTests([&] {
    RECT r = {};
    GetClientRect(window, &r);
    if (r.right != kWidth || r.bottom != kRowCount * kRowHeight)
      return;
    std::vector<unsigned char> read(static_cast<size_t>(r.right) * r.bottom * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, r.right, r.bottom, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    pixels.swap(read);
  });
  gui->SetAllControlsDirty();
  ASSERT_TRUE(PumpUntil([&] { return !pixels.empty(); }));

  // Ink per row (GL rows run bottom-up), and the first row's pattern to tell faces apart.
  std::vector<std::vector<bool>> ink(kRowCount);
  for (int row = 0; row < kRowCount; ++row)
  {
    for (int y = row * kRowHeight; y < (row + 1) * kRowHeight; ++y)
    {
      const int glY = kRowCount * kRowHeight - 1 - y;
      for (int x = 0; x < kWidth; ++x)
      {
        const unsigned char* p = &pixels[(static_cast<size_t>(glY) * kWidth + x) * 4];
        ink[row].push_back(p[0] > 64 || p[1] > 64 || p[2] > 64);
      }
    }
  }
  auto count = [](const std::vector<bool>& v) {
    int n = 0;
    for (bool b : v)
      n += b ? 1 : 0;
    return n;
  };
  for (int row = 0; row < kRowCount; ++row)
  {
    SCOPED_TRACE(kRows[row].id);
    EXPECT_EQ(delegate.loaded[row], kRows[row].expectLoaded);
    if (kRows[row].expectLoaded)
      EXPECT_GT(count(ink[row]), 500);  // a 32-pixel line of 20 characters
    else
      EXPECT_EQ(count(ink[row]), 0);
  }
  // Each loaded face draws the same text its own way: no two of them substituted by one face.
  EXPECT_NE(ink[0], ink[1]);
  EXPECT_NE(ink[0], ink[2]);
  EXPECT_NE(ink[1], ink[2]);

  gui.reset();
  FreeLibrary(module);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
