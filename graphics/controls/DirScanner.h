#pragma once

// DirScanner: lists one folder's entries for the folder menu base. Windows
// uses FindFirstFileA/FindNextFileA; other systems POSIX opendir/readdir,
// where a symbolic link to a folder is told apart from a plain folder.

#include <string>

namespace plugkit {
namespace gui {

class DirScanner
{
public:
  // What IsDirectory answers.
  enum EEntryKind : int
  {
    kNotFolder = 0,
    kFolder = 1,
    kLinkToFolder = 2,
    kLinkToScannedOrAncestor = 4
  };

  DirScanner();
  ~DirScanner();
  DirScanner(const DirScanner&) = delete;
  DirScanner& operator=(const DirScanner&) = delete;

  // 0 when the folder is open and has a first entry, 1 when it cannot be opened
  // or has none, -1 for a null or empty path. One trailing "/" or "\" is dropped.
  int First(const char* path);
  // Steps to the next entry; false at the end.
  bool Next();
  // The current entry's name ("" at the end).
  const char* GetCurrentName() const;
  int IsDirectory() const;
  // The scanned folder, a separator, the entry's name.
  std::string GetCurrentFullName() const;
  const std::string& GetFolder() const { return mFolder; }
  void Close();

  // The folder with links resolved, for telling whether two paths are one
  // folder; the path unchanged when it cannot be resolved.
  static std::string RealPath(const std::string& path);
  // True when ancestor is path or one of its ancestors, compared without regard
  // to case (a path separator, or the end, must follow the shared part).
  static bool IsSameOrAncestor(const std::string& ancestor, const std::string& path);

private:
  struct Impl;
  Impl* mImpl;
  std::string mFolder;
};

} // namespace gui
} // namespace plugkit
