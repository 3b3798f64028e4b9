// Fonts found by the Windows font path drawn through NanoVG into the editor's GL window, checked
// by its pixels: module fonts and an installed family leave ink, a family that is not there
// loads nothing and its text draws nothing.

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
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

enum class From
{
  kResource, // a module resource, by its file name
  kFile,     // a font file, by its path
  kMemory,   // the bytes of a font file
  kFamily,   // an installed family
};

struct FontRow
{
  const char* id;
  From from;
  const char* source;
  bool expectLoaded;
};

std::string Backslashed(std::string path)
{
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return path;
}

const std::string kFontDir = Backslashed(PLUGKIT_FONT_DIR) + "\\";

const FontRow kRows[] = {
    {"Roboto-Regular", From::kResource, "Roboto-Regular.ttf", true},
    {"Titillium", From::kResource, "TitilliumWeb-Regular.ttf", true},
    {"DejaVu", From::kFamily, "DejaVu Sans", true},
    {"Oxanium", From::kFile, "Oxanium-Medium.ttf", true},
    {"RobotoBytes", From::kMemory, "Roboto-Regular.ttf", true},
    {"MadeUp", From::kFamily, "Plugkit Made Up Family", false},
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
        loaded[i] = Load(*g, row);
        g->AttachControl(
            new TextRow(IRECT(0.f, float(i * kRowHeight), float(kWidth), float((i + 1) * kRowHeight)), row.id));
      }
    };
  }
  void BeginParamEditFromUI(int) override {}
  void EndParamEditFromUI(int) override {}
  bool loaded[kRowCount] = {};

private:
  static bool Load(IGui& g, const FontRow& row)
  {
    switch (row.from)
    {
      case From::kResource: return g.LoadFont(row.id, row.source);
      case From::kFile: return g.LoadFont(row.id, (kFontDir + row.source).c_str());
      case From::kFamily: return g.LoadFont(row.id, row.source, kTextStyleNormal);
      case From::kMemory:
      {
        std::ifstream in(kFontDir + row.source, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return !bytes.empty() && g.LoadFont(row.id, bytes.data(), static_cast<int>(bytes.size()));
      }
    }
    return false;
  }
};

class WinFontDrawing : public WinGuiTest
{};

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
      EXPECT_GT(count(ink[row]), 500); // a 32-pixel line of 20 characters
    else
      EXPECT_EQ(count(ink[row]), 0);
  }
  // Each face draws the same text its own way: no two of them substituted by one face; the
  // same file from a resource and from memory draws alike.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b)
      EXPECT_NE(ink[a], ink[b]) << kRows[a].id << " / " << kRows[b].id;
  EXPECT_EQ(ink[0], ink[4]);

  gui.reset();
  FreeLibrary(module);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
