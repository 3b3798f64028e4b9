// The creation procedure lets nothing reach the host: a product that cannot be made (here, its
// over-aligned allocation fails) is a null answer, not an exception.

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/aax_plugin/aax_plugin_fixture.h"

namespace {

// Large over-aligned allocations fail while this is set: the product instance is one.
std::atomic<bool> gFailLargeAlignedAllocations{false};
constexpr size_t kLarge = 64 * 1024;

void* AlignedAllocate(std::size_t size, std::align_val_t alignment)
{
  if (gFailLargeAlignedAllocations.load() && size >= kLarge)
    throw std::bad_alloc();
  const size_t align = std::max(static_cast<size_t>(alignment), sizeof(void*));
#if defined(_WIN32)
  void* p = _aligned_malloc(size ? size : 1, align);
#else
  void* p = nullptr;
  if (posix_memalign(&p, align, size ? size : 1) != 0)
    p = nullptr;
#endif
  if (!p)
    throw std::bad_alloc();
  return p;
}

void AlignedFree(void* p) noexcept
{
#if defined(_WIN32)
  _aligned_free(p);
#else
  std::free(p);
#endif
}

} // namespace

// Every aligned form is replaced together, so each block is freed by the allocator that made it.
void* operator new(std::size_t size, std::align_val_t alignment) { return AlignedAllocate(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
  try
  {
    return AlignedAllocate(size, alignment);
  }
  catch (...)
  {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
  return operator new(size, alignment, tag);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { AlignedFree(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { AlignedFree(p); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AlignedAllocate(size, alignment); }
void operator delete(void* p, std::align_val_t) noexcept { AlignedFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { AlignedFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { AlignedFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { AlignedFree(p); }

namespace korvel::test::aax {
namespace {

TEST(AAXPluginCreation, OutOfMemoryIsANullAnswer)
{
  const int32_t live = CACFUnknown::GetLiveObjectCount();
  gFailLargeAlignedAllocations.store(true);
  AAX_IEffectParameters* made = nullptr;
  EXPECT_NO_THROW(made = plugkit::IPluginAAX::Create());
  gFailLargeAlignedAllocations.store(false);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(CACFUnknown::GetLiveObjectCount(), live);

  // And the next creation works, under the creation lock the failure left.
  AAXInstance a;
  ASSERT_NE(a.plug, nullptr);
  EXPECT_EQ(CACFUnknown::GetLiveObjectCount(), live + 1);
}

} // namespace
} // namespace korvel::test::aax
