#include "net/WriteTrace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>

#include "control/CTivanoApp.h"
#include "net/TraceText.h"
#include "platform/core/Format.h"
#include "platform/os/Paths.h"

namespace {

// Each line opens the log afresh in the current directory, so a host that changes directory
// sends the next line to a log there; a file that cannot be opened drops the line.
void AppendToLogFile(const char* line, size_t length) {
  char directory[256];
  DWORD directoryLength = GetCurrentDirectoryA(sizeof directory, directory);
  if (directoryLength == 0 || directoryLength >= sizeof directory) return;
  char path[260];
  if (directoryLength + 1 + std::strlen("JOVPlayer1.log") >= sizeof path) return;
  wsprintfA(path, "%s\\%s", directory, "JOVPlayer1.log");
  std::string resolved = plat::ResolvePath(path);
  if (resolved.empty()) return;
  // Only a regular file is written: never what a link there points to, and never a FIFO or a
  // device, which could block the control's thread or take the line somewhere else. O_NONBLOCK
  // keeps the open of a FIFO from waiting for a reader; the type is checked on what was opened.
  // A log made here is the user's alone, as it may hold locators.
  const int file = open(resolved.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        S_IRUSR | S_IWUSR);
  if (file < 0) return;
  struct stat opened {};
  if (fstat(file, &opened) == 0 && S_ISREG(opened.st_mode)) {
    // O_APPEND puts the whole line at the end even with another process writing the same log.
    [[maybe_unused]] const ssize_t written = write(file, line, length);
  }
  close(file);
}

void WriteLine(const char* text) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char line[kTraceLineBufferSize];
  size_t length = BuildTraceLine(now.tv_sec, static_cast<unsigned short>(now.tv_nsec / 1000000),
                                 text, line);
  if (length) AppendToLogFile(line, length);
}

}  // namespace

void WriteTrace(const char* text) {
  auto* app = dynamic_cast<CTivanoApp*>(AfxGetApp());
  if (!app) return;
  app->m_csLog.Lock();
  if (app->m_bLogInfo) WriteLine(text);
  app->m_csLog.Unlock();
}
