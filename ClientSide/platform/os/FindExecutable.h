#pragma once
// The shell's FindExecutableA on the desktop's own associations: the program that opens a file is
// the one named by the Exec line of the desktop's default application for the file's type, as
// GIO finds it (mimeapps.list and the .desktop files of the XDG folders; GLib and GIO are loaded
// by GStreamer anyway). Only HTML files (".htm", ".html") have a type here: the system asks for
// nothing but its browser. Safe from any thread; nothing is started.
#include "platform/core/Types.h"
#include "platform/os/PathLimits.h"

constexpr int SE_ERR_FNF = 2;       // the file does not exist
constexpr int SE_ERR_PNF = 3;       // the file's path does not resolve
constexpr int SE_ERR_NOASSOC = 31;  // no handler, or one whose program cannot be told

// A value above 32 on success, with the program's path in `result` (MAX_PATH bytes): a bare
// program name is looked up on PATH, and a handler whose program is not installed is none. Otherwise one of the SE_ERR codes above as the handle value, and `result` empty;
// a program path longer than the buffer counts as SE_ERR_NOASSOC. A relative `file` is taken in
// `directory`, or in the current directory when that is null or empty.
HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);
