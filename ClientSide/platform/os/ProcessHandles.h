#pragma once
// Processes behind the platform's handles: StartProcess fills the platform's PROCESS_INFORMATION
// with a handle to a kernel object owning a Process (Process.h). The handle works with
// GetExitCodeProcess, TerminateProcess, WaitForSingleObject (which, as every wait, reads the
// layer's clock) and CloseHandle (platform/core/Handles.h). Closing the last handle leaves a
// running child running; it is still reaped when it ends. Safe from any thread.
#include <string>
#include <vector>

#include "platform/core/Handles.h"
#include "platform/core/Threads.h"
#include "platform/core/Types.h"

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// STILL_ACTIVE while the child runs; then its exit code (see Process::ExitCode). FALSE for
// anything but a process handle or a null exitCode.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);

// Ends the child (SIGTERM, SIGKILL after a short grace) and reaps it before returning; the child
// then reports exitCode. TRUE once it has ended, also when it had ended already.
BOOL TerminateProcess(HANDLE process, UINT exitCode);

namespace plat {

// Starts argv as Process::Start does. On success *info holds a new process handle (close it with
// CloseHandle), no thread handle (hThread is null: the threads of another process are not
// reachable here) and the child's pid as both ids. On failure *info is untouched.
BOOL StartProcess(const std::vector<std::string>& argv, PROCESS_INFORMATION* info);

}  // namespace plat
