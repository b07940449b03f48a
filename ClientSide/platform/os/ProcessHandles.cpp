#include "platform/os/ProcessHandles.h"

#include <memory>
#include <system_error>
#include <thread>

#include "platform/core/HandleTable.h"
#include "platform/core/KernelObject.h"
#include "platform/os/Process.h"

namespace {

// A process as a kernel object. A watcher thread waits for the child to end and then wakes the
// handle's waiters; it holds a reference until then, so a child whose handles are all closed is
// still reaped.
class ProcessObject final : public plat::KernelObject {
 public:
  explicit ProcessObject(std::unique_ptr<plat::Process> process) : m_process(std::move(process)) {}

  static bool StartWatching(const std::shared_ptr<ProcessObject>& object) {
    try {
      std::thread([object] {
        object->m_process->Wait(INFINITE);
        object->SignalChanged();
      }).detach();
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  plat::Process& Child() const { return *m_process; }

 protected:
  bool TryAcquireLocked() override { return !m_process->IsRunning(); }

 private:
  // Set at construction, never changed; Process guards its own state.
  const std::unique_ptr<plat::Process> m_process;
};

}  // namespace

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  auto object = plat::HandleTable::Instance().ResolveAs<ProcessObject>(process);
  if (!object || !exitCode) return FALSE;
  *exitCode = object->Child().ExitCode().value_or(STILL_ACTIVE);
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  auto object = plat::HandleTable::Instance().ResolveAs<ProcessObject>(process);
  return object && object->Child().Terminate(exitCode);
}

namespace plat {

BOOL StartProcess(const std::vector<std::string>& argv, PROCESS_INFORMATION* info) {
  if (!info) return FALSE;
  std::unique_ptr<Process> child = Process::Start(argv);
  if (!child) return FALSE;
  auto pid = static_cast<DWORD>(child->Id());
  auto object = std::make_shared<ProcessObject>(std::move(child));
  if (!ProcessObject::StartWatching(object)) {
    object->Child().Terminate(1);
    return FALSE;
  }
  info->hProcess = HandleTable::Instance().Insert(object);
  info->hThread = nullptr;
  info->dwProcessId = pid;
  info->dwThreadId = pid;
  return TRUE;
}

}  // namespace plat
