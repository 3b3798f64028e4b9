#pragma once

// NanoVGFrameTap: sits between NanoVG and its OpenGL renderer. Every call a NanoVG frame records
// (fills, strokes and triangles with their paints, blending, scissors and vertices, and the
// frame's viewport) is folded into a hash on its way to the renderer, so that a frame can be
// recognised as drawing exactly what an earlier one drew. At each flush a gate decides whether
// the recorded calls reach OpenGL or are dropped. The tap also counts the calls that reach
// OpenGL, and every texture created, updated or deleted (after which the same calls may show
// other pixels).

#include <cstddef>
#include <cstdint>

#include "nanovg.h"

namespace plugkit {
namespace gui {

class NanoVGFrameTap
{
public:
  class Gate
  {
  public:
    virtual ~Gate() = default;
    // At a flush: the hash of the calls recorded since the last flush or cancel and their
    // number. False drops them unrendered.
    virtual bool ShouldRender(uint64_t callsHash, int calls) = 0;
    // Before the renderer creates, updates or deletes a texture (OpenGL work).
    virtual void BeforeTextureChange() {}
  };

  NanoVGFrameTap() = default;
  ~NanoVGFrameTap() { Detach(); }
  NanoVGFrameTap(const NanoVGFrameTap&) = delete;
  NanoVGFrameTap& operator=(const NanoVGFrameTap&) = delete;

  // Wraps the context's renderer (gate may be null: every flush renders). Detach before the
  // context is deleted.
  void Attach(NVGcontext* pContext, Gate* pGate);
  void Detach();

  // Calls that reached OpenGL, and flushes dropped, since attached.
  uint64_t RenderedCalls() const { return mRenderedCalls; }
  uint64_t DroppedFlushes() const { return mDroppedFlushes; }
  // Grows with every texture created, updated or deleted.
  uint64_t TextureChanges() const { return mTextureChanges; }

private:
  struct Callbacks;
  friend struct Callbacks;
  static NanoVGFrameTap* Find(void* pRenderer);

  void Mix(const void* pData, size_t size);
  void Reset();

  NVGcontext* mContext = nullptr;
  Gate* mGate = nullptr;
  // The renderer's own callbacks, called through.
  NVGparams mRenderer = {};

  uint64_t mHash = 0;
  int mCalls = 0;
  uint64_t mRenderedCalls = 0;
  uint64_t mDroppedFlushes = 0;
  uint64_t mTextureChanges = 0;
};

} // namespace gui
} // namespace plugkit
