#include <algorithm>
#include <optional>

#include "platform/core/CancelToken.h"
#include "platform/core/Clock.h"
#include "platform/core/HandleTable.h"
#include "platform/core/Handles.h"
#include "platform/core/Threads.h"
#include "platform/ui/CrossThread.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowProcedure.h"
#include "platform/ui/WindowSystem.h"

namespace plat {
namespace {

enum class Reply { AwaitIt, DoNotWait };

// Hands `call` to the queue of `window`'s owner and, with Reply::AwaitIt, blocks until it is
// answered.
LRESULT Deliver(HWND window, std::shared_ptr<CrossThreadCall> call, Reply reply) {
  const bool wait = reply == Reply::AwaitIt;
  // A cancelled thread's sends are over before they start: nothing of it reaches the target.
  if (wait && IsCurrentThreadCancelled()) return 0;
  WindowSystem& system = WindowSystem::Instance();
  std::shared_ptr<ThreadQueue> self = wait ? CurrentThreadQueue() : nullptr;
  std::shared_ptr<ThreadQueue> target;
  {
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record || record->isDesktop || !record->queue || record->queue->ended) return 0;
    target = record->queue;
    call->message.hwnd = window;
    call->message.time = GetTickCount();
    call->waiter = self;
    target->incoming.push_back(call);
  }
  WakeQueue(*target);
  if (!wait) return 0;

  auto lock = system.Lock();
  for (;;) {
    if (call->done) return call->result;
    // While it waits, the sender still handles what is sent to it, so two threads that send to
    // each other both get their answers.
    if (ServeOneIncoming(lock, *self)) continue;
    WaitOutcome outcome = BlockUntil(lock, self->changed, std::nullopt,
                                     [&] { return call->done || !self->incoming.empty(); });
    if (outcome == WaitOutcome::Cancelled) {
      std::erase(target->incoming, call);
      CompleteCallLocked(*call, 0);
      return 0;
    }
  }
}

}  // namespace

bool ServeOneIncoming(std::unique_lock<std::mutex>& lock, ThreadQueue& queue) {
  if (queue.incoming.empty()) return false;
  std::shared_ptr<CrossThreadCall> call = std::move(queue.incoming.front());
  queue.incoming.pop_front();
  queue.servingSendsOf.push_back(call->waiter ? call->waiter->threadId : 0);
  lock.unlock();
  LRESULT result = 0;
  if (call->task) {
    result = call->task();
  } else {
    const MSG& m = call->message;
    result = CallProcedure(m.hwnd, m.message, m.wParam, m.lParam);
  }
  lock.lock();
  queue.servingSendsOf.pop_back();
  CompleteCallLocked(*call, result);
  return true;
}

DWORD WaitServingSends(HANDLE handle, DWORD ms) {
  const std::shared_ptr<KernelObject> object = HandleTable::Instance().Resolve(handle);
  if (!object) return WAIT_FAILED;
  WindowSystem& system = WindowSystem::Instance();
  const std::shared_ptr<ThreadQueue> self = CurrentThreadQueue();
  const std::optional<uint64_t> deadline = DeadlineAfter(ms);
  // The change is made known under the window system's lock, so it cannot fall between this
  // thread's look at the object and its sleep.
  const uint64_t waker = object->AddWaker([self] {
    { auto lock = WindowSystem::Instance().Lock(); }
    self->changed.NotifyAll();
  });
  const DWORD thread = GetThreadId(handle);
  DWORD result = WAIT_FAILED;
  {
    auto lock = system.Lock();
    // A thread whose send this one is handling cannot end before that handling does: waiting
    // for it here would only wait out the time.
    if (thread && std::ranges::find(self->servingSendsOf, thread) != self->servingSendsOf.end())
      result = object->TryAcquire() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    while (result == WAIT_FAILED) {
      bool acquired = false;
      const WaitOutcome outcome = BlockUntil(lock, self->changed, deadline, [&] {
        acquired = object->TryAcquire();
        return acquired || !self->incoming.empty();
      });
      if (acquired) {
        result = WAIT_OBJECT_0;
        break;
      }
      if (outcome == WaitOutcome::Cancelled) {
        result = WAIT_ABANDONED;
        break;
      }
      if (outcome == WaitOutcome::TimedOut) {
        result = WAIT_TIMEOUT;
        break;
      }
      ServeOneIncoming(lock, *self);
    }
  }
  object->RemoveWaker(waker);
  return result;
}

LRESULT RunOnWindowThread(HWND window, std::function<LRESULT()> task) {
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record || record->isDesktop) return 0;
    if (record->threadId != GetCurrentThreadId()) {
      lock.unlock();
      auto call = std::make_shared<CrossThreadCall>();
      call->task = std::move(task);
      return Deliver(window, std::move(call), Reply::AwaitIt);
    }
  }
  return task();
}

BOOL QueueOnWindowThread(HWND window, std::function<LRESULT()> task) {
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record || record->isDesktop) return FALSE;
    if (record->threadId != GetCurrentThreadId()) {
      if (!record->queue || record->queue->ended) return FALSE;
      lock.unlock();
      auto call = std::make_shared<CrossThreadCall>();
      call->task = std::move(task);
      Deliver(window, std::move(call), Reply::DoNotWait);
      return TRUE;
    }
  }
  task();
  return TRUE;
}

}  // namespace plat

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    auto& system = plat::WindowSystem::Instance();
    auto lock = system.Lock();
    plat::Window* record = system.Find(window);
    if (!record || record->isDesktop) return 0;
    if (record->threadId != GetCurrentThreadId()) {
      lock.unlock();
      auto call = std::make_shared<plat::CrossThreadCall>();
      call->message = MSG{window, message, wParam, lParam, 0, POINT{0, 0}};
      return plat::Deliver(window, std::move(call), plat::Reply::AwaitIt);
    }
  }
  return plat::CallProcedure(window, message, wParam, lParam);
}
