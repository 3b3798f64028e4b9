#pragma once

// The resource locator of the test programs stands in for a module's embedded
// resources: tests register named resources, stored the way a module stores
// them (the name in double quotes, found case-insensitively under the
// upper-cased type). A registered resource wins over a file of the same name;
// anything else is found as a file at its path.

#include <string>
#include <vector>

namespace plugkit {
namespace test {

void AddTestResource(const std::string& name, const std::string& type, std::vector<unsigned char> bytes);
void ClearTestResources();

} // namespace test
} // namespace plugkit
