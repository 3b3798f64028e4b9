/*
 * Checks a font's bytes before the rasteriser uses them, returning null when they pass or a short
 * fault message. Checker runs fixed stages and stops at the first fault: Directory bounds every
 * table and finds the required ones, Metrics reads the header fields, Glyphs checks every outline
 * and composite and builds a count of glyphs too large for the glyph cache, CharacterMap walks the
 * chosen Unicode subtable, then kern and GPOS are checked. The order matters, because later stages
 * read fields set by earlier ones, for example Reachable needs mTooLargeBefore from Glyphs. Range
 * reads do no bounds checks of their own, so each read follows a Has call or a length check made
 * earlier.
 */
#include "graphics/FontCheck.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plugkit {
namespace gui {

namespace {

// A table (or any piece of the file) with checked big-endian reads.
struct Range
{
  // Start of the whole file; every read adds offset, so a Range is a window into the same bytes.
  const unsigned char* data = nullptr;
  uint32_t offset = 0; // in the file
  uint32_t length = 0;

  // Written as bytes <= length - at after at <= length so the sum never wraps in 32 bits: with
  // length 10, at 8 and bytes 4, 4 <= 2 fails.
  bool Has(uint32_t at, uint32_t bytes) const { return at <= length && bytes <= length - at; }
  // No bounds check here; the caller must have called Has first. The bytes 0x01 0x02 read as 258.
  uint32_t U16(uint32_t at) const
  {
    const unsigned char* p = data + offset + at;
    return (static_cast<uint32_t>(p[0]) << 8) | p[1];
  }
  // Reinterprets the 16 bits, so 0xFFFE reads as -2.
  int32_t S16(uint32_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(uint32_t at) const { return (U16(at) << 16) | U16(at + 2); }
  // The piece from `at` to the end of this range.
  Range From(uint32_t at) const { return Range{data, offset + at, length - at}; }
};

// Used once per font: fields filled by one stage (table ranges, glyph count, location format) are
// read by the stages after it.
class Checker
{
public:
  // mFile spans the whole input at offset 0; directory is where the table directory starts within
  // it.
  Checker(const unsigned char* data, uint32_t size, uint32_t directory) : mFile{data, 0, size}, mDir(directory) {}

  const char* Run();

private:
  bool Table(const char* tag, Range& out) const;
  const char* Directory();
  const char* Metrics();
  const char* CharacterMap();
  const char* CmapSubtable(const Range& sub);
  const char* Glyphs();
  // depth counts composite nesting from the top-level glyph.
  const char* Glyph(uint32_t index, int depth);
  void Locate(uint32_t index, uint32_t& start, uint32_t& end) const;
  bool FitsGlyphCache(uint32_t index) const;
  const char* Reachable(uint32_t first, uint32_t last) const;
  const char* Kerning();
  const char* Gpos();
  bool Coverage(const Range& gpos, uint32_t at, int32_t& maxIndex);
  bool ClassDef(const Range& gpos, uint32_t at);

  Range mFile;
  uint32_t mDir;
  uint32_t mNumTables = 0;
  uint32_t mNumGlyphs = 0;
  int mLocaFormat = 0;
  Range mHead, mHhea, mHmtx, mMaxp, mCmap, mLoca, mGlyf;
  // Glyph state for composites: 0 unchecked, 1 being checked, 2 sound.
  std::vector<unsigned char> mGlyphState;
  // How many glyphs below each index the glyph cache cannot hold (numGlyphs + 1 entries), so
  // that a character-map range is checked at once however many glyphs it names.
  std::vector<uint32_t> mTooLargeBefore;
  // A value of -2 marks an unsound table; -1 comes from a table that lists no glyphs.
  std::unordered_map<uint32_t, int32_t> mCoverage; // coverage table -> highest index, -1 bad
  // Lookup offsets go in as they are and subtable offsets with the top bit set, so the two kinds
  // cannot collide in one set.
  std::unordered_set<uint32_t> mSoundPieces;       // GPOS pieces already checked
};

// Linear search over the 16-byte records after the 12-byte directory header: tag at +0, offset at
// +8, length at +12. With a duplicate tag the first record wins. Reads are in bounds because
// Directory checked the records first.
bool Checker::Table(const char* tag, Range& out) const
{
  for (uint32_t i = 0; i < mNumTables; ++i)
  {
    const uint32_t rec = mDir + 12 + 16 * i;
    if (std::memcmp(mFile.data + rec, tag, 4) != 0)
      continue;
    out = Range{mFile.data, mFile.U32(rec + 8), mFile.U32(rec + 12)};
    return true;
  }
  return false;
}

const char* Checker::Directory()
{
  if (!mFile.Has(mDir, 12))
    return "table directory outside the file";
  mNumTables = mFile.U16(mDir + 4);
  // At most 16 * 65535 bytes, so the product cannot wrap.
  if (!mFile.Has(mDir + 12, 16 * mNumTables))
    return "table records outside the file";
  for (uint32_t i = 0; i < mNumTables; ++i)
  {
    const uint32_t rec = mDir + 12 + 16 * i;
    // Each table is bounded by the file here, so later reads only need to check against their own
    // table's length.
    if (!mFile.Has(mFile.U32(rec + 8), mFile.U32(rec + 12)))
      return "a table lies outside the file";
  }
  struct Required
  {
    const char* tag;
    Range* range;
    uint32_t minLength;
  };
  // The minimum lengths cover the fixed fields read later without Has: head up to offset 52, hhea
  // up to 36, maxp up to 6, cmap up to 4. hmtx, loca and glyf are sized against the glyph count
  // later.
  const Required required[] = {{"head", &mHead, 54}, {"hhea", &mHhea, 36}, {"maxp", &mMaxp, 6}, {"hmtx", &mHmtx, 0},
                               {"cmap", &mCmap, 4},  {"loca", &mLoca, 0},  {"glyf", &mGlyf, 0}};
  for (const Required& r : required)
  {
    if (!Table(r.tag, *r.range))
      return "a table the rasteriser needs is missing";
    if (r.range->length < r.minLength)
      return "a table is too short";
  }
  return nullptr;
}

const char* Checker::Metrics()
{
  // A zero value at head offset 18 is refused.
  if (mHead.U16(18) == 0)
    return "no units per em";
  mLocaFormat = mHead.S16(50);
  if (mLocaFormat != 0 && mLocaFormat != 1)
    return "unknown glyph location format";
  // Pixel sizes are scaled by the ascender's distance from the descender.
  if (mHhea.S16(4) <= mHhea.S16(6))
    return "ascender not above descender";
  mNumGlyphs = mMaxp.U16(4);
  if (mNumGlyphs == 0)
    return "no glyphs";
  // Glyphs past the long metrics share the last advance and read one side bearing each.
  const uint32_t longMetrics = mHhea.U16(34);
  if (longMetrics == 0)
    return "no horizontal metrics";
  // With 10 glyphs and 4 long metrics, 4 * 4 + 2 * 6 = 28 bytes are needed.
  const uint32_t needed =
      longMetrics >= mNumGlyphs ? 4 * longMetrics : 4 * longMetrics + 2 * (mNumGlyphs - longMetrics);
  if (mHmtx.length < needed)
    return "horizontal metrics too short";
  return nullptr;
}

const char* Checker::CmapSubtable(const Range& sub)
{
  if (!sub.Has(0, 2))
    return "character map outside its table";
  const uint32_t format = sub.U16(0);
  switch (format)
  {
    case 0:
    {
      // The rasteriser reads as many bytes as the subtable's length field says.
      if (!sub.Has(0, 6))
        return "character map too short";
      // In format 0 each byte from 6 up to the length field is one glyph index; a length of 262
      // covers 256 codes.
      const uint32_t length = sub.U16(2);
      if (length < 6 || !sub.Has(0, length))
        return "character map too short";
      for (uint32_t c = 6; c < length; ++c)
        if (const char* fault = Reachable(sub.data[sub.offset + c], sub.data[sub.offset + c]))
          return fault;
      return nullptr;
    }
    case 6:
    {
      if (!sub.Has(0, 10))
        return "character map too short";
      const uint32_t count = sub.U16(8);
      if (!sub.Has(10, 2 * count))
        return "character map too short";
      for (uint32_t i = 0; i < count; ++i)
        if (const char* fault = Reachable(sub.U16(10 + 2 * i), sub.U16(10 + 2 * i)))
          return fault;
      return nullptr;
    }
    case 4:
    {
      if (!sub.Has(0, 14))
        return "character map too short";
      // The field holds twice the segment count, so it must be even and non-zero.
      const uint32_t segX2 = sub.U16(6);
      const uint32_t segs = segX2 / 2;
      if (segs == 0 || segX2 % 2 != 0)
        return "character map without segments";
      // The rasteriser's binary search trusts these three fields.
      uint32_t searchRange = 2;
      uint32_t selector = 0;
      while (searchRange * 2 <= segX2)
      {
        searchRange *= 2;
        ++selector;
      }
      if (sub.U16(8) != searchRange || sub.U16(10) != selector || sub.U16(12) != segX2 - searchRange)
        return "character map search fields inconsistent";
      // Four parallel arrays of segX2 bytes: end codes at 14, then a 2-byte gap, start codes,
      // deltas and range offsets.
      const uint32_t ends = 14, starts = 16 + segX2, deltas = starts + segX2, rangeOffsets = deltas + segX2;
      if (!sub.Has(0, rangeOffsets + segX2))
        return "character map too short";
      uint32_t previousEnd = 0;
      for (uint32_t s = 0; s < segs; ++s)
      {
        const uint32_t start = sub.U16(starts + 2 * s);
        const uint32_t end = sub.U16(ends + 2 * s);
        // Each segment must start after the previous one ends, so segments are strictly increasing
        // and never overlap.
        if (end < start || (s > 0 && start <= previousEnd))
          return "character map segments out of order";
        previousEnd = end;
        const uint32_t delta = sub.U16(deltas + 2 * s);
        const uint32_t rangeOffset = sub.U16(rangeOffsets + 2 * s);
        // Segments are ordered and apart, so this visits each code once at most.
        for (uint32_t c = start; c <= end; ++c)
        {
          uint32_t glyph;
          if (rangeOffset == 0)
            glyph = (c + delta) & 0xFFFF;
          else
          {
            // A range offset counts from its own slot in the range-offset array, then 2 bytes per
            // code past the segment start.
            const uint32_t at = rangeOffsets + 2 * s + rangeOffset + 2 * (c - start);
            if (!sub.Has(at, 2))
              return "character map points outside its table";
            glyph = sub.U16(at); // the rasteriser takes it as it stands
          }
          if (const char* fault = Reachable(glyph, glyph))
            return fault;
        }
      }
      // The last segment must end at 0xFFFF.
      if (sub.U16(ends + 2 * (segs - 1)) != 0xFFFF)
        return "character map without its final segment";
      return nullptr;
    }
    case 12:
    case 13:
    {
      if (!sub.Has(0, 16))
        return "character map too short";
      const uint32_t groups = sub.U32(12);
      // Dividing avoids the overflow that 12 * groups could cause.
      if (groups > (sub.length - 16) / 12)
        return "character map too short";
      for (uint32_t g = 0; g < groups; ++g)
      {
        const uint32_t start = sub.U32(16 + 12 * g);
        const uint32_t end = sub.U32(20 + 12 * g);
        const uint32_t glyph = sub.U32(24 + 12 * g);
        if (end < start)
          return "character map groups out of order";
        // Format 12 maps a run of codes to consecutive glyphs, while format 13 maps the whole
        // group to one glyph. For codes 0x41..0x43 with glyph 5, the last glyph is 7 in format 12
        // and 5 in format 13. The 64-bit sum cannot wrap.
        const uint64_t last = format == 12 ? static_cast<uint64_t>(glyph) + (end - start) : glyph;
        if (last >= mNumGlyphs)
          return "character map names a missing glyph";
        if (const char* fault = Reachable(glyph, static_cast<uint32_t>(last)))
          return fault;
      }
      return nullptr;
    }
    default: return "character map format not supported";
  }
}

const char* Checker::CharacterMap()
{
  const uint32_t count = mCmap.U16(2);
  if (!mCmap.Has(4, 8 * count))
    return "character map records outside their table";
  // The rasteriser takes the last Unicode subtable it meets.
  uint32_t chosen = 0;
  bool found = false;
  for (uint32_t i = 0; i < count; ++i)
  {
    const uint32_t rec = 4 + 8 * i;
    const uint32_t platform = mCmap.U16(rec);
    const uint32_t encoding = mCmap.U16(rec + 2);
    // Platform 0, or platform 3 with encoding 1 or 10; a later match overwrites an earlier one.
    if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
    {
      chosen = mCmap.U32(rec + 4);
      found = true;
    }
  }
  if (!found)
    return "no Unicode character map";
  // Keeps From's length - chosen from wrapping.
  if (chosen >= mCmap.length)
    return "character map outside its table";
  return CmapSubtable(mCmap.From(chosen));
}

// Where a glyph's outline starts and ends in the outlines table.
void Checker::Locate(uint32_t index, uint32_t& start, uint32_t& end) const
{
  // Format 0 stores halved 16-bit offsets and format 1 full 32-bit ones. Reading entry index + 1
  // relies on Glyphs having checked that there are numGlyphs + 1 entries.
  start = mLocaFormat ? mLoca.U32(4 * index) : 2 * mLoca.U16(2 * index);
  end = mLocaFormat ? mLoca.U32(4 * index + 4) : 2 * mLoca.U16(2 * index + 2);
}

// A memoised depth-first walk: state 1 marks glyphs on the current path, so meeting one again
// means a cycle. A fault leaves its glyph at state 1, but Run stops there anyway.
const char* Checker::Glyph(uint32_t index, int depth)
{
  if (mGlyphState[index] == 2)
    return nullptr;
  if (mGlyphState[index] == 1)
    return "composite glyphs refer to each other in a loop";
  if (depth > 16)
    return "composite glyphs nested too deep";
  uint32_t a, b;
  Locate(index, a, b);
  // Together with a <= b, this keeps the outline inside the glyf table.
  if (b < a || b > mGlyf.length)
    return "glyph locations out of order or outside the outlines";
  mGlyphState[index] = 1;
  if (a != b)
  {
    const Range g{mGlyf.data, mGlyf.offset + a, b - a};
    if (!g.Has(0, 10))
      return "glyph header too short";
    // The font stash sizes the glyph's bitmap from this box.
    if (g.S16(2) > g.S16(6) || g.S16(4) > g.S16(8))
      return "glyph box upside down";
    const int32_t contours = g.S16(0);
    if (contours > 0)
    {
      const uint32_t n = static_cast<uint32_t>(contours);
      // Covers the contour end points plus the 2-byte instruction length that follows them.
      if (!g.Has(10, 2 * n + 2))
        return "glyph contours too short";
      uint32_t previous = 0;
      for (uint32_t c = 0; c < n; ++c)
      {
        const uint32_t end = g.U16(10 + 2 * c);
        if (c > 0 && end <= previous)
          return "glyph contour ends out of order";
        previous = end;
      }
      // The ends rise strictly, so the last one plus one gives the point count.
      const uint32_t points = previous + 1;
      const uint32_t instructions = g.U16(10 + 2 * n);
      uint32_t at = 12 + 2 * n;
      if (!g.Has(at, instructions))
        return "glyph instructions too short";
      at += instructions;
      // Flags with repeats, then the coordinate sizes they ask for.
      uint32_t xBytes = 0, yBytes = 0;
      // Flag bit 8 adds a repeat count byte. Bits 2 and 4 mark one-byte x and y values; otherwise
      // bits 16 and 32 mean no bytes, else two. A lone flag of 0x02 costs 1 x byte and 2 y bytes.
      for (uint32_t p = 0; p < points;)
      {
        if (!g.Has(at, 1))
          return "glyph flags too short";
        const unsigned flags = g.data[g.offset + at++];
        uint32_t repeat = 1;
        if (flags & 8)
        {
          if (!g.Has(at, 1))
            return "glyph flags too short";
          repeat += g.data[g.offset + at++];
        }
        // Clamped so an oversized repeat cannot inflate the byte counts past the remaining points.
        if (repeat > points - p)
          repeat = points - p;
        xBytes += repeat * ((flags & 2) ? 1 : ((flags & 16) ? 0 : 2));
        yBytes += repeat * ((flags & 4) ? 1 : ((flags & 32) ? 0 : 2));
        p += repeat;
      }
      if (!g.Has(at, xBytes) || !g.Has(at + xBytes, yBytes))
        return "glyph coordinates too short";
    }
    else if (contours < 0)
    {
      // Each component has flags, a glyph index and arguments (4 bytes with bit 1, else 2), then
      // an optional scale of 2, 4 or 8 bytes chosen by bits 8, 64 and 128.
      uint32_t at = 10;
      for (bool more = true; more;)
      {
        if (!g.Has(at, 4))
          return "composite glyph too short";
        const uint32_t flags = g.U16(at);
        const uint32_t component = g.U16(at + 2);
        at += 4;
        // Bit 2 means the arguments are x and y offsets.
        if (!(flags & 2))
          return "composite glyph matches points"; // not drawn by the rasteriser
        at += (flags & 1) ? 4 : 2;
        if (flags & 8)
          at += 2;
        else if (flags & 64)
          at += 4;
        else if (flags & 128)
          at += 8;
        // Checks that everything up to the end of this component lies inside the glyph.
        if (!g.Has(0, at))
          return "composite glyph too short";
        // The rasteriser reads the index as signed.
        if (component >= mNumGlyphs || component >= 0x8000)
          return "composite glyph names a missing glyph";
        if (const char* fault = Glyph(component, depth + 1))
          return fault;
        // Bit 32 means another component follows.
        more = (flags & 32) != 0;
      }
    }
  }
  mGlyphState[index] = 2;
  return nullptr;
}

const char* Checker::Glyphs()
{
  const uint32_t entry = mLocaFormat ? 4 : 2;
  // Division avoids wrapping; numGlyphs + 1 entries are needed because Locate reads the next
  // entry.
  if (mLoca.length / entry < mNumGlyphs + 1)
    return "glyph locations too short";
  mGlyphState.assign(mNumGlyphs, 0);
  for (uint32_t i = 0; i < mNumGlyphs; ++i)
    if (const char* fault = Glyph(i, 0))
      return fault;
  mTooLargeBefore.assign(mNumGlyphs + 1, 0);
  // A prefix count: if only glyph 2 of four is too large, the array is [0,0,0,1,1], and
  // Reachable(1,3) compares 1 with 0 and fails.
  for (uint32_t i = 0; i < mNumGlyphs; ++i)
    mTooLargeBefore[i + 1] = mTooLargeBefore[i] + (FitsGlyphCache(i) ? 0 : 1);
  return nullptr;
}

bool Checker::FitsGlyphCache(uint32_t index) const
{
  // The rasteriser scales pixel sizes by the ascender's distance from the descender.
  const double scale = kLargestCachedTextSize / static_cast<double>(mHhea.S16(4) - mHhea.S16(6));
  // Largest value of the glyph cache's signed 16-bit fields.
  constexpr double kLargest = 32767.0; // of the cache's 16-bit fields
  // The cache keeps the advance in tenths of a pixel; glyphs past the long metrics share the last.
  const uint32_t longMetrics = mHhea.U16(34);
  // Glyphs past the long metrics use the advance of the last long entry.
  const int32_t advance = mHmtx.S16(4 * (index < longMetrics ? index : longMetrics - 1));
  // The advance is kept in tenths of a pixel, hence the factor of 10.
  if (std::abs(advance) * scale * 10.0 > kLargest)
    return false;
  uint32_t a, b;
  Locate(index, a, b);
  if (a == b)
    return true; // no outline: an empty box
  // The pixel box, rounded outwards, with the cache's border round it (2 pixels and a blur
  // of up to 20): its offsets and its far corner must fit the fields too.
  constexpr double kBorder = 22.0;
  const Range g{mGlyf.data, mGlyf.offset + a, b - a};
  const int32_t xMin = g.S16(2), yMin = g.S16(4), xMax = g.S16(6), yMax = g.S16(8);
  for (const int32_t edge : {xMin, yMin, xMax, yMax})
    if (std::abs(edge) * scale + 1.0 + kBorder > kLargest)
      return false;
  // The scaled size, plus 1 for rounding outwards, plus the border on both sides.
  return (xMax - xMin) * scale + 1.0 + 2.0 * kBorder <= kLargest &&
      (yMax - yMin) * scale + 1.0 + 2.0 * kBorder <= kLargest;
}

// Whether text can use glyphs first..last: they exist and the glyph cache can hold them.
const char* Checker::Reachable(uint32_t first, uint32_t last) const
{
  // Keeps last + 1 inside mTooLargeBefore, which Glyphs must already have built; callers pass
  // first <= last.
  if (last >= mNumGlyphs)
    return "character map names a missing glyph";
  if (mTooLargeBefore[last + 1] != mTooLargeBefore[first])
    return "a glyph too large for the glyph cache at the largest text size";
  return nullptr;
}

const char* Checker::Kerning()
{
  Range kern;
  if (!Table("kern", kern))
    return nullptr;
  // Fields read: table count at 2, first subtable coverage at 8, pair count at 10, then 6-byte
  // pairs from 18.
  if (kern.length < 12)
    return "kerning table too short";
  // The rasteriser reads the pairs of the first subtable when it is horizontal kerning.
  if (kern.U16(2) >= 1 && kern.U16(8) == 1 && !kern.Has(18, 6 * kern.U16(10)))
    return "kerning pairs too short";
  return nullptr;
}

// Format 1 lists glyphs, so its highest index is count - 1. Format 2 has ranges whose highest
// index is first + end - start. Results are cached by offset, unsound ones included.
bool Checker::Coverage(const Range& gpos, uint32_t at, int32_t& maxIndex)
{
  const auto known = mCoverage.find(at);
  if (known != mCoverage.end())
  {
    maxIndex = known->second;
    return maxIndex != -2;
  }
  int32_t result = -2; // unsound
  if (gpos.Has(at, 4))
  {
    const uint32_t format = gpos.U16(at);
    const uint32_t count = gpos.U16(at + 2);
    if (format == 1 && gpos.Has(at + 4, 2 * count))
      result = static_cast<int32_t>(count) - 1;
    else if (format == 2 && gpos.Has(at + 4, 6 * count))
    {
      result = -1;
      for (uint32_t r = 0; r < count; ++r)
      {
        const uint32_t rec = at + 4 + 6 * r;
        const uint32_t start = gpos.U16(rec), end = gpos.U16(rec + 2), first = gpos.U16(rec + 4);
        // A range from 10 to 12 with first index 5 reaches index 7.
        if (end >= start && static_cast<int32_t>(first + end - start) > result)
          result = static_cast<int32_t>(first + end - start);
      }
    }
  }
  mCoverage.emplace(at, result);
  maxIndex = result;
  return result != -2;
}

// Format 1 is a start glyph, a count and one 2-byte class per glyph; format 2 is a count of 6-byte
// ranges.
bool Checker::ClassDef(const Range& gpos, uint32_t at)
{
  if (!gpos.Has(at, 4))
    return false;
  const uint32_t format = gpos.U16(at);
  if (format == 1)
    return gpos.Has(at, 6) && gpos.Has(at + 6, 2 * gpos.U16(at + 4));
  if (format == 2)
    return gpos.Has(at + 4, 6 * gpos.U16(at + 2));
  return false;
}

const char* Checker::Gpos()
{
  Range gpos;
  if (!Table("GPOS", gpos))
    return nullptr;
  if (!gpos.Has(0, 4))
    return "positioning table too short";
  // Only version 1.0 is checked; any other version passes as sound.
  if (gpos.U16(0) != 1 || gpos.U16(2) != 0)
    return nullptr; // a version the rasteriser does not read
  if (!gpos.Has(0, 10))
    return "positioning table too short";
  const uint32_t list = gpos.U16(8);
  if (!gpos.Has(list, 2))
    return "positioning lookups outside their table";
  const uint32_t lookups = gpos.U16(list);
  if (!gpos.Has(list + 2, 2 * lookups))
    return "positioning lookups outside their table";
  for (uint32_t i = 0; i < lookups; ++i)
  {
    // Lookup offsets count from the start of the lookup list.
    const uint32_t lookup = list + gpos.U16(list + 2 + 2 * i);
    if (!mSoundPieces.insert(lookup).second)
      continue; // shared lookups are checked once
    if (!gpos.Has(lookup, 6))
      return "positioning lookup outside its table";
    // Type 2 is pair adjustment.
    if (gpos.U16(lookup) != 2)
      continue; // only pair adjustment is read
    const uint32_t subtables = gpos.U16(lookup + 4);
    if (!gpos.Has(lookup + 6, 2 * subtables))
      return "positioning lookup too short";
    for (uint32_t s = 0; s < subtables; ++s)
    {
      const uint32_t table = lookup + gpos.U16(lookup + 6 + 2 * s);
      if (!mSoundPieces.insert(0x80000000u | table).second)
        continue;
      if (!gpos.Has(table, 10))
        return "pair adjustment outside its table";
      int32_t maxCoverage = -1;
      if (!Coverage(gpos, table + gpos.U16(table + 2), maxCoverage))
        return "coverage table unsound";
      const uint32_t format = gpos.U16(table);
      // Pair records are sized only when the first value format is 4 and the second is 0, giving 4
      // bytes each: the second glyph and one value.
      const bool read = gpos.U16(table + 4) == 4 && gpos.U16(table + 6) == 0;
      if (format == 1)
      {
        const uint32_t sets = gpos.U16(table + 8);
        // Each coverage index picks a pair set, so the highest index must be below the set count.
        if (maxCoverage >= static_cast<int32_t>(sets))
          return "coverage beyond the pair sets";
        if (!gpos.Has(table + 10, 2 * sets))
          return "pair sets outside their table";
        for (uint32_t p = 0; p < sets; ++p)
        {
          const uint32_t set = table + gpos.U16(table + 10 + 2 * p);
          if (!gpos.Has(set, 2))
            return "pair set outside its table";
          if (read && !gpos.Has(set + 2, 4 * gpos.U16(set)))
            return "pair set too short";
        }
      }
      else if (format == 2)
      {
        if (!gpos.Has(table, 16))
          return "pair adjustment outside its table";
        if (!ClassDef(gpos, table + gpos.U16(table + 8)) || !ClassDef(gpos, table + gpos.U16(table + 10)))
          return "class definition unsound";
        // 64-bit: two 16-bit counts and the 2-byte cell can pass 32 bits together.
        const uint64_t cellBytes = 2ull * gpos.U16(table + 12) * gpos.U16(table + 14);
        // The cell size is class1 count * class2 count * 2, refused if it passes 32 bits.
        if (read && (cellBytes > UINT32_MAX || !gpos.Has(table + 16, static_cast<uint32_t>(cellBytes))))
          return "class pairs too short";
      }
      else
        return "pair adjustment format not supported";
    }
  }
  return nullptr;
}

const char* Checker::Run()
{
  const char* fault = Directory();
  if (!fault)
    fault = Metrics();
  if (!fault)
    fault = Glyphs();
  if (!fault)
    fault = CharacterMap();
  if (!fault)
    fault = Reachable(0, 0); // drawn for every character the map lacks
  if (!fault)
    fault = Kerning();
  if (!fault)
    fault = Gpos();
  return fault;
}

} // namespace

// Null data gives a message without running any stage; otherwise the result is Run's.
const char* CheckFontForRasteriser(const unsigned char* data, uint32_t size, uint32_t directory)
{
  if (!data)
    return "no font bytes";
  Checker checker(data, size, directory);
  return checker.Run();
}

} // namespace gui
} // namespace plugkit
