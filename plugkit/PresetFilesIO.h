#pragma once

// Whole-file reads and writes for preset files and source dumps. Paths are
// UTF-8 on every platform (converted to UTF-16 for the Windows file calls).

#include <cstdio>

#include "plugkit/IStateChunk.h"

namespace plugkit {

// fopen with a UTF-8 path; null for a null or empty path or on failure.
std::FILE* OpenFileUtf8(const char* path, const char* mode);

// Reads the whole file ("rb") into out (replacing its contents); false when
// it cannot be opened or read completely.
bool ReadFileToChunk(const char* path, IStateChunk& out);

// Creates or truncates the file ("wb") and writes all bytes at once.
bool WriteChunkToFile(const char* path, const IStateChunk& data);

// Appends text to the file ("a"); false when it cannot be opened or written.
bool AppendTextToFile(const char* path, const char* text);

} // namespace plugkit
