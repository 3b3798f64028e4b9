#pragma once

// Puts the C locale into one with a decimal comma, for tests that check that
// number text ignores the process locale (hosts may set such a locale).
// Returns false, leaving the "C" locale, when the system has none.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace plugkit_test {

inline bool LocaleHasDecimalComma()
{
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%.1f", 1.5);
  return std::strcmp(buf, "1,5") == 0;
}

inline bool SetCommaLocale()
{
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8",  "de_DE", "German_Germany.1252",
                         "German",      "fr_FR.UTF-8", "fr_FR", "French"};
  for (const char* n : names)
    if (std::setlocale(LC_ALL, n) && LocaleHasDecimalComma())
      return true;

#if !defined(_WIN32) && defined(PLUGKIT_BINARY_DIR)
  // Not installed: compile one into the build tree when the locale sources
  // are present, and point the C library at it.
  const std::string dir = std::string(PLUGKIT_BINARY_DIR) + "/test-locales";
  const std::string target = dir + "/de_DE.UTF-8";
  struct stat st;
  if (stat(target.c_str(), &st) != 0)
  {
    const std::string cmd = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
      (void)0;
  }
  if (stat(target.c_str(), &st) == 0)
  {
    setenv("LOCPATH", dir.c_str(), 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") && LocaleHasDecimalComma())
      return true;
  }
#endif
  std::setlocale(LC_ALL, "C");
  return false;
}

} // namespace plugkit_test
