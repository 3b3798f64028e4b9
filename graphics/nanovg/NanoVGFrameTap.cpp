/*
 * Interposes on a NanoVG context's renderer callbacks. Attach copies the context's renderer table,
 * registers the tap under the renderer's user pointer and installs the static Callbacks in its
 * place. Each draw callback finds its tap by that pointer, folds the call's data into mHash,
 * counts it and passes it through. At a flush the gate sees the hash and count and either lets the
 * renderer draw or cancels the queued calls; both paths start a new hash. Detach puts the copied
 * table back and unregisters.
 */
#include "graphics/nanovg/NanoVGFrameTap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "plugkit/Mutex.h"

namespace plugkit {
namespace gui {

namespace {

// The callbacks receive only the renderer's user pointer (NanoVG's framebuffer helpers read it
// as the renderer's own, so it cannot be replaced): taps are found by it.
struct Registry
{
  // Guards both vectors; every callback locks it through Find.
  Mutex mutex;
  // taps[i] wraps the renderer whose user pointer is renderers[i]; Attach and Detach add and erase
  // at the same index so the two stay in step.
  std::vector<NanoVGFrameTap*> taps;
  std::vector<void*> renderers;
};

Registry& TheRegistry()
{
  static Registry registry;
  return registry;
}

constexpr uint64_t kSeed = 0x6a09e667f3bcc908ull;

} // namespace

// Linear search by user pointer; null when no tap is registered for that renderer.
NanoVGFrameTap* NanoVGFrameTap::Find(void* pRenderer)
{
  Registry& r = TheRegistry();
  ScopedLock lock(r.mutex);
  for (size_t i = 0; i < r.renderers.size(); ++i)
    if (r.renderers[i] == pRenderer)
      return r.taps[i];
  return nullptr;
}

void NanoVGFrameTap::Mix(const void* pData, size_t size)
{
  // Eight bytes at a time through a multiply-xorshift mix: cheap next to the tessellation that
  // made the vertices, and any changed bit changes the result.
  const unsigned char* bytes = static_cast<const unsigned char*>(pData);
  uint64_t h = mHash;
  while (size > 0)
  {
    uint64_t word = 0;
    const size_t n = std::min<size_t>(size, sizeof(word));
    std::memcpy(&word, bytes, n);
    // Adding n in the top byte separates a short tail from the same bytes zero-padded: mixing 12
    // bytes takes an 8-byte chunk with n = 8, then a 4-byte chunk with n = 4.
    h ^= word + (n << 56);
    h *= 0x9e3779b97f4a7c15ull;
    h ^= h >> 29;
    bytes += n;
    size -= n;
  }
  mHash = h;
}

void NanoVGFrameTap::Reset()
{
  // Each frame's hash starts from the same seed, so two frames with identical calls reach
  // identical hashes.
  mHash = kSeed;
  mCalls = 0;
}

struct NanoVGFrameTap::Callbacks
{
  // kind (1 fill, 2 stroke, 3 triangles) keeps calls of different kinds with the same data from
  // hashing alike; mCalls counts one per draw call.
  static void MixCommon(NanoVGFrameTap& tap, int kind, const NVGpaint* paint, const NVGcompositeOperationState& op,
                        const NVGscissor* scissor, float fringe)
  {
    tap.Mix(&kind, sizeof(kind));
    tap.Mix(paint, sizeof(*paint));
    tap.Mix(&op, sizeof(op));
    tap.Mix(scissor, sizeof(*scissor));
    tap.Mix(&fringe, sizeof(fringe));
    ++tap.mCalls;
  }
  static void MixPaths(NanoVGFrameTap& tap, const NVGpath* paths, int npaths)
  {
    // The path count goes in first, so the same vertices split into paths differently give a
    // different hash.
    tap.Mix(&npaths, sizeof(npaths));
    for (int i = 0; i < npaths; ++i)
    {
      const NVGpath& p = paths[i];
      // A null vertex array counts as zero and no vertex bytes are read from it.
      const int counts[2] = {p.fill ? p.nfill : 0, p.stroke ? p.nstroke : 0};
      tap.Mix(counts, sizeof(counts));
      if (counts[0] > 0)
        tap.Mix(p.fill, sizeof(NVGvertex) * static_cast<size_t>(counts[0]));
      if (counts[1] > 0)
        tap.Mix(p.stroke, sizeof(NVGvertex) * static_cast<size_t>(counts[1]));
    }
  }

  static void Viewport(void* uptr, float width, float height, float ratio)
  {
    NanoVGFrameTap* tap = Find(uptr);
    if (tap)
    {
      const float v[3] = {width, height, ratio};
      tap->Mix(v, sizeof(v));
      tap->mRenderer.renderViewport(uptr, width, height, ratio);
    }
  }
  static void Cancel(void* uptr)
  {
    NanoVGFrameTap* tap = Find(uptr);
    if (!tap)
      return;
    // The renderer drops its queued calls, and the hash and count restart for the next frame.
    tap->mRenderer.renderCancel(uptr);
    tap->Reset();
  }
  static void Flush(void* uptr)
  {
    NanoVGFrameTap* tap = Find(uptr);
    if (!tap)
      return;
    // Without a gate every flush renders.
    if (!tap->mGate || tap->mGate->ShouldRender(tap->mHash, tap->mCalls))
    {
      tap->mRenderer.renderFlush(uptr);
      tap->mRenderedCalls += static_cast<uint64_t>(tap->mCalls);
    }
    else
    {
      // The dropped calls are cancelled so they do not stay queued into the next frame.
      tap->mRenderer.renderCancel(uptr);
      ++tap->mDroppedFlushes;
    }
    tap->Reset();
  }
  static void Fill(void* uptr, NVGpaint* paint, NVGcompositeOperationState op, NVGscissor* scissor, float fringe,
                   const float* bounds, const NVGpath* paths, int npaths)
  {
    NanoVGFrameTap* tap = Find(uptr);
    if (!tap)
      return;
    MixCommon(*tap, 1, paint, op, scissor, fringe);
    tap->Mix(bounds, 4 * sizeof(float));
    MixPaths(*tap, paths, npaths);
    tap->mRenderer.renderFill(uptr, paint, op, scissor, fringe, bounds, paths, npaths);
  }
  static void Stroke(void* uptr, NVGpaint* paint, NVGcompositeOperationState op, NVGscissor* scissor, float fringe,
                     float strokeWidth, const NVGpath* paths, int npaths)
  {
    NanoVGFrameTap* tap = Find(uptr);
    if (!tap)
      return;
    MixCommon(*tap, 2, paint, op, scissor, fringe);
    tap->Mix(&strokeWidth, sizeof(strokeWidth));
    MixPaths(*tap, paths, npaths);
    tap->mRenderer.renderStroke(uptr, paint, op, scissor, fringe, strokeWidth, paths, npaths);
  }
  static void Triangles(void* uptr, NVGpaint* paint, NVGcompositeOperationState op, NVGscissor* scissor,
                        const NVGvertex* verts, int nverts, float fringe)
  {
    NanoVGFrameTap* tap = Find(uptr);
    if (!tap)
      return;
    MixCommon(*tap, 3, paint, op, scissor, fringe);
    tap->Mix(&nverts, sizeof(nverts));
    if (nverts > 0)
      tap->Mix(verts, sizeof(NVGvertex) * static_cast<size_t>(nverts));
    tap->mRenderer.renderTriangles(uptr, paint, op, scissor, verts, nverts, fringe);
  }
  // The tap of the renderer, told that a texture changes (null when there is none).
  static NanoVGFrameTap* TextureChange(void* uptr)
  {
    NanoVGFrameTap* tap = Find(uptr);
    if (!tap)
      return nullptr;
    ++tap->mTextureChanges;
    // Called before the renderer's texture call, so the gate acts before that OpenGL work.
    if (tap->mGate)
      tap->mGate->BeforeTextureChange();
    return tap;
  }
  static int CreateTexture(void* uptr, int type, int w, int h, int flags, const unsigned char* data)
  {
    NanoVGFrameTap* tap = TextureChange(uptr);
    // With no registered tap the texture call is not passed on and 0 is returned.
    return tap ? tap->mRenderer.renderCreateTexture(uptr, type, w, h, flags, data) : 0;
  }
  static int DeleteTexture(void* uptr, int image)
  {
    NanoVGFrameTap* tap = TextureChange(uptr);
    return tap ? tap->mRenderer.renderDeleteTexture(uptr, image) : 0;
  }
  static int UpdateTexture(void* uptr, int image, int x, int y, int w, int h, const unsigned char* data)
  {
    NanoVGFrameTap* tap = TextureChange(uptr);
    return tap ? tap->mRenderer.renderUpdateTexture(uptr, image, x, y, w, h, data) : 0;
  }
};

void NanoVGFrameTap::Attach(NVGcontext* pContext, Gate* pGate)
{
  // Detaching first restores any earlier table, so the copy below is the renderer's own callbacks
  // and the tap is registered once.
  Detach();
  if (!pContext)
    return;
  NVGparams* params = nvgInternalParams(pContext);
  mContext = pContext;
  mGate = pGate;
  mRenderer = *params;
  mRenderedCalls = mDroppedFlushes = mTextureChanges = 0;
  Reset();
  {
    // Registered before the callbacks are swapped, so Find succeeds from the first call.
    Registry& r = TheRegistry();
    ScopedLock lock(r.mutex);
    r.taps.push_back(this);
    r.renderers.push_back(params->userPtr);
  }
  params->renderViewport = &Callbacks::Viewport;
  params->renderCancel = &Callbacks::Cancel;
  params->renderFlush = &Callbacks::Flush;
  params->renderFill = &Callbacks::Fill;
  params->renderStroke = &Callbacks::Stroke;
  params->renderTriangles = &Callbacks::Triangles;
  params->renderCreateTexture = &Callbacks::CreateTexture;
  params->renderDeleteTexture = &Callbacks::DeleteTexture;
  params->renderUpdateTexture = &Callbacks::UpdateTexture;
}

void NanoVGFrameTap::Detach()
{
  // Not attached: nothing to restore or unregister.
  if (!mContext)
    return;
  *nvgInternalParams(mContext) = mRenderer;
  {
    Registry& r = TheRegistry();
    ScopedLock lock(r.mutex);
    for (size_t i = 0; i < r.taps.size(); ++i)
    {
      if (r.taps[i] == this)
      {
        r.taps.erase(r.taps.begin() + static_cast<long>(i));
        r.renderers.erase(r.renderers.begin() + static_cast<long>(i));
        break;
      }
    }
  }
  // Cleared so a second Detach, or the destructor after one, does nothing.
  mContext = nullptr;
  mGate = nullptr;
}

} // namespace gui
} // namespace plugkit
