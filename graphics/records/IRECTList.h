#pragma once

// IRECTList: an ordered list of rectangles, used for the dirty areas of a
// frame. Empty rectangles may be in the list; Bounds, Find and Optimize treat
// them as the IRECT rules say.

#include "graphics/records/IRECT.h"
#include "plugkit/HeapBuf.h"

namespace plugkit {
namespace gui {

class IRECTList
{
public:
  IRECTList() : mRects(4096) {}

  // Appends (empty rectangles too); false when memory ran out.
  bool Add(const IRECT& r) { return mRects.Add(r); }
  int Size() const { return mRects.GetSize(); }
  // Rectangle i; i must lie in 0 .. Size() - 1.
  IRECT& Get(int i) { return mRects.Get()[i]; }
  const IRECT& Get(int i) const { return mRects.Get()[i]; }
  void Set(int i, const IRECT& r) { mRects.Get()[i] = r; }
  void Clear() { mRects.Resize(0, false); }

  // The union of all rectangles; empty ones leave it unchanged.
  IRECT Bounds() const;

  // Aligns every rectangle to whole device pixels at scale.
  void PixelAlign(float scale);

  // Index of the first non-empty rectangle containing (x, y), -1 when none.
  int Find(float x, float y) const;

  // Rewrites the list into rectangles that cover the same area without
  // overlapping, merging neighbours that line up.
  void Optimize();

private:
  void Remove(int i);
  static bool Mergeable(const IRECT& a, const IRECT& b);
  static IRECT Shrink(const IRECT& r, const IRECT& x);
  // True when x (inside r) covers a whole strip along one side of r.
  static bool IsEdgeStrip(const IRECT& r, const IRECT& x);
  // Splits r by x (inside r): appends all pieces of r without x but one, and
  // returns that one, which replaces r.
  IRECT Split(const IRECT& r, const IRECT& x);

  TypedBuf<IRECT> mRects;
};

} // namespace gui
} // namespace plugkit
