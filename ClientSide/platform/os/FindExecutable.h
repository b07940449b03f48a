#pragma once
// The shell's FindExecutableA on the desktop's own associations: the program that opens a file is
// the one named by the Exec line of the desktop's default handler for the file's type
// (`xdg-mime query default`, then the handler's .desktop file in the XDG data folders). Only
// HTML files (".htm", ".html") have a type here: the system asks for nothing but its browser.
// Safe from any thread; the caller blocks while xdg-mime runs, for a bounded time.
#include "platform/core/Types.h"
#include "platform/os/PathLimits.h"

constexpr int SE_ERR_FNF = 2;       // the file does not exist
constexpr int SE_ERR_PNF = 3;       // the file's path does not resolve
constexpr int SE_ERR_NOASSOC = 31;  // no handler, or one whose program cannot be told

// A value above 32 on success, with the program's path in `result` (MAX_PATH bytes): field codes
// such as %u are left out, and a bare program name is looked up on PATH (kept as written when it
// is not there). Otherwise one of the SE_ERR codes above as the handle value, and `result` empty;
// a program path longer than the buffer counts as SE_ERR_NOASSOC. A relative `file` is taken in
// `directory`, or in the current directory when that is null or empty.
HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);
