#pragma once
// A temporary home folder and a macOS-shaped plug-in bundle for the path, resource and font
// tests. HOME points at the home folder while a TempMacHome lives.

#include <filesystem>
#include <string>
#include <vector>

namespace plugkit {
namespace test {

class TempMacHome
{
public:
  /** A fresh folder named after the running test; HOME is set to its "home" sub-folder. */
  TempMacHome();
  ~TempMacHome();
  TempMacHome(const TempMacHome&) = delete;
  TempMacHome& operator=(const TempMacHome&) = delete;

  /** A bundle folder under the temporary folder (Contents/Info.plist with the identifier and
   * the executable name, Contents/MacOS/<executable>, Contents/Resources), made known as the
   * host's loaded bundle. Its path. */
  std::filesystem::path MakeBundle(const std::string& folderName, const std::string& identifier,
                                   const std::string& executable = "Plug");

  const std::filesystem::path& Root() const { return mRoot; }
  const std::filesystem::path& Home() const { return mHome; }

private:
  std::filesystem::path mRoot;
  std::filesystem::path mHome;
  std::string mOldHome;
  bool mHadHome = false;
};

/** Writes the bytes to a new file (folders made as needed). */
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace test
} // namespace plugkit
