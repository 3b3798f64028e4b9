// The resource locator for test programs (see support_resources.h).

#include "tests/graphics/support_resources.h"

#include <cctype>
#include <cstdio>
#include <mutex>

#include "plugkit/Resources.h"

namespace plugkit {

namespace {

// One entry of the in-process table that stands in for a module's embedded resources.
struct TestResource
{
  std::string storedName; // with its double quotes, as a module keeps it
  std::string type;       // upper-cased
  std::vector<unsigned char> bytes;
};

// Guards sResources for every add, clear and lookup.
std::mutex sMutex;
std::vector<TestResource> sResources;

// Goes through unsigned char, since std::tolower is undefined for negative char values.
std::string Lower(std::string s)
{
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(const char* s)
{
  // A null type counts as empty.
  std::string u = s ? s : "";
  for (char& c : u)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

} // namespace

namespace test {

void AddTestResource(const std::string& name, const std::string& type, std::vector<unsigned char> bytes)
{
  std::lock_guard<std::mutex> lock(sMutex);
  // The name is wrapped in quotes and the type upper-cased, so type matching ignores case.
  // Duplicates are kept, and lookups return the first one.
  sResources.push_back({"\"" + name + "\"", Upper(type.c_str()), std::move(bytes)});
}

void ClearTestResources()
{
  std::lock_guard<std::mutex> lock(sMutex);
  sResources.clear();
}

} // namespace test

EResourceSource LocateResource(const char* name, const char* type, StringBuf& location, const char* bundleID,
                               void* module, const char* sharedSubPath)
{
  (void)bundleID;
  (void)module;
  (void)sharedSubPath;
  // A null or empty name is not found, and no file is tried.
  if (!name || !name[0])
    return kNotFound;
  {
    std::lock_guard<std::mutex> lock(sMutex);
    const std::string upperType = Upper(type);
    const std::string wanted = Lower(name);
    // The first entry whose type and name match wins.
    for (const TestResource& r : sResources)
    {
      if (r.type != upperType)
        continue;
      // The stored name without its first and last character (the quotes).
      const std::string bare = r.storedName.substr(1, r.storedName.size() - 2);
      // The name comparison ignores case.
      if (Lower(bare) != wanted)
        continue;
      // Location gets the quoted form, which LoadEmbeddedResource compares against the stored
      // quoted name.
      location.Set(("\"" + bare + "\"").c_str());
      return kEmbedded;
    }
  }
  // Runs after the lock's scope has closed: if no entry matches, a readable file at the given name
  // is used instead.
  if (FILE* f = std::fopen(name, "rb"))
  {
    std::fclose(f);
    location.Set(name);
    return kFilePath;
  }
  return kNotFound;
}

const unsigned char* LoadEmbeddedResource(const char* name, const char* type, int& size, void* module)
{
  (void)module;
  if (!name)
    return nullptr;
  std::lock_guard<std::mutex> lock(sMutex);
  const std::string upperType = Upper(type);
  const std::string wanted = Lower(name);
  for (const TestResource& r : sResources)
  {
    // Compares against the stored name with its quotes, so the name must be quoted, as
    // LocateResource's location is.
    if (r.type != upperType || Lower(r.storedName) != wanted)
      continue;
    // Entries of fewer than 8 bytes give null.
    if (r.bytes.size() < 8)
      return nullptr; // too short: refused, size untouched
    size = static_cast<int>(r.bytes.size());
    // Points into the table's own storage, not a copy.
    return r.bytes.data();
  }
  return nullptr;
}

} // namespace plugkit
