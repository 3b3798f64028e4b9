#include "app_fakes.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace apptest {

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
