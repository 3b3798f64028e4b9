#include "plugkit/PresetFilesIO.h"

#include <climits>
#include <cstring>
#include <memory>

#include "plugkit/StringBuf.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace plugkit {

#ifdef _WIN32
namespace {

// Null for a path that is not valid UTF-8: no file call then sees a guessed name.
std::unique_ptr<wchar_t[]> WidePath(const char* path)
{
  const int wlen = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (wlen <= 0)
    return nullptr;
  std::unique_ptr<wchar_t[]> wpath(new wchar_t[static_cast<size_t>(wlen)]);
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wpath.get(), wlen) != wlen)
    return nullptr;
  return wpath;
}

} // namespace
#endif

std::FILE* OpenFileUtf8(const char* path, const char* mode)
{
  if (!path || !*path || !mode)
    return nullptr;
#ifdef _WIN32
  const auto wpath = WidePath(path);
  if (!wpath)
    return nullptr;
  wchar_t wmode[8] = {};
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

namespace {

bool ReplaceFileUtf8(const char* from, const char* to)
{
#ifdef _WIN32
  const auto wfrom = WidePath(from);
  const auto wto = WidePath(to);
  // Write-through: the move is on the disk when it returns, not only in the cache.
  return wfrom && wto && MoveFileExW(wfrom.get(), wto.get(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
  return std::rename(from, to) == 0;
#endif
}

// The bytes reach the disk before the rename makes them the file: a crash right after the
// replace must not leave an empty file in place of the old one.
bool FlushToDisk(std::FILE* f)
{
  if (std::fflush(f) != 0)
    return false;
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return fsync(fileno(f)) == 0;
#endif
}

} // namespace

bool WriteFileReplacing(const char* path, const void* bytes, size_t length)
{
  if (!path || !*path || (length > 0 && !bytes))
    return false;
  // In the target's own folder, so the replace is a rename on the same volume.
  StringBuf temp(path, 0, 128);
  temp.Append(".tmp");
  std::FILE* f = OpenFileUtf8(temp.Get(), "wb");
  if (!f)
    return false;
  bool ok = length == 0 || std::fwrite(bytes, 1, length, f) == length;
  ok = FlushToDisk(f) && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok || !ReplaceFileUtf8(temp.Get(), path))
  {
    RemoveFileUtf8(temp.Get());
    return false;
  }
  return true;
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
  return WriteFileReplacing(path, data.GetData(), static_cast<size_t>(data.Size()));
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
