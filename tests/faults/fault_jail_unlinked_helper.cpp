// Runs one program under the file-system faults a test asks for, and gives its exit status:
//   fault_jail_unlinked_helper [--cwd DIR] [--full DIR] -- PROGRAM ARGS...
// The program never has CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH or CAP_FOWNER, so mode bits bind
// it even when the tests run as root. With --full, DIR is a small file system of its own for the
// program's run, holding DIR's files and no free byte; afterwards DIR holds what the program left
// there. The jail links the platform layer only: loading the control library would read the
// registry here, before the program, and a test of a locked registry would wait on the jail.
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The exit status when this machine gives no private mount namespace; the test skips.
constexpr int kNoPrivateMounts = 77;
constexpr int kBadCall = 125;
constexpr const char* kFillerName = ".jail-filler";

struct Options {
  std::string cwd;
  std::string fullDir;
  std::vector<char*> command;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  int i = 1;
  for (; i + 1 < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
    if (std::strcmp(argv[i], "--cwd") == 0) {
      options->cwd = argv[i + 1];
    } else if (std::strcmp(argv[i], "--full") == 0) {
      options->fullDir = argv[i + 1];
    } else {
      return false;
    }
  }
  if (i >= argc || std::strcmp(argv[i], "--") != 0 || i + 1 >= argc) return false;
  options->command.assign(argv + i + 1, argv + argc);
  options->command.push_back(nullptr);
  return true;
}

// Drops the three capabilities from every set, so neither this process nor anything it starts
// can get them back. For a user without them this changes nothing; PR_CAPBSET_DROP then fails
// for want of CAP_SETPCAP, which is fine, because such a user cannot gain them by exec either.
bool DropFileOverrides() {
  const int dropped[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};
  for (int capability : dropped) prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
  prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  for (int capability : dropped) {
    const unsigned bit = 1u << (capability % 32);
    __user_cap_data_struct& word = data[capability / 32];
    word.effective &= ~bit;
    word.permitted &= ~bit;
    word.inheritable &= ~bit;
  }
  return syscall(SYS_capset, &header, data) == 0;
}

bool WriteText(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// A mount namespace of our own, whose mounts nobody else sees. Root gets one directly; anyone
// else through a user namespace in which they are root.
bool EnterPrivateMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (!WriteText("/proc/self/setgroups", "deny") ||
        !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

struct StoredFile {
  mode_t mode = 0;
  std::string content;
};
using Folder = std::map<std::string, StoredFile>;

bool ReadWhole(const std::string& path, std::string* content) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[65536];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) content->append(buffer, static_cast<size_t>(got));
  close(fd);
  return got == 0;
}

// The regular files directly in dir; the filler is not one of them.
bool ReadFolder(const std::string& dir, Folder* files) {
  DIR* listing = opendir(dir.c_str());
  if (!listing) return false;
  bool ok = true;
  while (dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    const std::string path = dir + "/" + name;
    struct stat status {};
    if (name == kFillerName || lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    StoredFile& file = (*files)[name];
    file.mode = status.st_mode & 07777;
    ok = ReadWhole(path, &file.content) && ok;
  }
  closedir(listing);
  return ok;
}

// Writes as much of each file as fits: the filler that follows takes up whatever is left anyway.
void WriteFolder(const std::string& dir, const Folder& files) {
  for (const auto& [name, file] : files) {
    const std::string path = dir + "/" + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, file.mode);
    if (fd < 0) continue;
    if (write(fd, file.content.data(), file.content.size()) < 0) std::perror(path.c_str());
    fchmod(fd, file.mode);
    close(fd);
  }
}

void EmptyFolder(const std::string& dir) {
  Folder files;
  ReadFolder(dir, &files);
  for (const auto& entry : files) unlink((dir + "/" + entry.first).c_str());
}

// Takes up every free block of the file system at dir.
bool Fill(const std::string& dir) {
  const int fd = open((dir + "/" + kFillerName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  const bool full = errno == ENOSPC;
  // The last partial block: byte by byte until nothing more goes in.
  while (full && write(fd, "f", 1) == 1) {
  }
  close(fd);
  return full;
}

// Puts a full file system over dir holding dir's files; false with errno when that cannot be.
bool MountFull(const std::string& dir) {
  Folder seed;
  if (!ReadFolder(dir, &seed)) return false;
  if (!EnterPrivateMountNamespace()) return false;
  if (mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0) return false;
  WriteFolder(dir, seed);
  return Fill(dir);
}

// Takes the small file system away again and leaves what the program made there in dir itself.
bool UnmountFull(const std::string& dir) {
  Folder left;
  if (!ReadFolder(dir, &left)) return false;
  if (umount2(dir.c_str(), MNT_DETACH) != 0) return false;
  EmptyFolder(dir);
  WriteFolder(dir, left);
  return true;
}

int RunDropped(const Options& options) {
  const pid_t child = fork();
  if (child < 0) return kBadCall;
  if (child == 0) {
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(kBadCall);
    if (!DropFileOverrides()) _exit(kBadCall);
    // In a sanitizer build, LeakSanitizer's tracer crashes now and then in a jailed program
    // ("Tracer caught signal 11"), failing a run that did nothing wrong. A jailed run is checked
    // for how it meets a fault; the same code's leaks are checked by the tests that run it unjailed.
    if (const char* sanitizer = std::getenv("ASAN_OPTIONS")) {
      const std::string withoutLeakCheck = std::string(sanitizer) + ":detect_leaks=0";
      setenv("ASAN_OPTIONS", withoutLeakCheck.c_str(), 1);
    }
    execv(options.command[0], options.command.data());
    std::perror(options.command[0]);
    _exit(kBadCall);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: %s [--cwd DIR] [--full DIR] -- PROGRAM ARGS...\n", argv[0]);
    return kBadCall;
  }
  if (!options.fullDir.empty() && !MountFull(options.fullDir)) {
    std::fprintf(stderr, "fault jail: no full file system at %s: %s\n", options.fullDir.c_str(),
                 std::strerror(errno));
    return kNoPrivateMounts;
  }
  const int status = RunDropped(options);
  if (!options.fullDir.empty() && !UnmountFull(options.fullDir)) {
    std::fprintf(stderr, "fault jail: cannot hand back %s: %s\n", options.fullDir.c_str(), std::strerror(errno));
    return kBadCall;
  }
  return status;
}
