#include "graphics/records/IRECTList.h"

#include <cstring>

namespace plugkit {
namespace gui {

IRECT IRECTList::Bounds() const
{
  IRECT u;
  const int n = Size();
  for (int i = 0; i < n; ++i)
    u = u.Union(Get(i));
  return u;
}

void IRECTList::PixelAlign(float scale)
{
  const int n = Size();
  for (int i = 0; i < n; ++i)
    Get(i).PixelAlign(scale);
}

int IRECTList::Find(float x, float y) const
{
  const int n = Size();
  for (int i = 0; i < n; ++i)
    if (Get(i).Contains(x, y))
      return i;
  return -1;
}

void IRECTList::Remove(int i)
{
  const int n = Size();
  if (i < 0 || i >= n)
    return;
  IRECT* r = mRects.Get();
  std::memmove(r + i, r + i + 1, static_cast<size_t>(n - i - 1) * sizeof(IRECT));
  mRects.Resize(n - 1, false);
}

bool IRECTList::Mergeable(const IRECT& a, const IRECT& b)
{
  if (a.Empty() || b.Empty())
    return true;
  if (a.L == b.L && a.R == b.R && ((a.T >= b.T && a.T <= b.B) || (b.T >= a.T && b.T <= a.B)))
    return true;
  if (a.T == b.T && a.B == b.B && ((a.L >= b.L && a.L <= b.R) || (b.L >= a.L && b.L <= a.R)))
    return true;
  return false;
}

IRECT IRECTList::Shrink(const IRECT& r, const IRECT& x)
{
  if (x.L != r.L)
    return IRECT(r.L, r.T, x.L, r.B); // the part left of x
  if (x.T != r.T)
    return IRECT(r.L, r.T, r.R, x.T); // above x
  if (x.R != r.R)
    return IRECT(x.R, r.T, r.R, r.B); // right of x
  return IRECT(r.L, x.B, r.R, r.B);   // below x
}

bool IRECTList::IsEdgeStrip(const IRECT& r, const IRECT& x)
{
  // x spans r from one side to the other and touches a third side: removing
  // it leaves one rectangle. Spanning alone is not enough: a strip through
  // the middle leaves two.
  const int shared = (x.L == r.L) + (x.T == r.T) + (x.R == r.R) + (x.B == r.B);
  return shared >= 3;
}

IRECT IRECTList::Split(const IRECT& r, const IRECT& x)
{
  // r without x, as up to four pieces: the full-width strips above and below
  // x and the parts left and right of it. For an x in a corner of r this is
  // the classic two-piece split; for an x inside r or crossing it, nothing
  // of r is lost.
  const IRECT pieces[4] = {IRECT(r.L, r.T, r.R, x.T), IRECT(r.L, x.T, x.L, x.B), IRECT(x.R, x.T, r.R, x.B),
                           IRECT(r.L, x.B, r.R, r.B)}; // top, left, right, bottom
  const bool present[4] = {x.T > r.T, x.L > r.L, x.R < r.R, x.B < r.B};
  // The piece that replaces r: bottom, else left, else right, else top; the
  // others are appended top to bottom.
  int kept = 0;
  for (int k : {3, 1, 2, 0})
  {
    if (present[k])
    {
      kept = k;
      break;
    }
  }
  for (int k = 0; k < 4; ++k)
    if (present[k] && k != kept)
      Add(pieces[k]);
  return pieces[kept];
}

void IRECTList::Optimize()
{
  // Pass 1: remove overlaps. Splits append rectangles, so the size is read
  // again at every test. Rectangles that are not proper (negative extent,
  // non-finite edges) could keep splitting forever; a generous bound on the
  // list's growth stops the pass in that case, leaving a list that still
  // covers every area (overlaps are harmless to drawing, only slower).
  const int limit = Size() * 64 + 1024;
  for (int i = 0; i < Size() && Size() < limit; ++i)
  {
    for (int j = i + 1; j < Size() && Size() < limit; ++j)
    {
      const IRECT a = Get(i);
      const IRECT b = Get(j);
      if (a.Contains(b))
      {
        Remove(j);
        --j; // test the rectangle that moved into slot j
      }
      else if (b.Contains(a))
      {
        Remove(i);
        --i; // continue the outer loop at the same index
        break;
      }
      else if (a.Intersects(b))
      {
        const IRECT x = a.Intersect(b);
        if (IsEdgeStrip(a, x))
          Set(i, Shrink(a, x));
        else if (IsEdgeStrip(b, x))
          Set(j, Shrink(b, x));
        else if (b.Area() > a.Area())
        {
          const IRECT r = Split(a, x);
          Set(i, r);
        }
        else
        {
          const IRECT r = Split(b, x);
          Set(j, r);
        }
      }
    }
  }

  // Pass 2: merge neighbours until no pair is mergeable.
  bool merged = true;
  while (merged)
  {
    merged = false;
    for (int i = 0; i < Size() && !merged; ++i)
    {
      for (int j = i + 1; j < Size(); ++j)
      {
        if (Mergeable(Get(i), Get(j)))
        {
          Set(j, Get(i).Union(Get(j)));
          Remove(i);
          merged = true;
          break;
        }
      }
    }
  }
}

} // namespace gui
} // namespace plugkit
