#include "platform/ui/ThreadQueue.h"

#include <vector>

#include "platform/core/Threads.h"
#include "platform/ui/PresenterAccess.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

// Ends the queue when its thread ends: the windows go without messages, since no code of the
// thread may run any more, and every send still waiting for the thread is answered with 0.
void EndThreadQueue(ThreadQueue& queue) {
  std::vector<std::shared_ptr<Window>> forgotten;
  std::vector<HWND> hide;
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    queue.ended = true;
    for (const auto& call : queue.incoming) CompleteCallLocked(*call, 0);
    queue.incoming.clear();
    while (!queue.windows.empty()) {
      std::vector<Window*> subtree;
      CollectSubtree(*queue.windows.front(), subtree);
      for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        if ((*it)->shown) hide.push_back((*it)->handle);
        forgotten.push_back(ForgetWindow(**it));
      }
    }
    queue.posted.clear();
    queue.input.clear();
    queue.timers.clear();
  }
  if (!hide.empty()) {
    Presenter& presenter = WindowPresenter();
    for (HWND window : hide) presenter.HideWindow(window);
  }
}

struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (queue) EndThreadQueue(*queue);
  }
};

thread_local QueueHolder t_queue;

}  // namespace

std::shared_ptr<ThreadQueue> CurrentThreadQueue() {
  if (!t_queue.queue) t_queue.queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
  return t_queue.queue;
}

void CompleteCallLocked(CrossThreadCall& call, LRESULT result) {
  if (call.done) return;
  call.done = true;
  call.result = result;
  if (call.waiter) call.waiter->changed.NotifyAll();
}

void WakeQueue(ThreadQueue& queue) {
  queue.changed.NotifyAll();
  WakePresenterInput();
}

}  // namespace plat
