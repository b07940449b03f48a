#include "platform/os/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace plat {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

struct Target {
  std::string path;  // what is replaced
  std::string problem;
  bool exists = false;
  mode_t mode = 0;
};

// The rule: nothing there, or a regular file the user may write, directly or through links.
Target Examine(const std::string& path) {
  Target target;
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0) {
    target.path = path;
    return target;
  }
  const bool isLink = S_ISLNK(link.st_mode);
  struct stat info = link;
  if (isLink && stat(path.c_str(), &info) != 0) {
    target.problem = "it is a symbolic link to nothing";
    return target;
  }
  if (!S_ISREG(info.st_mode)) {
    target.problem = std::string(isLink ? "it is a symbolic link to " : "it is ") + KindOf(info.st_mode);
    return target;
  }
  if (access(path.c_str(), W_OK) != 0) {
    target.problem = "it is a file this user may not write";
    return target;
  }
  target.exists = true;
  target.mode = info.st_mode;
  if (!isLink) {
    target.path = path;
    return target;
  }
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved))
    target.problem = "its symbolic link cannot be followed";
  else
    target.path = resolved;
  return target;
}

// A name beside the target that no other write of this process uses.
std::string PartialName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  return target + "." + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1) + 1) + ".part";
}

}  // namespace

std::string ReplacementProblem(const std::string& path) { return Examine(path).problem; }

FileReplacement::FileReplacement(const std::string& path) {
  Target target = Examine(path);
  if (!target.problem.empty()) {
    m_problem = target.problem;
    return;
  }
  m_target = target.path;
  m_keepMode = target.exists;
  m_mode = target.mode & 0777;
  m_partial = PartialName(m_target);
  // Made here, exclusively and without following links, so the writer's open by name finds this
  // file and nothing planted in its place. A file that replaces another stays private until it
  // gets that file's mode.
  const int fd = open(m_partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      m_keepMode ? 0600 : 0666);
  if (fd < 0) {
    m_problem = "a new file cannot be made beside it";
    m_partial.clear();
    return;
  }
  close(fd);
}

FileReplacement::~FileReplacement() {
  if (!m_partial.empty() && !m_committed) unlink(m_partial.c_str());
}

bool FileReplacement::Commit() {
  if (!m_problem.empty() || m_committed) return false;
  if (m_keepMode && chmod(m_partial.c_str(), m_mode) != 0) return false;
  m_committed = std::rename(m_partial.c_str(), m_target.c_str()) == 0;
  return m_committed;
}

}  // namespace plat
