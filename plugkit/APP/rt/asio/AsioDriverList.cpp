// The installed drivers, read from the registry, and loading one by name through its class id.

#include <cstring>
#include <string>
#include <vector>

#include "AsioDriverNames.h"
#include "AsioLoadedDriver.h"
#include "asiodrivers.h"

namespace plugkit::asio {

LoadedDriver& Loaded()
{
  static LoadedDriver loaded;
  return loaded;
}

namespace {

// Driver names travel in 32-byte fields: every listed name fits in 31 bytes and is unique, so a
// name stands for one driver wherever it goes (a caller's list, a settings file, a load).
constexpr size_t kNameBytes = 31;

struct DriverEntry
{
  std::string name;
  CLSID clsid;
};

std::string ToUtf8(const wchar_t* text)
{
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1)
    return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, nullptr, nullptr);
  out.resize(static_cast<size_t>(bytes) - 1);
  return out;
}

// A string value of an open key; empty when absent or not a string. An expandable string (which
// COM accepts for a server's path) comes back with its variables expanded.
std::wstring ReadString(HKEY key, const wchar_t* value)
{
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, value, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ) || bytes < sizeof(wchar_t) || bytes > 64 * 1024)
    return std::wstring();
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&text[0]), &bytes) != ERROR_SUCCESS)
    return std::wstring();
  text.resize(wcsnlen(text.c_str(), text.size()));
  if (type != REG_EXPAND_SZ || text.empty())
    return text;
  const DWORD expanded = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (expanded == 0)
    return std::wstring();
  std::wstring out(expanded, L'\0');
  if (ExpandEnvironmentStringsW(text.c_str(), &out[0], expanded) == 0)
    return std::wstring();
  out.resize(wcsnlen(out.c_str(), out.size()));
  return out;
}

// Whether the class id names an in-process server (a DLL the driver can be created from).
bool HasInprocServer(const std::wstring& clsid)
{
  HKEY key;
  const std::wstring path = L"CLSID\\" + clsid + L"\\InprocServer32";
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  const bool found = !ReadString(key, nullptr).empty();
  RegCloseKey(key);
  return found;
}

std::vector<DriverEntry> ReadDriverList()
{
  std::vector<DriverEntry> drivers;
  HKEY root;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ASIO", 0, KEY_READ, &root) != ERROR_SUCCESS)
    return drivers;
  wchar_t keyName[256];
  for (DWORD i = 0;; ++i)
  {
    DWORD length = static_cast<DWORD>(sizeof(keyName) / sizeof(keyName[0]));
    const LONG result = RegEnumKeyExW(root, i, keyName, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS)
      break;
    if (result != ERROR_SUCCESS)
      continue;
    HKEY key;
    if (RegOpenKeyExW(root, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
      continue;
    const std::wstring clsidText = ReadString(key, L"CLSID");
    std::wstring description = ReadString(key, L"Description");
    RegCloseKey(key);
    DriverEntry entry;
    if (clsidText.empty() || FAILED(CLSIDFromString(clsidText.c_str(), &entry.clsid)) || !HasInprocServer(clsidText))
      continue;
    entry.name = ToUtf8(description.empty() ? keyName : description.c_str());
    if (!entry.name.empty())
      drivers.push_back(entry);
  }
  RegCloseKey(root);
  std::vector<std::string> names;
  for (const DriverEntry& entry : drivers)
    names.push_back(entry.name);
  names = UniqueDriverNames(names, kNameBytes);
  for (size_t i = 0; i < drivers.size(); ++i)
    drivers[i].name = names[i];
  return drivers;
}

// The list of the last count (UI thread).
std::vector<DriverEntry>& LastList()
{
  static std::vector<DriverEntry> list;
  return list;
}

} // namespace

} // namespace plugkit::asio

using plugkit::asio::Loaded;

long AsioDrivers::asioGetNumDev()
{
  auto& list = plugkit::asio::LastList();
  list = plugkit::asio::ReadDriverList();
  return static_cast<long>(list.size());
}

ASIOError AsioDrivers::asioGetDriverName(int driverID, char* driverName, int maxLen)
{
  const auto& list = plugkit::asio::LastList();
  if (!driverName || maxLen <= 0 || driverID < 0 || static_cast<size_t>(driverID) >= list.size())
    return ASE_NotPresent;
  const auto& entry = list[static_cast<size_t>(driverID)];
  const std::string name = plugkit::asio::CutUtf8(entry.name, static_cast<size_t>(maxLen) - 1);
  std::memcpy(driverName, name.c_str(), name.size() + 1);
  return ASE_OK;
}

bool AsioDrivers::getCurrentDriverName(char* name)
{
  if (!Loaded().driver || !name)
    return false;
  std::memcpy(name, Loaded().name.c_str(), Loaded().name.size() + 1);
  return true;
}

bool AsioDrivers::loadDriver(char* name)
{
  removeCurrentDriver();
  if (!name)
    return false;
  // Looked up afresh: a driver removed since the last scan is not loaded.
  for (const auto& entry : plugkit::asio::ReadDriverList())
  {
    if (entry.name != name)
      continue;
    // A driver's interface id is its own class id.
    void* object = nullptr;
    if (FAILED(CoCreateInstance(entry.clsid, nullptr, CLSCTX_INPROC_SERVER, entry.clsid, &object)) || !object)
      return false;
    Loaded().driver = static_cast<IASIO*>(object);
    Loaded().name = entry.name;
    return true;
  }
  return false;
}

void AsioDrivers::removeCurrentDriver()
{
  if (IASIO* driver = Loaded().driver)
  {
    Loaded().driver = nullptr;
    Loaded().name.clear();
    driver->Release();
  }
}
