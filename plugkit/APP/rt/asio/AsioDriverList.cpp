// The installed drivers, read from the registry, and loading one by name through its class id.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "AsioLoadedDriver.h"
#include "asiodrivers.h"
#include "plugkit/Utf8Text.h"

namespace plugkit::asio {

LoadedDriver& Loaded()
{
  static LoadedDriver loaded;
  return loaded;
}

namespace {

// Driver names travel in 32-byte fields: longer names are cut to 31 bytes, never inside a
// UTF-8 sequence. Two drivers may then share a name: a driver is opened by the entry its name
// was handed out for (below), not by the name.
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

std::string CutName(const std::string& name, size_t maxBytes)
{
  return name.substr(0, plugkit::Utf8CutLength(name.data(), name.size(), maxBytes));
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
    entry.name = CutName(ToUtf8(description.empty() ? keyName : description.c_str()), kNameBytes);
    if (!entry.name.empty())
      drivers.push_back(entry);
  }
  RegCloseKey(root);
  return drivers;
}

// The list of the last count (UI thread).
std::vector<DriverEntry>& LastList()
{
  static std::vector<DriverEntry> list;
  return list;
}

// The entries whose names were last handed out, each with the caller's buffer. A caller asks for
// a device's name and loads the driver by it, and between the two it may ask for other devices'
// names into other buffers (a scan before a stream opens): the buffer, still holding the name
// written into it, tells which entry was meant. A few buffers are live at once at most.
struct HandedName
{
  const char* buffer = nullptr;
  std::string text; // as written into the buffer
  DriverEntry entry;
};

std::array<HandedName, 4>& Handed()
{
  static std::array<HandedName, 4> handed;
  return handed;
}

void RememberHanded(const char* buffer, const std::string& text, const DriverEntry& entry)
{
  auto& handed = Handed();
  HandedName* slot = nullptr;
  for (HandedName& h : handed)
    if (h.buffer == buffer)
      slot = &h;
  if (!slot)
  {
    // The oldest goes: each newly written buffer moves to the front.
    std::rotate(handed.begin(), handed.end() - 1, handed.end());
    slot = &handed.front();
  }
  slot->buffer = buffer;
  slot->text = text;
  slot->entry = entry;
}

// The entry handed out into this buffer, while the buffer still holds its name; null otherwise.
const DriverEntry* HandedEntry(const char* buffer)
{
  for (const HandedName& h : Handed())
    if (h.buffer == buffer && h.text == buffer)
      return &h.entry;
  return nullptr;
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
  const std::string name = plugkit::asio::CutName(entry.name, static_cast<size_t>(maxLen) - 1);
  std::memcpy(driverName, name.c_str(), name.size() + 1);
  plugkit::asio::RememberHanded(driverName, name, entry);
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
  // The entry this name was handed out for; a name from elsewhere opens the first of that name.
  const plugkit::asio::DriverEntry* handed = plugkit::asio::HandedEntry(name);
  // Looked up afresh: a driver removed since the last scan is not loaded.
  for (const auto& entry : plugkit::asio::ReadDriverList())
  {
    if (handed ? entry.name != handed->name || !IsEqualCLSID(entry.clsid, handed->clsid) : entry.name != name)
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
