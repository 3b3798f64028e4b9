#pragma once

// StaticCache: a process-wide cache of expensive items (decoded bitmaps,
// parsed SVG images, font data) shared by every editor in the process.
//
// Items are keyed by a name and the scale they were made for. The key text is
// the name followed by "-%.1fx" of the scale (knob.png at scale 2 gives
// "knob.png-2.0x"); its 64-bit FNV-1a hash is compared first, then the exact
// scale and the name byte for byte, so two keys whose hashes collide still
// miss each other. Entries stay in insertion order and the first match wins.
//
// Every operation takes the cache's lock, which is recursive: a loader may
// hold it (Lock/Unlock or a ScopedLock on GetMutex()) across several calls.
// Users retain the cache while they live; the release that drops the count
// from 1 to 0 empties it.

#include <cstdint>

#include "plugkit/Mutex.h"
#include "plugkit/PtrArray.h"
#include "plugkit/StringBuf.h"

namespace plugkit {
namespace gui {

// 64-bit FNV-1a over bytes (offset basis 0xcbf29ce484222325, prime
// 0x100000001b3), each byte taken as unsigned. The same on every platform.
constexpr uint64_t kFNV1aOffsetBasis = 0xcbf29ce484222325ULL;
constexpr uint64_t kFNV1aPrime = 0x100000001b3ULL;

inline uint64_t FNV1aHash(const void* data, size_t size, uint64_t hash = kFNV1aOffsetBasis)
{
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i)
  {
    hash ^= p[i];
    hash *= kFNV1aPrime;
  }
  return hash;
}

// Hash of a NUL-terminated text (null counts as "").
uint64_t FNV1aHash(const char* text);

// The key text of a name and scale ("knob.png-2.0x"); a null name counts as "".
void StaticCacheKeyText(const char* name, double scale, StringBuf& key);

// The hash of that key text, computed without building it on the heap.
uint64_t StaticCacheKeyHash(const char* name, double scale);

// KeyHash is the hash of a name and scale; tests may replace it to force
// collisions.
using StaticCacheKeyHashFunc = uint64_t (*)(const char* name, double scale);

template <class T, StaticCacheKeyHashFunc KeyHash = StaticCacheKeyHash>
class StaticCache
{
public:
  StaticCache() : mItems(4096) {}
  ~StaticCache() { Clear(); }

  StaticCache(const StaticCache&) = delete;
  StaticCache& operator=(const StaticCache&) = delete;

  // The item added under name at exactly this scale (the oldest such entry),
  // or null. The cache keeps ownership; the item stays valid until it is
  // removed or the cache is cleared.
  T* Find(const char* name, double scale)
  {
    if (!name)
      name = "";
    const uint64_t hash = KeyHash(name, scale);
    ScopedLock lock(mMutex);
    const int n = mItems.GetSize();
    for (int i = 0; i < n; ++i)
    {
      Entry* e = mItems.Get(i);
      if (e->hash == hash && e->scale == scale && TextEqual(e->name.Get(), name))
        return e->data;
    }
    return nullptr;
  }

  // Takes ownership of data and appends a new entry, even when the key is
  // already present (Find then keeps returning the older one). A null data
  // adds nothing. Should memory run out the item is deleted, since the cache
  // promised to own it.
  void Add(T* data, const char* name, double scale)
  {
    if (!data)
      return;
    if (!name)
      name = "";
    Entry* e = new Entry(KeyHash(name, scale), name, scale, data);
    ScopedLock lock(mMutex);
    const int before = mItems.GetSize();
    mItems.Add(e);
    if (mItems.GetSize() != before + 1)
      delete e;
  }

  // Deletes the first entry holding data, with its item; nothing when none does.
  void Remove(const T* data)
  {
    if (!data)
      return;
    ScopedLock lock(mMutex);
    const int n = mItems.GetSize();
    for (int i = 0; i < n; ++i)
    {
      if (mItems.Get(i)->data == data)
      {
        mItems.Delete(i, true);
        return;
      }
    }
  }

  // Deletes every entry with its item, the last first.
  void Clear()
  {
    ScopedLock lock(mMutex);
    mItems.Empty(true);
  }

  // One more user.
  void Retain()
  {
    ScopedLock lock(mMutex);
    ++mCount;
  }

  // One user fewer; the last one empties the cache. A release without a
  // matching retain changes nothing.
  void Release()
  {
    ScopedLock lock(mMutex);
    if (mCount <= 0)
      return;
    if (--mCount == 0)
      Clear();
  }

  int GetRefCount()
  {
    ScopedLock lock(mMutex);
    return mCount;
  }

  // Number of entries.
  int Size()
  {
    ScopedLock lock(mMutex);
    return mItems.GetSize();
  }

  // Holding the lock across several operations.
  void Lock() { mMutex.Lock(); }
  void Unlock() { mMutex.Unlock(); }
  Mutex& GetMutex() { return mMutex; }

private:
  struct Entry
  {
    Entry(uint64_t h, const char* n, double s, T* d) : hash(h), name(n, 0, 128), scale(s), data(d) {}
    ~Entry() { delete data; }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    uint64_t hash;
    StringBuf name;
    double scale;
    T* data;
  };

  static bool TextEqual(const char* a, const char* b)
  {
    while (*a && *a == *b)
    {
      ++a;
      ++b;
    }
    return *a == *b;
  }

  int mCount = 0;
  Mutex mMutex;
  PtrArray<Entry> mItems;
};

} // namespace gui
} // namespace plugkit
