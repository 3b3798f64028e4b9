// Process-wide resource caches: key hashing, matching rule, ownership,
// reference counting and locking.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "graphics/StaticCache.h"

using namespace plugkit::gui;
using plugkit::ScopedLock;
using plugkit::StringBuf;

namespace {

// An item that counts how many of its kind are alive.
std::atomic<int> gLiveItems{0};

struct Item
{
  explicit Item(int v = 0) : value(v) { ++gLiveItems; }
  ~Item() { --gLiveItems; }
  int value;
};

uint64_t SameHashForAll(const char*, double) { return 42; }

} // namespace

TEST(GfxCache, FNV1aValuesAreFixedOnEveryPlatform)
{
  struct Case
  {
    const char* text;
    uint64_t hash;
  };
  const Case cases[] = {
      {"", 0xcbf29ce484222325ULL},
      {"a", 0xaf63dc4c8601ec8cULL},
      {"knob.png-2.0x", 0xe0552d2e9da448ffULL},
      {"Roboto-Regular-1.0x", 0xaf2c870c47845953ULL},
      {"\xff", 0xaf64724c8602eb6eULL}, // bytes are taken as unsigned
  };
  for (const Case& c : cases)
    EXPECT_EQ(FNV1aHash(c.text), c.hash) << c.text;
  EXPECT_EQ(FNV1aHash(static_cast<const char*>(nullptr)), 0xcbf29ce484222325ULL);

  StringBuf key;
  StaticCacheKeyText("knob.png", 2.0, key);
  EXPECT_STREQ(key.Get(), "knob.png-2.0x");
  StaticCacheKeyText("knob.png", 1.25, key);
  EXPECT_STREQ(key.Get(), "knob.png-1.2x");
  EXPECT_EQ(StaticCacheKeyHash("knob.png", 2.0), 0xe0552d2e9da448ffULL);
  EXPECT_EQ(StaticCacheKeyHash("Roboto-Regular", 1.0), 0xaf2c870c47845953ULL);
  // A huge scale still makes a full key (no truncation, no overflow).
  StaticCacheKeyText("x", 1e300, key);
  EXPECT_EQ(key.GetLength(), 1 + 1 + 301 + 3);
}

TEST(GfxCache, FindMatchesNameAndExactScale)
{
  gLiveItems = 0;
  {
    StaticCache<Item> cache;
    Item* two = new Item(2);
    cache.Add(two, "knob.png", 2.0);
    EXPECT_EQ(cache.Find("knob.png", 1.0), nullptr);
    EXPECT_EQ(cache.Find("knob.png", 2.0), two);
    EXPECT_EQ(cache.Find("knob.png", 2.01), nullptr); // "2.0x" too, but not the exact scale
    EXPECT_EQ(cache.Find("knob", 2.0), nullptr);
    EXPECT_EQ(cache.Find(nullptr, 2.0), nullptr);
    cache.Add(new Item(0), nullptr, 1.0); // null name counts as ""
    EXPECT_NE(cache.Find("", 1.0), nullptr);
    cache.Add(nullptr, "nothing", 1.0); // adds nothing
    EXPECT_EQ(cache.Size(), 2);
  }
  EXPECT_EQ(gLiveItems, 0); // the cache owned and freed its items
}

TEST(GfxCache, CollidingHashesStillCompareNames)
{
  gLiveItems = 0;
  StaticCache<Item, SameHashForAll> cache;
  Item* a = new Item(1);
  Item* b = new Item(2);
  cache.Add(a, "alpha", 1.0);
  cache.Add(b, "beta", 1.0);
  EXPECT_EQ(cache.Find("alpha", 1.0), a);
  EXPECT_EQ(cache.Find("beta", 1.0), b);
  EXPECT_EQ(cache.Find("gamma", 1.0), nullptr);
  EXPECT_EQ(cache.Find("alph", 1.0), nullptr);
  EXPECT_EQ(cache.Find("alphaa", 1.0), nullptr);
  EXPECT_EQ(cache.Find("alpha", 2.0), nullptr);
}

TEST(GfxCache, DuplicateKeysKeepBothAndRemoveTakesTheGivenOne)
{
  gLiveItems = 0;
  StaticCache<Item> cache;
  Item* first = new Item(1);
  Item* second = new Item(2);
  cache.Add(first, "bg.svg", 1.0);
  cache.Add(second, "bg.svg", 1.0);
  EXPECT_EQ(cache.Size(), 2);
  EXPECT_EQ(cache.Find("bg.svg", 1.0), first);

  cache.Remove(second);
  EXPECT_EQ(cache.Size(), 1);
  EXPECT_EQ(gLiveItems, 1);
  EXPECT_EQ(cache.Find("bg.svg", 1.0), first);

  Item stranger;
  cache.Remove(&stranger); // not held: nothing happens
  cache.Remove(nullptr);
  EXPECT_EQ(cache.Size(), 1);

  cache.Add(new Item(3), "other", 1.0);
  cache.Remove(first);
  EXPECT_EQ(cache.Find("bg.svg", 1.0), nullptr);
  EXPECT_NE(cache.Find("other", 1.0), nullptr); // the gap closed
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0);
  EXPECT_EQ(gLiveItems, 1); // only the stack item
}

TEST(GfxCache, LastReleaseEmptiesTheCache)
{
  gLiveItems = 0;
  StaticCache<Item> cache;
  cache.Retain(); // first editor
  cache.Add(new Item, "a", 1.0);
  cache.Retain(); // second editor
  cache.Add(new Item, "b", 1.0);
  cache.Release(); // one closes: items survive
  EXPECT_EQ(cache.Size(), 2);
  EXPECT_EQ(cache.GetRefCount(), 1);
  cache.Release(); // the last closes
  EXPECT_EQ(cache.Size(), 0);
  EXPECT_EQ(gLiveItems, 0);
  EXPECT_EQ(cache.GetRefCount(), 0);

  // An unmatched release neither goes negative nor hides a later clear.
  cache.Release();
  EXPECT_EQ(cache.GetRefCount(), 0);
  cache.Retain();
  cache.Add(new Item, "c", 1.0);
  cache.Release();
  EXPECT_EQ(cache.Size(), 0);
}

TEST(GfxCache, LockIsRecursiveAndNestsAcrossCaches)
{
  StaticCache<Item> bitmaps;
  StaticCache<Item> svgs;
  {
    // As an editor is built: bitmap lock held while the SVG cache is retained;
    // the operations take their own lock again on the same thread.
    ScopedLock b(bitmaps.GetMutex());
    bitmaps.Retain();
    ScopedLock s(svgs.GetMutex());
    svgs.Retain();
    bitmaps.Add(new Item, "x", 1.0);
    EXPECT_NE(bitmaps.Find("x", 1.0), nullptr);
  }
  bitmaps.Lock();
  bitmaps.Release();
  bitmaps.Unlock();
  svgs.Release();
  EXPECT_EQ(bitmaps.Size(), 0);
}

TEST(GfxCache, ConcurrentEditorsShareOneCache)
{
  gLiveItems = 0;
  StaticCache<Item> cache;
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::atomic<int> wrongValues{0};
  cache.Retain(); // keeps the cache alive while the workers come and go
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
  {
    threads.emplace_back([&, t] {
      const std::string mine = "item" + std::to_string(t);
      for (int r = 0; r < kRounds; ++r)
      {
        cache.Retain();
        // Each worker loads its own item once, as a loader would: under the
        // lock, look up and add when missing.
        {
          ScopedLock lock(cache.GetMutex());
          if (!cache.Find(mine.c_str(), 1.0))
            cache.Add(new Item(t), mine.c_str(), 1.0);
        }
        Item* found = cache.Find(mine.c_str(), 1.0);
        if (!found || found->value != t)
          ++wrongValues;
        Item* shared = cache.Find("shared", 2.0);
        if (!shared)
        {
          ScopedLock lock(cache.GetMutex());
          if (!cache.Find("shared", 2.0))
            cache.Add(new Item(-1), "shared", 2.0);
        }
        if (r % 50 == 49)
        {
          ScopedLock lock(cache.GetMutex());
          cache.Remove(cache.Find(mine.c_str(), 1.0));
        }
        cache.Release();
      }
    });
  }
  for (std::thread& th : threads)
    th.join();
  EXPECT_EQ(wrongValues, 0);
  EXPECT_EQ(cache.Find("shared", 2.0) != nullptr, true);
  EXPECT_LE(cache.Size(), kThreads + 1);
  EXPECT_EQ(cache.GetRefCount(), 1);
  cache.Release();
  EXPECT_EQ(cache.Size(), 0);
  EXPECT_EQ(gLiveItems, 0);
}
