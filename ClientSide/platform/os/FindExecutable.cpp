/*
 * Turns a file name into the path of the program that opens it. The name is resolved to an
 * existing regular file, its extension gives a MIME type, and GIO's default handler for that type
 * gives a command line whose first word is the program. Each step that fails ends the search with
 * its own error code.
 */
#include "platform/os/FindExecutable.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/CaseFold.h"
#include "platform/os/PathLimits.h"
#include "platform/os/Paths.h"

namespace {

constexpr intptr_t kFound = 33;

HINSTANCE Result(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

// A leading separator or a drive prefix rules out joining with a directory, so "C:page.htm" counts
// as not relative too.
bool IsRelative(std::string_view path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
  return !(path.size() >= 2 && path[1] == ':');
}

std::optional<std::string> MimeTypeOf(std::string_view path) {
  // The dot is sought in the last component only: "/a.htm/readme" has no type, while "/a/PAGE.HTM"
  // is HTML.
  size_t nameStart = path.find_last_of("/\\");
  std::string_view name = nameStart == std::string_view::npos ? path : path.substr(nameStart + 1);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string_view extension = name.substr(dot);
  if (plat::EqualsIgnoringCase(extension, ".htm") || plat::EqualsIgnoringCase(extension, ".html"))
    return "text/html";
  return std::nullopt;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

template <typename T>
struct GObjectUnref {
  void operator()(T* object) const { g_object_unref(object); }
};
struct GFree {
  void operator()(gchar* text) const { g_free(text); }
};
struct GStrvFree {
  void operator()(gchar** list) const { g_strfreev(list); }
};

// The program of the desktop's default application for the type (its mimeapps.list and desktop
// files, read by GIO): the first word of the handler's Exec line, quotes and escapes undone as
// GIO itself reads it, looked up on PATH when it is a bare name. GIO takes no handler whose
// program is not installed.
std::optional<std::string> ProgramOfDefaultHandler(const std::string& mimeType) {
  const std::unique_ptr<GAppInfo, GObjectUnref<GAppInfo>> handler(
      g_app_info_get_default_for_type(mimeType.c_str(), FALSE));
  // The command line belongs to the handler, which therefore has to stay alive until the parsing
  // below is done.
  const char* commandLine = handler ? g_app_info_get_commandline(handler.get()) : nullptr;
  gchar** parsed = nullptr;
  if (!commandLine || !g_shell_parse_argv(commandLine, nullptr, &parsed, nullptr)) return std::nullopt;
  const std::unique_ptr<gchar*, GStrvFree> words(parsed);
  const std::string program = words.get()[0] ? words.get()[0] : "";
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) return program;
  const std::unique_ptr<gchar, GFree> found(g_find_program_in_path(program.c_str()));
  if (!found) return std::nullopt;
  return std::string(found.get());
}

}  // namespace

HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result) {
  if (!result) return Result(SE_ERR_NOASSOC);
  // Emptied before any other check, so every later failure leaves an empty string.
  result[0] = '\0';
  if (!file || !*file) return Result(SE_ERR_FNF);
  std::string path = file;
  if (IsRelative(path) && directory && *directory) path = std::string(directory) + "/" + path;
  std::string resolved = plat::ResolvePath(path);
  // ResolvePath also returns a path when its last components are missing, so a missing file passes
  // here and gets SE_ERR_FNF below.
  if (resolved.empty()) return Result(SE_ERR_PNF);
  if (!IsRegularFile(resolved)) return Result(SE_ERR_FNF);

  std::optional<std::string> mimeType = MimeTypeOf(resolved);
  if (!mimeType) return Result(SE_ERR_NOASSOC);
  std::optional<std::string> program = ProgramOfDefaultHandler(*mimeType);
  // The NUL needs a byte as well: with MAX_PATH at 260, a program path of 259 bytes fits and one
  // of 260 is refused.
  if (!program || program->size() >= static_cast<size_t>(MAX_PATH)) return Result(SE_ERR_NOASSOC);
  std::memcpy(result, program->c_str(), program->size() + 1);
  return Result(kFound);
}
