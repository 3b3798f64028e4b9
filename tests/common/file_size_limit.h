#pragma once

// A full disk as a write sees it, for tests of saves that cannot complete (POSIX only).

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>

namespace plugkit::test {

/** Caps the size of any file this process writes, with the signal such a write raises ignored so
 * the write fails instead; both restored at the end. */
class FileSizeLimit
{
public:
  explicit FileSizeLimit(rlim_t bytes)
  {
    getrlimit(RLIMIT_FSIZE, &mOld);
    mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = mOld;
    capped.rlim_cur = bytes;
    mSet = setrlimit(RLIMIT_FSIZE, &capped) == 0;
  }
  ~FileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &mOld);
    std::signal(SIGXFSZ, mOldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool IsSet() const { return mSet; }

private:
  rlimit mOld{};
  void (*mOldHandler)(int) = nullptr;
  bool mSet = false;
};

} // namespace plugkit::test
#endif
