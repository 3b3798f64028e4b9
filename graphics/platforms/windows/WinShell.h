#pragma once
// The two ways the editor reaches outside the process: asking whether the machine is online,
// and handing a file or URL to the shell. Each goes through one replaceable function, so tests
// can answer for them without starting a browser or a file manager.

#include <windows.h>

#include <string>

namespace plugkit {
namespace gui {

/** The shell's open call: returns its result code (above 32 on success). */
using ShellOpenFunc = INT_PTR (*)(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                                  const wchar_t* directory, int show);
/** Whether the system reports an internet connection. */
using ConnectionCheckFunc = bool (*)();

/** Replace the function (null puts back the system's); returns the one in use before. */
ShellOpenFunc SetShellOpenFunc(ShellOpenFunc func);
ConnectionCheckFunc SetConnectionCheckFunc(ConnectionCheckFunc func);

INT_PTR ShellOpen(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                  const wchar_t* directory, int show);
bool IsConnectedToInternet();

/** The open/save dialog's filter from space-separated extensions ("wav aif": the description and
 * the pattern "*.wav;*.aif", each terminated, then a final terminator) and its default extension
 * (the first one). The pattern text keeps at most 126 characters, cut after the last whole
 * pattern; a first extension over 15 characters gives no default extension. Empty extensions:
 * both empty. */
void MakeFileDialogFilter(const char* extensions, std::wstring& filter, std::wstring& defaultExtension);

} // namespace gui
} // namespace plugkit
