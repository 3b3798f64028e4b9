#pragma once

// Owning-on-request list of pointers over a HeapBuf.

#include <climits>
#include <cstring>
#include <functional>

#include "plugkit/HeapBuf.h"

namespace plugkit {

template <class T>
class PtrArray
{
public:
  using DeleteFunc = std::function<void(T*)>;

  explicit PtrArray(int granularity = 4096) : m_hb(granularity) {}
  // The list never deletes its items by itself: callers call Empty(true) when
  // they own them.
  ~PtrArray() = default;
  PtrArray(const PtrArray&) = delete;
  PtrArray& operator=(const PtrArray&) = delete;

  int GetSize() const { return m_hb.GetSize() / static_cast<int>(sizeof(T*)); }

  T** GetList() const { return static_cast<T**>(m_hb.Get()); }

  // Null for an index outside 0 .. count - 1.
  T* Get(int index) const
  {
    T** list = GetList();
    if (!list || index < 0 || index >= GetSize())
      return nullptr;
    return list[index];
  }

  // Appends; the list is unchanged when memory runs out.
  T* Add(T* item)
  {
    const int n = GetSize();
    if (!Grow(n))
      return item;
    GetList()[n] = item;
    return item;
  }

  // index is clamped to 0 .. count; later items move up by one.
  T* Insert(int index, T* item)
  {
    const int n = GetSize();
    if (index < 0)
      index = 0;
    if (index > n)
      index = n;
    if (!Grow(n))
      return item;
    T** list = GetList();
    std::memmove(list + index + 1, list + index, static_cast<size_t>(n - index) * sizeof(T*));
    list[index] = item;
    return item;
  }

  // Removes the item at index (later items move down); with deleteItem it is
  // destroyed first, by deleteFunc when given. Out of range: nothing happens.
  void Delete(int index, bool deleteItem = false, const DeleteFunc& deleteFunc = nullptr)
  {
    const int n = GetSize();
    T** list = GetList();
    if (!list || index < 0 || index >= n)
      return;
    T* item = list[index];
    if (deleteItem && item)
    {
      if (deleteFunc)
        deleteFunc(item);
      else
        delete item;
    }
    // The list may have been changed by a destructor; re-read it.
    list = GetList();
    const int m = GetSize();
    if (!list || index >= m)
      return;
    std::memmove(list + index, list + index + 1, static_cast<size_t>(m - index - 1) * sizeof(T*));
    m_hb.Resize((m - 1) * static_cast<int>(sizeof(T*)), false);
  }

  // With deleteItems, destroys the items from the last to the first; then the
  // count is 0. The allocation stays.
  void Empty(bool deleteItems = false, const DeleteFunc& deleteFunc = nullptr)
  {
    if (deleteItems)
    {
      int n;
      while ((n = GetSize()) > 0)
      {
        T* item = GetList()[n - 1];
        // Shrink first so that a destructor looking at the list does not see
        // a dangling pointer.
        m_hb.Resize((n - 1) * static_cast<int>(sizeof(T*)), false);
        if (item)
        {
          if (deleteFunc)
            deleteFunc(item);
          else
            delete item;
        }
      }
    }
    m_hb.Resize(0, false);
  }

  // Index of item, -1 when absent.
  int Find(const T* item) const
  {
    const int n = GetSize();
    T** list = GetList();
    for (int i = 0; i < n; ++i)
      if (list[i] == item)
        return i;
    return -1;
  }

  HeapBuf m_hb;

private:
  bool Grow(int n)
  {
    if (n >= INT_MAX / static_cast<int>(sizeof(T*)))
      return false;
    const int want = (n + 1) * static_cast<int>(sizeof(T*));
    m_hb.Resize(want, false);
    return m_hb.GetSize() == want;
  }
};

} // namespace plugkit
