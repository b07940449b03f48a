/*
 * Puts messages on a thread's queue under the window system's lock and wakes that thread once the
 * lock is released. TranslateMessage feeds its characters back through PostMessageA, while
 * PostQuitMessage only sets a flag and exit code on the calling thread's queue.
 */
#include "platform/core/Clock.h"
#include "platform/ui/MessageApi.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/ThreadQueue.h"

namespace {

// The control character a key types, or 0: printable characters come as typed text instead.
// Needs the window system's lock, for the keys held.
char ControlCharacterOf(const MSG& key) {
  bool control = plat::WindowSystem::Instance().Input().keys[VK_CONTROL];
  switch (key.wParam) {
    case VK_RETURN: return '\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    default: break;
  }
  // Ctrl+A to Ctrl+Z give 1 to 26: for C, 67 - 65 + 1 = 3.
  if (control && key.wParam >= 'A' && key.wParam <= 'Z') return static_cast<char>(key.wParam - 'A' + 1);
  return 0;
}

}  // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& system = plat::WindowSystem::Instance();
  std::shared_ptr<plat::ThreadQueue> target;
  {
    auto lock = system.Lock();
    if (window) {
      plat::Window* record = system.Find(window);
      if (!record || record->isDesktop) return FALSE;
      target = record->queue;
    } else {
      // The queue lookup runs unlocked, as in PostQuitMessage; a null window means the calling
      // thread's own queue.
      lock.unlock();
      target = plat::CurrentThreadQueue();
      lock.lock();
    }
    if (!target || target->ended) return FALSE;
    target->posted.push_back(MSG{window, message, wParam, lParam, GetTickCount(), system.Input().mouse});
  }
  // The shared_ptr keeps the queue alive here, after the lock is gone.
  plat::WakeQueue(*target);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  std::shared_ptr<plat::ThreadQueue> queue = plat::CurrentThreadQueue();
  {
    auto lock = plat::WindowSystem::Instance().Lock();
    // A second call before the quit is taken overwrites the exit code.
    queue->quit = true;
    queue->quitCode = exitCode;
  }
  queue->changed.NotifyAll();
}

BOOL TranslateMessage(const MSG* message) {
  if (!message || message->message != WM_KEYDOWN) return FALSE;
  char character = 0;
  {
    // Scoped so the lock is released before PostMessageA takes it again.
    auto lock = plat::WindowSystem::Instance().Lock();
    character = ControlCharacterOf(*message);
  }
  if (!character) return FALSE;
  return PostMessageA(message->hwnd, WM_CHAR, static_cast<unsigned char>(character), message->lParam);
}
