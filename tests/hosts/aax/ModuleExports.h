#pragma once
// The names a module file exports, read from the file itself: the export directory of a PE
// image (the Windows module) or the defined global symbols of an ELF shared object's dynamic
// symbol table (the native module).

#include <string>
#include <vector>

namespace aaxhosttest {

// The exported names in table order; false (and `error`) when the file cannot be read as either.
bool ReadExportedNames(const std::string& path, std::vector<std::string>& names, std::string& error);

} // namespace aaxhosttest
