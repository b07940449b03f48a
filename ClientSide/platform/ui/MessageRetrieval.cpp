// GetMessage and PeekMessage: one retrieval loop over the calling thread's queue, in the order
// sent, posted, quit, input, paint, timer. Sent messages are handled here rather than returned.
#include <algorithm>
#include <optional>

#include "platform/core/CancelToken.h"
#include "platform/core/Clock.h"
#include "platform/core/Threads.h"
#include "platform/ui/CrossThread.h"
#include "platform/ui/InputCooking.h"
#include "platform/ui/Invalidation.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/PresenterAccess.h"
#include "platform/ui/TimerQueue.h"
#include "platform/ui/WindowSystem.h"

namespace plat {
namespace {

enum class Retrieved { Message, Quit, Nothing, Cancelled };
// Whether what is found leaves the queue (GetMessage, PM_REMOVE) and whether an empty queue is
// waited on (GetMessage) or answered at once (PeekMessage).
enum class Removal { Remove, Keep };
enum class Waiting { UntilMessage, No };

struct Filter {
  HWND window = nullptr;
  UINT first = 0;
  UINT last = 0;

  bool Takes(UINT message) const { return (first == 0 && last == 0) || (message >= first && message <= last); }
  bool Takes(const MSG& m) const { return (!window || m.hwnd == window) && Takes(m.message); }
  bool TakesInput() const {
    return (first == 0 && last == 0) || (first <= WM_MOUSELAST && last >= WM_KEYFIRST);
  }
};

std::deque<MSG>::iterator FindPosted(ThreadQueue& queue, const Filter& filter) {
  return std::find_if(queue.posted.begin(), queue.posted.end(), [&](const MSG& m) { return filter.Takes(m); });
}

std::deque<InputEvent>::iterator FindCookedInput(ThreadQueue& queue, const Filter& filter) {
  return std::find_if(queue.input.begin(), queue.input.end(),
                      [&](const InputEvent& e) { return e.cooked && filter.Takes(e.message); });
}

bool HasRawInput(const ThreadQueue& queue) {
  return !queue.input.empty() && !queue.input.front().cooked;
}

Window* FindPaintable(ThreadQueue& queue, const Filter& filter) {
  return filter.Takes(WM_PAINT) ? FindWindowToPaint(queue, filter.window) : nullptr;
}

bool HasWork(ThreadQueue& queue, const Filter& filter) {
  return !queue.incoming.empty() || queue.quit || FindPosted(queue, filter) != queue.posted.end() ||
         (filter.TakesInput() && HasRawInput(queue)) || FindCookedInput(queue, filter) != queue.input.end() ||
         FindPaintable(queue, filter);
}

unsigned PumpTimeout(std::optional<uint64_t> deadline) {
  if (!deadline) return INFINITE;
  uint64_t now = NowMs();
  return *deadline <= now ? 0u : static_cast<unsigned>(std::min<uint64_t>(*deadline - now, INFINITE - 1));
}

Retrieved Retrieve(MSG& out, const Filter& filter, Removal removal, Waiting waiting) {
  const bool remove = removal == Removal::Remove;
  WindowSystem& system = WindowSystem::Instance();
  std::shared_ptr<ThreadQueue> queue = CurrentThreadQueue();
  auto lock = system.Lock();
  bool polledInput = false;
  for (;;) {
    while (ServeOneIncoming(lock, *queue)) {
    }
    if (auto posted = FindPosted(*queue, filter); posted != queue->posted.end()) {
      out = *posted;
      if (remove) queue->posted.erase(posted);
      return Retrieved::Message;
    }
    if (queue->quit) {
      out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue->quitCode), 0, GetTickCount(), system.Input().mouse};
      if (remove) queue->quit = false;
      return Retrieved::Quit;
    }
    if (filter.TakesInput() && HasRawInput(*queue)) {
      InputEvent event = std::move(queue->input.front());
      queue->input.pop_front();
      lock.unlock();
      std::vector<MSG> cooked = CookInput(event);
      lock.lock();
      for (auto it = cooked.rbegin(); it != cooked.rend(); ++it) {
        event.cooked = true;
        event.message = *it;
        queue->input.push_front(event);
      }
      // Turning input into a message sends messages, which may have brought new sent or posted
      // ones; they come first, so the loop starts over.
      continue;
    }
    if (auto cooked = FindCookedInput(*queue, filter); cooked != queue->input.end()) {
      out = cooked->message;
      if (remove) queue->input.erase(cooked);
      return Retrieved::Message;
    }
    if (Window* paint = FindPaintable(*queue, filter)) {
      out = MSG{paint->handle, WM_PAINT, 0, 0, GetTickCount(), system.Input().mouse};
      return Retrieved::Message;
    }
    if (filter.Takes(WM_TIMER) && TakeDueTimer(*queue, filter.window, remove, out)) return Retrieved::Message;
    if (waiting == Waiting::No) {
      // A peek must see what the user did meanwhile, or loops built on PeekMessage never get
      // input from a presenter with an input source of its own; one poll per peek is enough.
      if (polledInput || queue->windows.empty()) return Retrieved::Nothing;
      polledInput = true;
      lock.unlock();
      WindowPresenter().PumpInput(0);
      lock.lock();
      continue;
    }

    std::optional<uint64_t> deadline = filter.Takes(WM_TIMER) ? NextTimerDue(*queue, filter.window) : std::nullopt;
    if (!queue->windows.empty()) {
      lock.unlock();
      Presenter& presenter = WindowPresenter();
      const bool waitsForUser = presenter.WaitsForInputHere();
      presenter.PumpInput(waitsForUser ? PumpTimeout(deadline) : 0);
      lock.lock();
      if (waitsForUser) {
        // The presenter's wait is this thread's only wait: posts, sends and input all wake it.
        // Whatever woke it, the loop looks again and waits there again; an event that became no
        // message (an expose, a window-manager move) must not leave the thread asleep on its
        // queue while the user goes on clicking.
        if (IsCurrentThreadCancelled()) return Retrieved::Cancelled;
        continue;
      }
      if (HasWork(*queue, filter)) continue;
    }
    WaitOutcome outcome = BlockUntil(lock, queue->changed, deadline, [&] { return HasWork(*queue, filter); });
    if (outcome == WaitOutcome::Cancelled) return Retrieved::Cancelled;
  }
}

// A filter window must be one of the calling thread's.
bool IsUsableFilter(HWND window) {
  if (!window) return true;
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  Window* record = system.Find(window);
  return record && !record->isDesktop && record->threadId == GetCurrentThreadId();
}

}  // namespace
}  // namespace plat

BOOL GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
  if (!message || !plat::IsUsableFilter(window)) return -1;
  switch (plat::Retrieve(*message, plat::Filter{window, filterMin, filterMax}, plat::Removal::Remove,
                              plat::Waiting::UntilMessage)) {
    case plat::Retrieved::Message: return message->message == WM_QUIT ? 0 : TRUE;
    case plat::Retrieved::Quit: return 0;
    default: return -1;
  }
}

DWORD GetQueueStatus(UINT flags) {
  plat::WindowSystem& system = plat::WindowSystem::Instance();
  std::shared_ptr<plat::ThreadQueue> queue = plat::CurrentThreadQueue();
  auto lock = system.Lock();
  UINT kinds = queue->incoming.empty() ? 0 : QS_SENDMESSAGE;
  for (const plat::InputEvent& event : queue->input) {
    if (event.cooked) {
      const UINT message = event.message.message;
      if (message >= WM_KEYFIRST && message <= WM_KEYLAST) kinds |= QS_KEY;
      else if (message == WM_MOUSEMOVE) kinds |= QS_MOUSEMOVE;
      else if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) kinds |= QS_MOUSEBUTTON;
      continue;
    }
    switch (event.input.kind) {
      case plat::InputKind::MouseMove: kinds |= QS_MOUSEMOVE; break;
      case plat::InputKind::ButtonDown:
      case plat::InputKind::ButtonUp:
      case plat::InputKind::Wheel: kinds |= QS_MOUSEBUTTON; break;
      case plat::InputKind::KeyDown:
      case plat::InputKind::KeyUp:
      case plat::InputKind::Character: kinds |= QS_KEY; break;
      // What the desktop did to a window becomes no input message.
      case plat::InputKind::Activation:
      case plat::InputKind::DesktopPlaced:
      case plat::InputKind::DesktopClose: break;
    }
  }
  const WORD asked = static_cast<WORD>(kinds & flags);
  return static_cast<DWORD>(MAKELONG(asked, asked));
}

BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!message || !plat::IsUsableFilter(window)) return FALSE;
  const plat::Removal removal = (removeFlags & PM_REMOVE) != 0 ? plat::Removal::Remove : plat::Removal::Keep;
  plat::Retrieved got =
      plat::Retrieve(*message, plat::Filter{window, filterMin, filterMax}, removal, plat::Waiting::No);
  return got == plat::Retrieved::Message || got == plat::Retrieved::Quit ? TRUE : FALSE;
}
