/*
 * Pumps the calling thread's messages until the caller's condition holds, or a quit or
 * cancellation ends the loop.
 */
#include "platform/ui/ModalLoop.h"

#include "platform/ui/MessageApi.h"

namespace plat {

ModalLoopEnd RunModalLoop(const std::function<bool()>& done) {
  MSG message{};
  while (!done()) {
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      // The exit code travels on, so the outer loop quits with it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return ModalLoopEnd::Quit;
    }
    if (got < 0) return ModalLoopEnd::Cancelled;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return ModalLoopEnd::Done;
}

}  // namespace plat
