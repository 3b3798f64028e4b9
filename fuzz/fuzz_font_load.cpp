// Font bytes from outside: the font check, then NanoVG's font stash loading
// what the check passed and laying out and rasterising text with it (and
// measuring it at the largest size the check allows for). A font
// the check refuses never reaches the rasteriser. NanoVG runs on a renderer
// that draws nothing, so no GL context is needed.

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/FontCheck.h"
#include "graphics/FontData.h"
#include "nanovg.h"

using namespace plugkit::gui;

namespace {

int Create(void*, void*) { return 1; }
int CreateTexture(void*, int, int, int, int, const unsigned char*) { return 1; }
int DeleteTexture(void*, int) { return 1; }
int UpdateTexture(void*, int, int, int, int, int, const unsigned char*) { return 1; }
int TextureSize(void*, int, int* w, int* h)
{
  *w = 512;
  *h = 512;
  return 1;
}
void Viewport(void*, float, float, float) {}
void Cancel(void*) {}
void Flush(void*) {}
void Fill(void*, NVGpaint*, NVGcompositeOperationState, NVGscissor*, float, const float*, const NVGpath*, int) {}
void Stroke(void*, NVGpaint*, NVGcompositeOperationState, NVGscissor*, float, float, const NVGpath*, int) {}
void Triangles(void*, NVGpaint*, NVGcompositeOperationState, NVGscissor*, const NVGvertex*, int, float) {}
void Delete(void*) {}

NVGcontext* MakeContext()
{
  NVGparams params;
  std::memset(&params, 0, sizeof(params));
  params.renderCreate = Create;
  params.renderCreateTexture = CreateTexture;
  params.renderDeleteTexture = DeleteTexture;
  params.renderUpdateTexture = UpdateTexture;
  params.renderGetTextureSize = TextureSize;
  params.renderViewport = Viewport;
  params.renderCancel = Cancel;
  params.renderFlush = Flush;
  params.renderFill = Fill;
  params.renderStroke = Stroke;
  params.renderTriangles = Triangles;
  params.renderDelete = Delete;
  return nvgCreateInternal(&params, nullptr);
}

// ASCII, Latin-1, a ligature, CJK and an emoji: several cmap ranges and kerning pairs.
const char* kText = "AVAWAT To Ty Wa ff fi !\"#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}~ "
                    "\xC3\xA9\xC3\x9F\xE2\x82\xAC\xEF\xAC\x81\xE4\xB8\xAD\xF0\x9F\x98\x80";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 20))
    return 0;
  FontData font;
  if (!font.SetBytes(data, static_cast<int>(size)))
    return 0;
  SetFontFaceIndex(font, 0);
  if (!font.IsRasterisable())
    return 0;

  NVGcontext* vg = MakeContext();
  if (!vg)
    return 0;
  const int id = nvgCreateFontMemAtIndex(vg, "fuzz", font.GetBytes(), font.GetSize(), 0, font.GetFaceIdx());
  if (id != -1)
  {
    nvgBeginFrame(vg, 256, 256, 1.f);
    nvgFontFaceId(vg, id);
    for (float px : {9.f, 31.f})
    {
      nvgFontSize(vg, px);
      float bounds[4];
      nvgTextBounds(vg, 0, 0, kText, nullptr, bounds);
      nvgText(vg, 0, px, kText, nullptr);
    }
    // Measuring at the largest size sizes every glyph in the cache without the cost of
    // rasterising it, so metrics the cache cannot hold show up here.
    nvgFontSize(vg, kLargestCachedTextSize - 0.1f);
    float bounds[4];
    nvgTextBounds(vg, 0, 0, kText, nullptr, bounds);
    nvgEndFrame(vg);
  }
  nvgDeleteInternal(vg);
  return 0;
}
