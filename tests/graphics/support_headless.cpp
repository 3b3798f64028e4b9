#include "tests/graphics/support_headless.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "graphics/FontData.h"
#include "graphics/nanovg/gl/GLLoader.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace plugkit {
namespace gui {
namespace test {

std::unique_ptr<FontData> HeadlessFont::GetFontData() const
{
  if (mDataRequests) ++*mDataRequests;
  auto data = std::make_unique<FontData>();
  if (!mBytes.empty() && data->SetBytes(mBytes.data(), static_cast<int>(mBytes.size()))) SetFontFaceIndex(*data, 0);
  return data;
}

HeadlessGui::~HeadlessGui()
{
  Close();
}

bool HeadlessGui::Open()
{
  if (mViewOpen) return true;
  if (!mGL.Create(WindowPixelWidth(), WindowPixelHeight())) return false;
  OnViewInitialized(nullptr);
  ResizeDrawTarget();
  mViewOpen = true;
  return GetDrawContext() != nullptr;
}

void HeadlessGui::Close()
{
  if (!mViewOpen) return;
  mGL.MakeCurrent();
  OnViewDestroyed();
  mGL.Destroy();
  mViewOpen = false;
}

void* HeadlessGui::OpenWindow(void* parent)
{
  (void)parent;
  if (!Open()) return nullptr;
  SetScreenScale(mWindowScale);
  mDelegate.LayoutUI(this);
  SetAllControlsDirty();
  mDelegate.OnEditorOpened();
  SetPlatformContext(this);
  return GetWindow();
}

void HeadlessGui::CloseWindow()
{
  if (!mViewOpen) return;
  mGL.MakeCurrent();
  RemoveAllControls();
  Close();
  SetPlatformContext(nullptr);
}

bool HeadlessGui::Tick(IRECTList* drawn)
{
  IRECTList rects;
  if (!IsDirty(rects)) return false;
  SetAllControlsClean();
  mGL.MakeCurrent();
  DrawDirtyRects(rects);
  if (drawn)
  {
    drawn->Clear();
    for (int i = 0; i < rects.Size(); ++i) drawn->Add(rects.Get(i));
  }
  return true;
}

void HeadlessGui::SetScales(float drawScale, float screenScale)
{
  Resize(mWidth, mHeight, drawScale, true);
  SetScreenScale(screenScale);
}

void HeadlessGui::PushLayerForTest(ILayer* layer) { PushLayer(layer); }

void HeadlessGui::PopLayerForTest() { PopLayer(); }

void HeadlessGui::DrawFrame(const std::function<void()>& draw)
{
  mGL.MakeCurrent();
  BeginFrame();
  // As the frame loop does before each control: the whole editor is the clip.
  PathTransformReset(true);
  PathClear();
  SetClipRECT(GetBounds());
  SetClipRegion(GetBounds());
  draw();
  EndFrame();
}

void HeadlessGui::ResizeDrawTarget()
{
  // The window follows the editor's pixel size, as a platform window would.
  if (mGL.IsValid() && (mGL.Width() != WindowPixelWidth() || mGL.Height() != WindowPixelHeight()))
    mGL.Resize(WindowPixelWidth(), WindowPixelHeight());
  if (!mRefuseMainFramebuffer) IGuiNanoVG::ResizeDrawTarget();
}

bool HeadlessGui::ActivateGLContext()
{
  ++mActivations;
  return mGL.MakeCurrent();
}

bool HeadlessGui::DeactivateGLContext()
{
  ++mDeactivations;
  return true;
}


PlatformFontPtr HeadlessGui::LoadPlatformFont(const char* fontID, void* pData, int dataSize)
{
  (void)fontID;
  if (!pData || dataSize <= 0) return nullptr;
  const unsigned char* p = static_cast<const unsigned char*>(pData);
  return std::make_unique<HeadlessFont>(std::vector<unsigned char>(p, p + dataSize), &mFontDataRequests);
}

PlatformFontPtr HeadlessGui::LoadPlatformFont(const char* fontID, const char* fileNameOrResID)
{
  (void)fontID;
  // As a platform layer does: the name is looked up as a "ttf" resource or a file.
  const RawBitmapData data = LoadResource(fileNameOrResID, "ttf");
  if (data.GetSize() <= 0) return nullptr;
  return std::make_unique<HeadlessFont>(std::vector<unsigned char>(data.Get(), data.Get() + data.GetSize()),
                                        &mFontDataRequests);
}

std::string RobotoPath()
{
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
  return std::string();
}

std::string OutputPath(const char* fileName)
{
  return std::string(PLUGKIT_BINARY_DIR) + "/" + fileName;
}

Pixel PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  if (i + 3 >= rgba.size()) return {-1, -1, -1, -1};
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool WritePNG(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
  if (rgba.size() < static_cast<size_t>(width) * height * 4) return false;
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

} // namespace test
} // namespace gui
} // namespace plugkit
