// The standard folders of macOS by kind and domain, in search order.

#include <sysdir.h>

#include <cstring>

namespace {

// One row of the table: a folder kind, the single domain bit it belongs to, and its path.
struct Folder
{
  sysdir_search_path_directory_t kind;
  unsigned domain;
  const char* path;
};

// Within a kind, rows are in search order: user, local, network, system. Paths are returned as
// written, with '~' not expanded.
const Folder kFolders[] = {
    {SYSDIR_DIRECTORY_LIBRARY, SYSDIR_DOMAIN_MASK_USER, "~/Library"},
    {SYSDIR_DIRECTORY_LIBRARY, SYSDIR_DOMAIN_MASK_LOCAL, "/Library"},
    {SYSDIR_DIRECTORY_LIBRARY, SYSDIR_DOMAIN_MASK_NETWORK, "/Network/Library"},
    {SYSDIR_DIRECTORY_LIBRARY, SYSDIR_DOMAIN_MASK_SYSTEM, "/System/Library"},
    {SYSDIR_DIRECTORY_DESKTOP, SYSDIR_DOMAIN_MASK_USER, "~/Desktop"},
    {SYSDIR_DIRECTORY_APPLICATION_SUPPORT, SYSDIR_DOMAIN_MASK_USER, "~/Library/Application Support"},
    {SYSDIR_DIRECTORY_APPLICATION_SUPPORT, SYSDIR_DOMAIN_MASK_LOCAL, "/Library/Application Support"},
    {SYSDIR_DIRECTORY_APPLICATION_SUPPORT, SYSDIR_DOMAIN_MASK_NETWORK, "/Network/Library/Application Support"},
    {SYSDIR_DIRECTORY_APPLICATION_SUPPORT, SYSDIR_DOMAIN_MASK_SYSTEM, "/System/Library/Application Support"},
    {SYSDIR_DIRECTORY_MUSIC, SYSDIR_DOMAIN_MASK_USER, "~/Music"},
};
constexpr unsigned kCount = sizeof(kFolders) / sizeof(kFolders[0]);

// The state packs the kind (bits 0-7), the domain mask (bits 8-23) and the next table index
// plus one (bits 24-31).
unsigned Pack(unsigned kind, unsigned mask, unsigned next)
{
  // For example, kind 5 with mask 3 resuming at row 2 packs to 0x03000305.
  return (kind & 0xff) | ((mask & 0xffff) << 8) | (next << 24);
}

} // namespace

extern "C" {

sysdir_search_path_enumeration_state sysdir_start_search_path_enumeration(sysdir_search_path_directory_t dir,
                                                                          sysdir_search_path_domain_mask_t domainMask)
{
  // A next value of 1 makes the first call start its scan at row 0.
  return Pack(static_cast<unsigned>(dir), static_cast<unsigned>(domainMask), 1);
}

sysdir_search_path_enumeration_state sysdir_get_next_search_path_enumeration(sysdir_search_path_enumeration_state state,
                                                                             char* path)
{
  const unsigned kind = state & 0xff;
  const unsigned mask = (state >> 8) & 0xffff;
  const unsigned next = state >> 24;
  // A zero state ends the enumeration, and zero is also what is returned once no row is left.
  if (next == 0 || !path)
    return 0;
  // The scan resumes at row next-1. A hit at row i returns next = i+2, so the following call
  // starts at row i+1. For the library kind with user and local domains, the calls give
  // "~/Library", then "/Library", then 0.
  for (unsigned i = next - 1; i < kCount; ++i)
  {
    if (static_cast<unsigned>(kFolders[i].kind) == kind && (kFolders[i].domain & mask) != 0)
    {
      // Paths longer than PATH_MAX-1 bytes are cut, and the terminator is always written.
      std::strncpy(path, kFolders[i].path, PATH_MAX - 1);
      path[PATH_MAX - 1] = 0;
      return Pack(kind, mask, i + 2);
    }
  }
  return 0;
}

} // extern "C"
