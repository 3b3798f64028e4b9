/*
 * Helpers behind the headless pixel tests. ResizeDrawTarget can skip the main framebuffer so tests
 * can see how drawing copes without it. RobotoPath finds a font file and OutputPath builds file
 * names under the build directory. PixelAt reads and WritePNG saves top-down RGBA buffers.
 */
#include "tests/graphics/support_headless.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace plugkit {
namespace gui {
namespace test {

void HeadlessGui::ResizeDrawTarget()
{
  // With mRefuseMainFramebuffer set, only the editor size is followed and the base call that makes
  // the framebuffer never runs.
  if (mRefuseMainFramebuffer)
    FollowEditorSize();
  else
    IGuiHeadless::ResizeDrawTarget();
}

std::string RobotoPath()
{
  // Tried in order, so the source-tree copy wins over the system one.
  const std::string candidates[] = {
      std::string(PLUGKIT_SOURCE_DIR) + "/.deps/fonts/Roboto-Regular.ttf",
#ifdef _WIN32
      "Z:/usr/share/fonts/truetype/roboto-fontface/roboto/Roboto-Regular.ttf",
#else
      "/usr/share/fonts/truetype/roboto-fontface/roboto/Roboto-Regular.ttf",
#endif
  };
  for (const std::string& path : candidates)
  {
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
      std::fclose(f);
      return path;
    }
  }
  // Empty when no candidate opens.
  return std::string();
}

std::string OutputPath(const char* fileName) { return std::string(PLUGKIT_BINARY_DIR) + "/" + fileName; }

Pixel PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
  // Row-major, 4 bytes per pixel: width 64, (32, 10) gives (10 * 64 + 32) * 4 = 2688.
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  // Past the end it returns all -1, which no channel check accepts.
  if (i + 3 >= rgba.size())
    return {-1, -1, -1, -1};
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool WritePNG(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
  // Refuses buffers shorter than width * height * 4; each row is written with a stride of width *
  // 4.
  if (rgba.size() < static_cast<size_t>(width) * height * 4)
    return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

} // namespace test
} // namespace gui
} // namespace plugkit
