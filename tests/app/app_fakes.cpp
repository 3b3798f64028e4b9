#include "app_fakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plugkit/ManualTimer.h"

namespace apptest {

namespace {

// In the program the framework's timers fire on the UI thread (its message loop); here the test's
// thread is the UI thread, so timers fire only when a test fires them.
class UiThreadTimers : public testing::Environment
{
public:
  void SetUp() override { plugkit::Timer::SetFactory(&plugkit::ManualTimer::Make); }
  void TearDown() override { plugkit::Timer::SetFactory(nullptr); }
};

testing::Environment* const kUiThreadTimers = testing::AddGlobalTestEnvironment(new UiThreadTimers);

} // namespace

std::string FreshFolder(const char* name)
{
  const std::filesystem::path dir = std::filesystem::path(PLUGKIT_BINARY_DIR) / "app_settings" / name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir.parent_path(), ec);
  return dir.string();
}

std::string ReadText(const std::string& path)
{
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteText(const std::string& path, const std::string& text)
{
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary);
  f << text;
}

} // namespace apptest
