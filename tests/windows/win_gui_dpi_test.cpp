// The editor on a 144 DPI desktop (scale 1.5): run by the windows_tests_dpi144 test in a Wine
// prefix set to that DPI; skipped elsewhere.

#include <cstdlib>

#include "graphics/platforms/windows/WinScale.h"
#include "win_gui_fixture.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

class WinGuiDpi : public WinGuiTest
{
protected:
  static void SetUpTestSuite()
  {
    if (std::getenv("PLUGKIT_EXPECT_DPI"))
      SetProcessDPIAware(); // before the host window exists, so the system reports its DPI
    WinGuiTest::SetUpTestSuite();
  }
};

TEST_F(WinGuiDpi, OpensAtScaleOneAndTheFirstTickRescalesUnlessCaptured)
{
  if (!std::getenv("PLUGKIT_EXPECT_DPI"))
    GTEST_SKIP() << "runs in the 144 DPI prefix (windows_tests_dpi144)";
  ASSERT_FLOAT_EQ(GetScaleForHWND(sHost), 1.5f);
  ExpectFirstTickRescalesTo144DpiUnlessCaptured();
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
