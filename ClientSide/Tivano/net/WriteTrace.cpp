#include "net/WriteTrace.h"

#include <cstdio>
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
  if (FILE* file = std::fopen(resolved.c_str(), "a+b")) {
    std::fwrite(line, 1, length, file);
    std::fclose(file);
  }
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
