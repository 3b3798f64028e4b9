#pragma once
// Stand-in for the system's standard-folder search: the folders macOS names for each kind and
// domain, the user's with a leading "~" the caller expands.

#include <climits>

extern "C" {

typedef enum
{
  SYSDIR_DIRECTORY_LIBRARY = 5,
  SYSDIR_DIRECTORY_DESKTOP = 12,
  SYSDIR_DIRECTORY_APPLICATION_SUPPORT = 14,
  SYSDIR_DIRECTORY_MUSIC = 18,
} sysdir_search_path_directory_t;

typedef enum
{
  SYSDIR_DOMAIN_MASK_USER = 1,
  SYSDIR_DOMAIN_MASK_LOCAL = 2,
  SYSDIR_DOMAIN_MASK_NETWORK = 4,
  SYSDIR_DOMAIN_MASK_SYSTEM = 8,
  SYSDIR_DOMAIN_MASK_ALL = 0x0ffff,
} sysdir_search_path_domain_mask_t;

typedef unsigned int sysdir_search_path_enumeration_state;

sysdir_search_path_enumeration_state sysdir_start_search_path_enumeration(sysdir_search_path_directory_t dir,
                                                                          sysdir_search_path_domain_mask_t domainMask);
/** Writes the next folder (at most PATH_MAX bytes with its end) and returns the state for the
 * one after; 0, with nothing written, when there is none. */
sysdir_search_path_enumeration_state sysdir_get_next_search_path_enumeration(sysdir_search_path_enumeration_state state,
                                                                             char* path);
}
