#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "plugkit/HeapBuf.h"

using plugkit::HeapBuf;
using plugkit::TypedBuf;

namespace {

void Fill(HeapBuf& hb, unsigned char seed)
{
  auto* p = static_cast<unsigned char*>(hb.Get());
  for (int i = 0; i < hb.GetSize(); ++i)
    p[i] = static_cast<unsigned char>(seed + i);
}

bool Holds(const HeapBuf& hb, int n, unsigned char seed)
{
  const auto* p = static_cast<const unsigned char*>(hb.Get());
  for (int i = 0; i < n; ++i)
    if (p[i] != static_cast<unsigned char>(seed + i))
      return false;
  return true;
}

} // namespace

TEST(CoreContainersHeapBuf, GrowthRuleAllocations)
{
  // Successive resizes of one buffer: the second fits, the third grows.
  HeapBuf page(4096);
  const struct
  {
    int size;
    int alloc;
  } pageSteps[] = {{10, 4000}, {4000, 4000}, {4001, 8096}, {20000, 24480}};
  for (const auto& s : pageSteps)
  {
    page.Resize(s.size);
    EXPECT_EQ(page.GetSize(), s.size);
    EXPECT_EQ(page.GetAllocated(), s.alloc) << "size " << s.size;
  }

  HeapBuf small(128);
  small.Resize(10);
  EXPECT_EQ(small.GetAllocated(), 138);

  // The rule itself, including the 4 MiB cap on one growth step.
  const struct
  {
    int64_t n;
    int gran;
    int64_t alloc;
  } rule[] = {
      {0, 4096, 0},   {10, 4096, 4000},  {4001, 4096, 8096}, {100000, 4096, 147360}, {10000000, 4096, 14192544},
      {10, 128, 138}, {1000, 128, 1500}, {100, 128, 228},
  };
  for (const auto& r : rule)
    EXPECT_EQ(HeapBuf::AllocationFor(r.n, r.gran), r.alloc) << r.n << "/" << r.gran;
}

TEST(CoreContainersHeapBuf, GrowthIsOverflowSafe)
{
  // Headroom near the top of the int range is cut, never wrapped.
  EXPECT_EQ(HeapBuf::AllocationFor(INT_MAX, 128), INT_MAX);
  EXPECT_EQ(HeapBuf::AllocationFor(INT_MAX - 10, 4096), INT_MAX);
  EXPECT_EQ(HeapBuf::AllocationFor(2000000000, 128), INT_MAX);
  EXPECT_EQ(HeapBuf::AllocationFor(static_cast<int64_t>(INT_MAX) + 1, 128), -1);

  // A byte size past INT_MAX is a failed allocation: nothing changes.
  HeapBuf hb(128);
  hb.Resize(16);
  Fill(hb, 7);
  void* before = hb.Get();
  EXPECT_EQ(hb.ResizeChecked(static_cast<int64_t>(INT_MAX) + 1), before);
  EXPECT_EQ(hb.GetSize(), 16);
  EXPECT_TRUE(Holds(hb, 16, 7));

  TypedBuf<double> doubles(4096);
  doubles.Resize(4);
  doubles.Get()[3] = 2.5;
  double* d = doubles.Resize(INT_MAX / 4); // 8 * (INT_MAX / 4) bytes overflows int
  EXPECT_EQ(doubles.GetSize(), 4);
  EXPECT_EQ(d, doubles.Get());
  EXPECT_EQ(doubles.Get()[3], 2.5);
}

TEST(CoreContainersHeapBuf, NegativeAndZeroSizes)
{
  HeapBuf hb(4096);
  EXPECT_EQ(hb.Get(), nullptr);
  hb.Resize(100);
  ASSERT_NE(hb.Get(), nullptr);

  // Negative counts as 0; with shrinking allowed the block is freed.
  EXPECT_EQ(hb.Resize(-5), nullptr);
  EXPECT_EQ(hb.GetSize(), 0);
  EXPECT_EQ(hb.GetAllocated(), 0);
  EXPECT_EQ(hb.Get(), nullptr);

  // Without shrinking the block stays allocated but Get() is still null.
  hb.Resize(100);
  EXPECT_EQ(hb.Resize(-1, false), nullptr);
  EXPECT_EQ(hb.GetSize(), 0);
  EXPECT_EQ(hb.GetAllocated(), 4000);
}

TEST(CoreContainersHeapBuf, ShrinkOnlyWhenAskedAndFarBelow)
{
  HeapBuf hb(128);
  hb.Resize(1000);
  ASSERT_EQ(hb.GetAllocated(), 1500);
  Fill(hb, 3);

  hb.Resize(100, false); // never gives memory back unless asked
  EXPECT_EQ(hb.GetAllocated(), 1500);

  hb.Resize(1000, false);
  hb.Resize(800, true); // above the threshold min(1500 / 2, 1500 - 4 * 128) = 750
  EXPECT_EQ(hb.GetAllocated(), 1500);

  hb.Resize(100, true); // below it: reallocated for 100
  EXPECT_EQ(hb.GetAllocated(), 228);
  EXPECT_EQ(hb.GetSize(), 100);
  EXPECT_TRUE(Holds(hb, 100, 3));

  // A large page-granular buffer keeps its block (threshold 1) until emptied.
  HeapBuf page(4096);
  page.Resize(5000);
  const int alloc = page.GetAllocated();
  page.Resize(1, true);
  EXPECT_EQ(page.GetAllocated(), alloc);
  page.Resize(0, true);
  EXPECT_EQ(page.GetAllocated(), 0);
}

TEST(CoreContainersHeapBuf, GrowthKeepsLeadingBytes)
{
  HeapBuf hb(128);
  hb.Resize(50);
  Fill(hb, 11);
  for (int n = 51; n < 20000; n = n * 3 / 2)
    hb.Resize(n, false);
  EXPECT_TRUE(Holds(hb, 50, 11));
}

TEST(CoreContainersHeapBuf, CopyAndMove)
{
  HeapBuf src(128);
  src.Resize(300);
  Fill(src, 40);

  HeapBuf dst(4096);
  dst.Resize(9000);
  dst = src;
  EXPECT_EQ(dst.GetSize(), 300);
  EXPECT_TRUE(Holds(dst, 300, 40));
  EXPECT_NE(dst.Get(), src.Get());
  EXPECT_EQ(dst.GetGranularity(), 4096); // the destination keeps its own rule

  HeapBuf empty(128);
  dst = empty;
  EXPECT_EQ(dst.GetSize(), 0);
  EXPECT_EQ(dst.Get(), nullptr);

  HeapBuf& self = src;
  src = self;
  EXPECT_TRUE(Holds(src, 300, 40));

  HeapBuf copy(src);
  EXPECT_TRUE(Holds(copy, 300, 40));

  HeapBuf moved(std::move(copy));
  EXPECT_EQ(moved.GetSize(), 300);
  EXPECT_EQ(copy.GetSize(), 0);
  EXPECT_TRUE(Holds(moved, 300, 40));
}

TEST(CoreContainersHeapBuf, TypedBufCountsElements)
{
  struct Rec
  {
    double a;
    char b[24];
  };
  TypedBuf<Rec> recs(4096);
  EXPECT_EQ(recs.GetSize(), 0);
  recs.Resize(10);
  EXPECT_EQ(recs.GetSize(), 10);
  EXPECT_EQ(recs.m_hb.GetSize(), 10 * static_cast<int>(sizeof(Rec)));
  recs.Get()[9].a = 4.0;
  ASSERT_TRUE(recs.Add(Rec{5.0, "x"}));
  EXPECT_EQ(recs.GetSize(), 11);
  EXPECT_EQ(recs.Get()[9].a, 4.0);
  EXPECT_EQ(recs.Get()[10].a, 5.0);
  recs.Resize(-3);
  EXPECT_EQ(recs.GetSize(), 0);
  EXPECT_EQ(recs.Get(), nullptr);
}
