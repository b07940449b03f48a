#include "platform/os/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/CaseFold.h"
#include "platform/os/DriveMap.h"

namespace plat {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) {
      buffer.resize(std::strlen(buffer.c_str()));
      return buffer;
    }
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> SplitComponents(std::string_view text) {
  std::vector<std::string> components;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    if (end > start) components.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

// Folders are kept as "" for the root and "/a/b" below it, so appending "/name" always works.
std::string Join(const std::string& root, const std::vector<std::string>& components) {
  std::string joined = root;
  for (const std::string& component : components) joined += "/" + component;
  return joined;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The first entry of the folder that equals name ignoring case, in byte order so the answer does
// not depend on the order the file system lists them; "" when there is none.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "/" : folder.c_str()));
  if (!dir) return {};
  std::string best;
  while (const dirent* entry = readdir(dir.get())) {
    std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (!EqualsIgnoringCase(candidate, name)) continue;
    if (best.empty() || candidate < best) best = candidate;
  }
  return best;
}

// The entry name to use for a component: itself when it exists as written, else its
// case-insensitive match; "" when the folder has no such entry (or cannot be searched).
std::string ExistingName(const std::string& folder, const std::string& name) {
  struct stat info {};
  if (lstat((folder + "/" + name).c_str(), &info) == 0) return name;
  if (errno != ENOENT) return {};
  return FindIgnoringCase(folder, name);
}

}  // namespace

std::string ResolvePath(std::string_view path, PathError* error) {
  auto fail = [error](PathError why) {
    if (error) *error = why;
    return std::string();
  };
  if (path.empty()) return fail(PathError::Empty);
  if (path.find('\0') != std::string_view::npos) return fail(PathError::EmbeddedNul);

  std::string root;
  std::vector<std::string> components;
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
    std::optional<std::string> folder = DriveFolder(path[0]);
    if (!folder) return fail(PathError::UnmappedDrive);
    if (*folder != "/") root = *folder;
    path.remove_prefix(2);
  } else if (!IsSeparator(path[0])) {
    // The current directory is a real path already; only what follows it is looked up.
    std::string cwd = CurrentDirectory();
    if (cwd.empty()) return fail(PathError::NoCurrentDirectory);
    components = SplitComponents(cwd);
  }

  // Index of the first component that does not exist; lookups stop there until a ".." climbs
  // back above it.
  constexpr size_t kAllExist = static_cast<size_t>(-1);
  size_t firstMissing = kAllExist;
  std::string current = Join(root, components);
  for (std::string& component : SplitComponents(path)) {
    if (component == ".") continue;
    if (component == "..") {
      if (!components.empty()) components.pop_back();
      if (firstMissing != kAllExist && components.size() <= firstMissing) firstMissing = kAllExist;
      current = Join(root, components);
      continue;
    }
    if (firstMissing == kAllExist) {
      std::string existing = ExistingName(current, component);
      if (existing.empty())
        firstMissing = components.size();
      else
        component = std::move(existing);
    }
    current += "/" + component;
    components.push_back(std::move(component));
  }
  if (error) *error = PathError::None;
  return current.empty() ? std::string("/") : current;
}

}  // namespace plat

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  std::string cwd = plat::CurrentDirectory();
  if (cwd.empty()) return 0;
  auto needed = static_cast<DWORD>(cwd.size() + 1);
  if (!buffer || bufferLength < needed) return needed;
  std::memcpy(buffer, cwd.c_str(), needed);
  return needed - 1;
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (!path) return FALSE;
  std::string resolved = plat::ResolvePath(path);
  return !resolved.empty() && chdir(resolved.c_str()) == 0;
}
