/*
 * Thin UTF-8 path wrappers over the C file calls: on Windows the path is widened and the wide
 * calls are used, elsewhere the narrow calls get the bytes unchanged. ReadFileToChunk sizes the
 * chunk from the file's length, found by seeking to its end, and AppendTextToFile opens, writes
 * and closes in one call.
 */
#include "plugkit/PresetFilesIO.h"

#include <climits>
#include <cstring>

#include "plugkit/WidePath.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace plugkit {

std::FILE* OpenFileUtf8(const char* path, const char* mode)
{
  if (!path || !*path || !mode)
    return nullptr;
#ifdef _WIN32
  const auto wpath = WidePath(path);
  if (!wpath)
    return nullptr;
  wchar_t wmode[8] = {};
  // Each mode byte becomes one wide character, and at most 7 are taken so the array keeps its
  // terminating zero.
  for (size_t i = 0; i + 1 < sizeof(wmode) / sizeof(wmode[0]) && mode[i]; ++i)
    wmode[i] = static_cast<wchar_t>(mode[i]);
  return _wfopen(wpath.get(), wmode);
#else
  return std::fopen(path, mode);
#endif
}

bool RemoveFileUtf8(const char* path)
{
  if (!path || !*path)
    return false;
#ifdef _WIN32
  const auto wpath = WidePath(path);
  return wpath && DeleteFileW(wpath.get());
#else
  return std::remove(path) == 0;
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
    // The length must fit the chunk's int size, so an ftell failure (-1) or a file of INT_MAX
    // bytes or more is refused.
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
  return WriteFileReplacing(path, data.GetData(), static_cast<size_t>(data.Size()));
}

bool AppendTextToFile(const char* path, const char* text)
{
  std::FILE* f = OpenFileUtf8(path, "a");
  if (!f)
    return false;
  const size_t n = text ? std::strlen(text) : 0;
  bool ok = n == 0 || std::fwrite(text, 1, n, f) == n;
  // A failing close counts as a failure too, since buffered bytes may only be written out then.
  if (std::fclose(f) != 0)
    ok = false;
  return ok;
}

} // namespace plugkit
