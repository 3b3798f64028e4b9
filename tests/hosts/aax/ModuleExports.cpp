/*
 * Reads a module file whole into memory, chooses a parser by its leading magic bytes (ELF or MZ)
 * and collects the names it exports. Every field is fetched through Read, which checks bounds
 * against the buffer, so a truncated or corrupt file ends in false with a message rather than a
 * read past the end. The PE path maps each RVA to a file offset through the section table. The ELF
 * path filters the symbols of the first dynamic symbol table. A failure can leave names holding
 * those gathered before it.
 */
#include "ModuleExports.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace aaxhosttest {

namespace {

using Bytes = std::vector<unsigned char>;

template <class T>
bool Read(const Bytes& b, uint64_t at, T& out)
{
  // The bound is tested by subtraction after checking at <= size, so that a huge offset taken from
  // the file cannot overflow at + sizeof(T).
  if (at > b.size() || b.size() - at < sizeof(T))
    return false;
  std::memcpy(&out, b.data() + at, sizeof(T));
  return true;
}

bool ReadText(const Bytes& b, uint64_t at, std::string& out)
{
  out.clear();
  for (; at < b.size(); ++at)
  {
    if (b[at] == 0)
      return true;
    out += static_cast<char>(b[at]);
  }
  // A string that runs to the end of the buffer without a terminating zero counts as broken.
  return false;
}

// PE: the export directory's name table, names reached through their section's file offset.
bool ReadPE(const Bytes& b, std::vector<std::string>& names, std::string& error)
{
  uint32_t pe = 0, signature = 0;
  uint16_t sectionCount = 0, optionalSize = 0, magic = 0;
  // 0x3C holds the PE header's offset. The section count, the optional header's size and its magic
  // follow at +6, +20 and +24.
  if (!Read(b, 0x3C, pe) || !Read(b, pe, signature) || signature != 0x00004550 || !Read(b, pe + 6, sectionCount) ||
      !Read(b, pe + 20, optionalSize) || !Read(b, pe + 24, magic))
    return error = "not a PE image", false;
  if (magic != 0x20B)
    return error = "not a 64-bit PE image", false;
  const uint64_t optional = pe + 24;
  uint32_t exportRva = 0, exportSize = 0;
  // In a PE32+ optional header the data directories start at 112, and the first one is the export
  // directory: its RVA, then its size.
  if (!Read(b, optional + 112, exportRva) || !Read(b, optional + 116, exportSize) || exportRva == 0)
    return error = "no export directory", false;
  const uint64_t sections = optional + optionalSize;
  auto offsetOf = [&](uint32_t rva, uint64_t& offset) {
    for (uint16_t s = 0; s < sectionCount; ++s)
    {
      uint32_t virtualSize = 0, virtualAddress = 0, rawSize = 0, rawPointer = 0;
      const uint64_t h = sections + 40ull * s;
      if (!Read(b, h + 8, virtualSize) || !Read(b, h + 12, virtualAddress) || !Read(b, h + 16, rawSize) ||
          !Read(b, h + 20, rawPointer))
        return false;
      // Using the larger of the two sizes maps an RVA that lies in either range. For example, with
      // a section at 0x1000 whose raw data starts at 0x400, RVA 0x1010 maps to offset 0x410.
      const uint32_t extent = virtualSize > rawSize ? virtualSize : rawSize;
      if (rva >= virtualAddress && rva - virtualAddress < extent)
      {
        offset = uint64_t(rawPointer) + (rva - virtualAddress);
        return true;
      }
    }
    return false;
  };
  uint64_t dir = 0, nameTable = 0;
  uint32_t nameCount = 0, namesRva = 0;
  // The export directory's name count is at 24 and its name table's RVA at 32. The table is only
  // located when there are names.
  if (!offsetOf(exportRva, dir) || !Read(b, dir + 24, nameCount) || !Read(b, dir + 32, namesRva) ||
      (nameCount > 0 && !offsetOf(namesRva, nameTable)))
    return error = "broken export directory", false;
  for (uint32_t i = 0; i < nameCount; ++i)
  {
    uint32_t nameRva = 0;
    uint64_t at = 0;
    std::string name;
    // Each table entry is the 4-byte RVA of a zero-terminated name.
    if (!Read(b, nameTable + 4ull * i, nameRva) || !offsetOf(nameRva, at) || !ReadText(b, at, name))
      return error = "broken export name", false;
    names.push_back(name);
  }
  return true;
}

// ELF64: the defined functions and objects of global or weak binding in .dynsym.
bool ReadELF(const Bytes& b, std::vector<std::string>& names, std::string& error)
{
  uint64_t sectionTable = 0;
  uint16_t entrySize = 0, count = 0;
  // b[4] == 2 marks a 64-bit file. The section table's offset, its entry size and its entry count
  // sit at 0x28, 0x3A and 0x3C.
  if (b.size() < 64 || b[4] != 2 || !Read(b, 0x28, sectionTable) || !Read(b, 0x3A, entrySize) ||
      !Read(b, 0x3C, count) || entrySize < 64)
    return error = "not a 64-bit ELF file", false;
  auto section = [&](uint16_t i, uint32_t& type, uint64_t& offset, uint64_t& size, uint32_t& link) {
    const uint64_t h = sectionTable + uint64_t(entrySize) * i;
    // These are the section header's type, file offset, size and link.
    return Read(b, h + 4, type) && Read(b, h + 24, offset) && Read(b, h + 32, size) && Read(b, h + 40, link);
  };
  for (uint16_t i = 0; i < count; ++i)
  {
    uint32_t type = 0, link = 0, strType = 0, strLink = 0;
    uint64_t offset = 0, size = 0, strOffset = 0, strSize = 0;
    if (!section(i, type, offset, size, link))
      return error = "broken section table", false;
    if (type != 11) // SHT_DYNSYM
      continue;
    // The link of the dynamic symbol section is the index of its string table.
    if (!section(static_cast<uint16_t>(link), strType, strOffset, strSize, strLink))
      return error = "broken dynamic string table", false;
    // Each symbol entry is 24 bytes, with the name offset at 0, info at 4 and section index at 6.
    // The loop stops when a whole entry no longer fits in the section.
    for (uint64_t at = offset + 24; at + 24 <= offset + size; at += 24) // entry 0 is the null symbol
    {
      uint32_t nameOffset = 0;
      uint8_t info = 0;
      uint16_t sectionIndex = 0;
      std::string name;
      if (!Read(b, at, nameOffset) || !Read(b, at + 4, info) || !Read(b, at + 6, sectionIndex) ||
          nameOffset >= strSize || !ReadText(b, strOffset + nameOffset, name))
        return error = "broken dynamic symbol", false;
      // Binding is the high nibble and kind the low one. For example, info 0x12 gives binding 1
      // (global) and kind 2 (function), so the symbol is kept.
      const int binding = info >> 4, kind = info & 0xF;
      const bool visible = binding == 1 || binding == 2;               // global, weak
      const bool code = kind == 1 || kind == 2 || kind == 10;          // object, function, indirect function
      const bool defined = sectionIndex != 0 && sectionIndex < 0xFF00; // not undefined, not absolute (versions)
      if (defined && visible && code)
        names.push_back(name);
    }
    // Only the first dynamic symbol table is read.
    return true;
  }
  return error = "no dynamic symbol table", false;
}

} // namespace

bool ReadExportedNames(const std::string& path, std::vector<std::string>& names, std::string& error)
{
  names.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return error = "cannot open " + path, false;
  const Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() >= 4 && b[0] == 0x7F && b[1] == 'E' && b[2] == 'L' && b[3] == 'F')
    return ReadELF(b, names, error);
  if (b.size() >= 2 && b[0] == 'M' && b[1] == 'Z')
    return ReadPE(b, names, error);
  // Anything else is rejected, even if it has a valid-looking header further on.
  return error = path + " is neither a PE image nor an ELF file", false;
}

} // namespace aaxhosttest
