#pragma once
// Resource lookup inside a Windows module (LocateResource and LoadEmbeddedResource are declared
// in plugkit/Resources.h) and its enumeration callback.

#include <windows.h>

#include "plugkit/Resources.h"
#include "plugkit/StringBuf.h"

namespace plugkit {

/** What FindResourceNameProc looks for and what it found. */
struct ResourceSearch
{
  const char* wanted = nullptr; // the file name asked for, any case
  StringBuf found;              // the matching name, lower-cased, without the quotes
  bool matched = false;
};

/** Enumeration callback of LocateResource (param: a ResourceSearch). Integer ids are skipped; a
 * stored name without its first and last characters (the quotes) is compared with the wanted
 * name, both lower-cased; the first match ends the enumeration. */
BOOL CALLBACK FindResourceNameProc(HMODULE module, LPCSTR type, LPSTR resourceName, LONG_PTR param);

} // namespace plugkit
