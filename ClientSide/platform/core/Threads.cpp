#include "platform/core/Threads.h"

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/core/CancelToken.h"
#include "platform/core/Clock.h"
#include "platform/core/HandleTable.h"
#include "platform/core/KernelObject.h"

namespace {

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

// A thread started by CreateThread. The thread keeps a reference to its object while its routine
// runs, so closing every handle early changes nothing for it.
class ThreadObject final : public plat::KernelObject, public std::enable_shared_from_this<ThreadObject> {
 public:
  ThreadObject(LPTHREAD_START_ROUTINE routine, LPVOID parameter)
      : m_id(g_nextThreadId.fetch_add(1)), m_routine(routine), m_parameter(parameter) {}

  ~ThreadObject() override {
    // The last reference goes either with the thread itself, as the very last thing it does, or
    // with a handle closed after the routine returned, when joining costs at most the thread's exit.
    if (!m_thread.joinable()) return;
    if (m_thread.get_id() == std::this_thread::get_id()) {
      m_thread.detach();
    } else {
      m_thread.join();
    }
  }

  DWORD Id() const { return m_id; }

  bool Start() {
    // Known from before its first instruction, so the manual clock cannot jump while a
    // just-created thread has not yet reached its first wait.
    plat::Clock::Instance().AddKnown(m_token);
    try {
      m_thread = std::thread([self = shared_from_this()]() mutable {
        self->Run();
        self.reset();
      });
    } catch (const std::system_error&) {
      plat::Clock::Instance().RemoveKnown(*m_token);
      return false;
    }
    return true;
  }

  void Terminate(DWORD exitCode) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_finished && !m_terminated) {
        m_terminated = true;
        m_exitCode = exitCode;
      }
    }
    m_token->Cancel();
  }

  DWORD ExitCode() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished ? m_exitCode : STILL_ACTIVE;
  }

 protected:
  bool TryAcquireLocked() override { return m_finished; }

 private:
  void Run() {
    t_threadId = m_id;
    plat::CancelToken::AdoptForCurrentThread(m_token);
    DWORD result = m_routine(m_parameter);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_terminated) m_exitCode = result;
      m_finished = true;
    }
    SignalChanged();
    // Leaving the known set comes after the wake: a thread that waits for this one is running
    // again by now, so the manual clock cannot take it for parked and jump past its deadline.
    plat::Clock::Instance().RemoveKnown(*m_token);
  }

  const DWORD m_id;
  const LPTHREAD_START_ROUTINE m_routine;
  const LPVOID m_parameter;
  const std::shared_ptr<plat::CancelToken> m_token = std::make_shared<plat::CancelToken>();
  std::thread m_thread;  // set by the creator in Start, before any other thread sees the object

  // --- The following fields are guarded by m_mutex.
  bool m_finished = false;
  bool m_terminated = false;
  DWORD m_exitCode = STILL_ACTIVE;
};

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE routine, LPVOID parameter,
                    DWORD flags, LPDWORD threadId) {
  if (!routine || flags != 0) return nullptr;
  auto thread = std::make_shared<ThreadObject>(routine, parameter);
  if (!thread->Start()) return nullptr;
  if (threadId) *threadId = thread->Id();
  return plat::HandleTable::Instance().Insert(std::move(thread));
}

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = g_nextThreadId.fetch_add(1);
  return t_threadId;
}

DWORD GetThreadId(HANDLE thread) {
  auto object = plat::HandleTable::Instance().ResolveAs<ThreadObject>(thread);
  return object ? object->Id() : 0;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto object = plat::HandleTable::Instance().ResolveAs<ThreadObject>(thread);
  if (!object || !exitCode) return FALSE;
  *exitCode = object->ExitCode();
  return TRUE;
}

BOOL TerminateThread(HANDLE thread, DWORD exitCode) {
  auto object = plat::HandleTable::Instance().ResolveAs<ThreadObject>(thread);
  if (!object) return FALSE;
  object->Terminate(exitCode);
  return TRUE;
}
