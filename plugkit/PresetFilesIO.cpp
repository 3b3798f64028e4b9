#include "plugkit/PresetFilesIO.h"

#include <climits>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

namespace plugkit {

std::FILE* OpenFileUtf8(const char* path, const char* mode)
{
  if (!path || !*path || !mode)
    return nullptr;
#ifdef _WIN32
  const int wlen = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (wlen <= 0)
    return nullptr;
  std::unique_ptr<wchar_t[]> wpath(new wchar_t[static_cast<size_t>(wlen)]);
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wpath.get(), wlen) != wlen)
    return nullptr;
  wchar_t wmode[8] = {};
  for (size_t i = 0; i + 1 < sizeof(wmode) / sizeof(wmode[0]) && mode[i]; ++i)
    wmode[i] = static_cast<wchar_t>(mode[i]);
  return _wfopen(wpath.get(), wmode);
#else
  return std::fopen(path, mode);
#endif
}

bool ReadFileToChunk(const char* path, IStateChunk& out)
{
  std::FILE* f = OpenFileUtf8(path, "rb");
  if (!f)
    return false;
  bool ok = false;
  if (std::fseek(f, 0, SEEK_END) == 0)
  {
    const long len = std::ftell(f);
    if (len >= 0 && len < INT_MAX && std::fseek(f, 0, SEEK_SET) == 0)
    {
      const int n = static_cast<int>(len);
      out.Clear();
      if (out.Resize(n) == n)
        ok = n == 0 || std::fread(out.GetData(), 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
      if (!ok)
        out.Clear();
    }
  }
  std::fclose(f);
  return ok;
}

bool WriteChunkToFile(const char* path, const IStateChunk& data)
{
  std::FILE* f = OpenFileUtf8(path, "wb");
  if (!f)
    return false;
  const size_t n = static_cast<size_t>(data.Size());
  bool ok = n == 0 || std::fwrite(data.GetData(), 1, n, f) == n;
  if (std::fclose(f) != 0)
    ok = false;
  return ok;
}

bool AppendTextToFile(const char* path, const char* text)
{
  std::FILE* f = OpenFileUtf8(path, "a");
  if (!f)
    return false;
  const size_t n = text ? std::strlen(text) : 0;
  bool ok = n == 0 || std::fwrite(text, 1, n, f) == n;
  if (std::fclose(f) != 0)
    ok = false;
  return ok;
}

} // namespace plugkit
