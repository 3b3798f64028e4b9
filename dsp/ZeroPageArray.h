#pragma once
// An array of doubles in pages that the system hands out zeroed and backs with memory only
// once they are touched. Long delay lines whose storage may never be reached in full cost
// only what they use: the owner says how far it may touch (Commit), clearing touches only
// that part, and construction never writes the whole array.
#include <cstddef>

namespace plugkit {

class ZeroPageArray
{
public:
  ZeroPageArray() = default;
  ~ZeroPageArray();
  ZeroPageArray(const ZeroPageArray&) = delete;
  ZeroPageArray& operator=(const ZeroPageArray&) = delete;

  // New size; values below min(old committed extent, size) are kept, the rest read zero.
  // Configuration only (maps memory). Returns false (and leaves the array empty) when the
  // system refuses the memory.
  bool Resize(size_t size);

  // Makes [0, n) usable (clamped to the size) and counts it as touched. Only needed on systems
  // that commit on demand; cheap when nothing grows. Not for the audio thread when n grows.
  void Commit(size_t n);

  // Makes [0, n) usable (clamped to the size) without counting it as touched, so that Claim
  // can later hand it out without the system. Configuration only; false when the system
  // refuses the memory (what was usable before stays usable).
  bool MakeUsable(size_t n);

  // Counts [0, n) as touched, held to what is usable; never calls the system (safe on the
  // audio thread). Returns the extent granted, at most n.
  size_t Claim(size_t n);

  // Times any array asked the system to make memory usable (a growth of the usable extent),
  // in this process: lets tests check that a code path never does.
  static size_t UsableGrowths();

  // Zeroes what was committed.
  void Clear();

  double* Data() { return mData; }
  const double* Data() const { return mData; }
  size_t Size() const { return mSize; }
  size_t Committed() const { return mCommitted; }
  size_t Usable() const { return mUsable; }

private:
  void Release();

  double* mData = nullptr;
  size_t mSize = 0;
  size_t mCommitted = 0; // values that may have been touched
  size_t mUsable = 0;    // values the system has made usable (at least mCommitted)
  size_t mSkew = 0;      // values between the mapping's start and mData
};

} // namespace plugkit
