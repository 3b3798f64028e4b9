#pragma once

// Whole-file reads and writes for preset files and source dumps. Paths are
// UTF-8 on every platform (converted to UTF-16 for the Windows file calls).

#include <cstddef>
#include <cstdio>

#include "plugkit/IStateChunk.h"

namespace plugkit {

// fopen with a UTF-8 path; null for a null or empty path or on failure.
std::FILE* OpenFileUtf8(const char* path, const char* mode);

// Reads the whole file ("rb") into out (replacing its contents); false when
// it cannot be opened or read completely.
bool ReadFileToChunk(const char* path, IStateChunk& out);

// Removes the file; false when it is not there or cannot be removed.
bool RemoveFileUtf8(const char* path);

// Writes the bytes to a file of this save's own in the target's folder (a short name of its own,
// created only where no file of that name exists), then puts it in place of the target in one
// step. A link is followed to the file it names, which is replaced while the link stays; the new
// file keeps the target's owner, group and permissions (its attributes under Windows): root keeps
// them or fails, any other user keeps what it may give (FileReplace.cpp). A target that is not a
// plain file, or one this user may not write (read-only), is refused. On any failure the
// temporary file is removed and the target stays as it was, so a full disk or a lost share never
// leaves a cut file behind.
bool WriteFileReplacing(const char* path, const void* bytes, size_t length);

// WriteFileReplacing with the chunk's bytes.
bool WriteChunkToFile(const char* path, const IStateChunk& data);

// Appends text to the file ("a"); false when it cannot be opened or written.
bool AppendTextToFile(const char* path, const char* text);

} // namespace plugkit
