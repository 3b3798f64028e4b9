// The graphics context's DrawText and LoadBitmap keep working with <windows.h>
// included after the graphics headers (its macros rename both names).

#include "tests/graphics/support_recording.h"
#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

namespace plugkit {
namespace gui {
namespace test {
namespace {

TEST(WindowsMacros, IncludedAfterTheGraphicsHeaders)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  g.DrawText(IText(), "text", IRECT(0, 0, 100, 20));
  EXPECT_EQ(g.texts.size(), 1u);
  const IBitmap none = g.LoadBitmap("no-such-bitmap.png");
  EXPECT_EQ(none.GetAPIBitmap(), nullptr);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
