#pragma once
// The message queue of one thread: messages sent to it by other threads, posted messages, input
// and timers, with the list of windows the thread owns. Every field is guarded by the window
// system's lock; `changed` is the condition its thread waits on with that lock.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Condition.h"
#include "platform/display/ScreenInput.h"
#include "platform/ui/Messages.h"

namespace plat {

struct Window;
struct ThreadQueue;

// A message sent from another thread, or a task another thread wants run on this one (a call
// the window system makes on the owner's behalf). `waiter` is the sender's queue, woken when the
// call is done; null when nobody waits for it.
struct CrossThreadCall {
  MSG message{};
  std::function<LRESULT()> task;
  std::shared_ptr<ThreadQueue> waiter;
  bool done = false;   // answered: handled, refused or given up
  LRESULT result = 0;
};

// Input as it came from the presenter, until the thread turns it into a message (which needs
// hit-testing and messages to windows, so it happens on the owner thread as it retrieves it).
struct InputEvent {
  ScreenInput input;
  uint64_t time = 0;     // when it was delivered, on the layer's clock
  WPARAM keyState = 0;   // MK_ flags as they were then
  bool cooked = false;   // `message` holds what it became
  MSG message{};
};

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  uint64_t due = 0;
  TIMERPROC callback = nullptr;
};

struct ThreadQueue {
  explicit ThreadQueue(DWORD thread) : threadId(thread) {}
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  const DWORD threadId;
  Condition changed;  // notified whenever anything below changes that the thread may wait for

  std::deque<std::shared_ptr<CrossThreadCall>> incoming;
  std::deque<MSG> posted;
  std::deque<InputEvent> input;
  std::vector<Timer> timers;
  std::vector<Window*> windows;  // the windows this thread owns, in creation order
  bool quit = false;
  int quitCode = 0;
  bool ended = false;  // the thread has finished: nothing more is handled here
  // The threads whose sends this thread is handling now, innermost last (0: a thread without a
  // queue of its own waiting).
  std::vector<DWORD> servingSendsOf;
};

// The calling thread's queue, made on first use. When the thread ends, its windows go away
// without messages (there is nobody left to run them), and sends still waiting for it get 0.
// That happens as the thread's last act, a moment after its routine has returned (and so after
// its handle is signalled).
std::shared_ptr<ThreadQueue> CurrentThreadQueue();

// Answers a call (with the lock held) and wakes whoever waits for it.
void CompleteCallLocked(CrossThreadCall& call, LRESULT result);

// Wakes the queue's thread from its wait for messages, also when that wait is in the presenter.
// Call without the window system's lock.
void WakeQueue(ThreadQueue& queue);

}  // namespace plat
