/*
 * Finds the temporary folder from the environment and creates new files without touching existing
 * entries. CreateTempFile resolves the folder once, then draws random names and hands each to
 * CreateExclusiveFile, whose open call settles whether the name was free. Only EEXIST leads to
 * another draw; other errors end the loop at once.
 */
#include "platform/os/TempFiles.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/os/Paths.h"

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = tmpdir && *tmpdir ? tmpdir : "/tmp";
  if (folder.back() != '/') folder += '/';
  // Counts the NUL: "/tmp" becomes "/tmp/", so needed is 6. A 5-byte buffer gets 6 back, while a
  // successful copy returns 5.
  auto needed = static_cast<DWORD>(folder.size() + 1);
  if (!buffer || bufferLength < needed) return needed;
  std::memcpy(buffer, folder.c_str(), needed);
  return needed - 1;
}

namespace plat {
namespace {

constexpr int kNameLength = 8;
constexpr int kAttempts = 100;

// Lower case only: the system may hand the name on upper-cased, and two names that differ only
// in case would then be ambiguous to path resolution.
bool RandomName(std::string& out) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kNameLength];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
  out.clear();
  // sizeof counts the alphabet's NUL, so 1 is taken off to leave a modulus of 36: byte 40 picks
  // index 4, 'e'.
  for (unsigned char byte : bytes) out += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return true;
}

}  // namespace

int CreateExclusiveFile(std::string_view path, std::string& resolvedOut) {
  PathError why = PathError::None;
  std::string resolved = ResolvePath(path, &why);
  if (resolved.empty())
    return why == PathError::Empty || why == PathError::EmbeddedNul ? EINVAL : ENOENT;
  // O_CREAT with O_EXCL makes the existence test and the creation one atomic step, so no other
  // process can slip in between.
  int fd = open(resolved.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  close(fd);
  resolvedOut = std::move(resolved);
  return 0;
}

bool CreateTempFile(const std::string& dir, const std::string& prefix, std::string& pathOut) {
  // A separator here would let the prefix choose a different folder from dir.
  if (prefix.find_first_of("/\\") != std::string::npos) return false;
  std::string folder = ResolvePath(dir);
  if (folder.empty()) return false;
  if (folder.back() != '/') folder += '/';
  std::string suffix;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (!RandomName(suffix)) return false;
    int result = CreateExclusiveFile(folder + prefix + suffix, pathOut);
    if (result != EEXIST) return result == 0;
  }
  return false;
}

}  // namespace plat
