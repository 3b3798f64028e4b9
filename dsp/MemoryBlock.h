#pragma once
// A block of zeroed doubles taken from the system in one piece with every page backed when it
// is taken (committed and resident), before the audio thread comes near it: reading or
// writing it later costs no allocation, commit or page fault. Set-up code takes one block for
// all the buffers of an owner and hands out parts of it. The kernel backs the pages in one
// call where it can (a fault per page costs far more).
#include <cstddef>

namespace plugkit {

class MemoryBlock
{
public:
  // Parts handed out start on this many values (a cache line), so that vector code may assume
  // the alignment and no part shares a line with its neighbour.
  static constexpr size_t kAlignValues = 8;

  MemoryBlock() = default;
  ~MemoryBlock() { Release(); }
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;

  // Replaces the block by one of `values` zeroed doubles (none for 0). Configuration only.
  // False, and no block, when the system refuses the memory.
  bool Allocate(size_t values);
  void Release();
  void Swap(MemoryBlock& other);

  double* Data() { return mData; }
  const double* Data() const { return mData; }
  size_t Size() const { return mSize; }

  // Values a part of n values takes in a block, so that the next part stays aligned.
  static size_t Footprint(size_t n) { return (n + kAlignValues - 1) / kAlignValues * kAlignValues; }

  // Blocks any owner took from the system in this process: lets tests check that a code path
  // never does.
  static size_t Allocations();

private:
  double* mData = nullptr;
  size_t mSize = 0;
};

} // namespace plugkit
