/*
 * Tests cover PtrArray insertion with clamped indexes, range-checked Get and Find, and removal
 * that may also destroy elements, either directly or through a supplied function. Item appends its
 * id to a shared log when destroyed, so tests see which elements died and in what order. Ids
 * renders the list as a digit string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugkit/PtrArray.h"

using plugkit::PtrArray;

namespace {

struct Item
{
  // Without a log, destruction is not recorded; stack items use this.
  explicit Item(int id, std::vector<int>* log = nullptr) : mId(id), mLog(log) {}
  ~Item()
  {
    if (mLog)
      mLog->push_back(mId);
  }
  int mId;
  std::vector<int>* mLog;
};

std::string Ids(const PtrArray<Item>& list)
{
  std::string s;
  for (int i = 0; i < list.GetSize(); ++i)
    s += std::to_string(list.Get(i)->mId);
  return s;
}

} // namespace

TEST(CoreContainersPtrArray, InsertClampsIndexAndGetChecksRange)
{
  Item a(1), b(2), c(3), d(4), e(5);
  PtrArray<Item> list;
  EXPECT_EQ(list.Get(0), nullptr);
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);
  // An index below zero clamps to the front, and Insert returns the pointer it stored. An index
  // past the end (100 below) clamps to the back.
  EXPECT_EQ(list.Insert(-3, &d), &d);
  EXPECT_EQ(Ids(list), "4123");
  list.Insert(100, &e);
  EXPECT_EQ(Ids(list), "41235");
  EXPECT_EQ(list.Get(4), &e);
  // The same pointer may be stored twice; nothing checks for duplicates.
  list.Insert(2, &a);
  EXPECT_EQ(Ids(list), "411235");

  EXPECT_EQ(list.Get(list.GetSize()), nullptr);
  EXPECT_EQ(list.Get(-1), nullptr);
  // After two inserts before it, c sits at index 4. Find returns -1 for a pointer that is absent.
  EXPECT_EQ(list.Find(&c), 4);
  EXPECT_EQ(list.Find(nullptr), -1);
}

TEST(CoreContainersPtrArray, DeleteAndEmpty)
{
  std::vector<int> log;
  PtrArray<Item> list;
  for (int i = 1; i <= 5; ++i)
    list.Add(new Item(i, &log));

  Item* kept = list.Get(0);
  list.Delete(0); // removed but not destroyed
  EXPECT_EQ(Ids(list), "2345");
  EXPECT_TRUE(log.empty());
  delete kept;
  log.clear();

  // With the flag set, the element is destroyed as well, so the log records id 3.
  list.Delete(1, true);
  EXPECT_EQ(Ids(list), "245");
  EXPECT_EQ(log, std::vector<int>{3});

  // Out-of-range indexes, including 3 when the size is 3, are ignored even with the destroy flag.
  list.Delete(-1, true);
  list.Delete(3, true);
  EXPECT_EQ(Ids(list), "245");

  int viaFunc = 0;
  list.Delete(0, true, [&](Item* it) {
    viaFunc = it->mId;
    delete it;
  });
  EXPECT_EQ(viaFunc, 2);
  EXPECT_EQ(Ids(list), "45");

  // The null entry shows that Empty skips nulls when destroying.
  list.Add(nullptr);
  list.Add(new Item(6, &log));
  log.clear();
  const int alloc = list.m_hb.GetAllocated();
  list.Empty(true); // last to first, nulls skipped
  EXPECT_EQ(log, (std::vector<int>{6, 5, 4}));
  EXPECT_EQ(list.GetSize(), 0);
  // Empty only resets the count; the allocated block stays.
  EXPECT_EQ(list.m_hb.GetAllocated(), alloc);

  Item stackItem(9);
  list.Add(&stackItem);
  list.Empty(); // without the flag nothing is destroyed
  EXPECT_EQ(list.GetSize(), 0);
}

TEST(CoreContainersPtrArray, EmptyWithDeleteFunction)
{
  std::vector<int> order;
  PtrArray<Item> list;
  for (int i = 1; i <= 3; ++i)
    list.Add(new Item(i));
  list.Empty(true, [&](Item* it) {
    order.push_back(it->mId);
    delete it;
  });
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
}
