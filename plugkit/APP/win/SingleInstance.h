#pragma once
// One program instance per user session: the first start owns a named mutex. A single create
// call decides, so two starts racing each other cannot both find the name free.

#include <windows.h>

namespace plugkit {

/** The mutex when this process is the first holder of the name; null when another process
 * holds it (the caller then hands over to the running instance). A name that cannot be made for
 * another reason lets the program run unguarded (null in first, true returned). */
bool ClaimSingleInstance(const wchar_t* name, HANDLE& mutex);

/** Lets the name go (the process's end). */
void ReleaseSingleInstance(HANDLE mutex);

} // namespace plugkit
