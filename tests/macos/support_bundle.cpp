/*
 * TempMacHome gives each test its own temporary folder and points HOME at that folder's "home"
 * sub-folder, and its destructor puts HOME back and deletes the folder. MakeBundle writes a
 * minimal bundle under that folder, registers it with standin::RegisterBundle and returns its
 * resolved path.
 */
#include "tests/macos/support_bundle.h"

#include <StandinBundle.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace plugkit {
namespace test {

void WriteFile(const fs::path& path, const std::string& bytes)
{
  fs::create_directories(path.parent_path());
  std::ofstream(path.string(), std::ios::binary) << bytes;
}

TempMacHome::TempMacHome()
{
  // A TempMacHome must be constructed inside a running test, because the folder name is taken from
  // the current test's info.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  mRoot = fs::temp_directory_path() /
      ("plugkit_mac_" + std::to_string(getpid()) + "_" + test->test_suite_name() + "_" + test->name());
  // Clears anything left over from an earlier run that used the same name.
  fs::remove_all(mRoot);
  mHome = mRoot / "home";
  fs::create_directories(mHome);
  if (const char* old = std::getenv("HOME"))
  {
    mOldHome = old;
    mHadHome = true;
  }
  setenv("HOME", mHome.c_str(), 1);
}

TempMacHome::~TempMacHome()
{
  if (mHadHome)
    setenv("HOME", mOldHome.c_str(), 1);
  else
    unsetenv("HOME");
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(mRoot, ec);
}

fs::path TempMacHome::MakeBundle(const std::string& folderName, const std::string& identifier,
                                 const std::string& executable)
{
  const fs::path bundle = mRoot / folderName;
  WriteFile(bundle / "Contents" / "Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\"><dict>\n"
            "<key>CFBundleIdentifier</key><string>" +
                identifier +
                "</string>\n"
                "<key>CFBundleExecutable</key><string>" +
                executable + "</string>\n</dict></plist>\n");
  WriteFile(bundle / "Contents" / "MacOS" / executable, "not a real module");
  fs::create_directories(bundle / "Contents" / "Resources");
  EXPECT_TRUE(standin::RegisterBundle(bundle.c_str()));
  // fs::canonical needs the folder to exist, which the writes above guarantee.
  return fs::canonical(bundle);
}

} // namespace test
} // namespace plugkit
