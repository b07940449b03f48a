#pragma once
// Nested message loops, as modal dialogs, menus and message boxes run them: on the calling
// thread's own queue, so sent messages, posted messages, paint and timers keep flowing while the
// loop runs (within the window-procedure nesting limit). The calling thread owns the loop.
#include <functional>

namespace plat {

enum class ModalLoopEnd {
  Done,       // `done` said so
  Quit,       // WM_QUIT came; it is posted again for the loop outside
  Cancelled,  // the thread was cancelled while the loop waited
};

// Retrieves, translates and dispatches messages until `done()` is true; it is asked before the
// first wait and after every message.
ModalLoopEnd RunModalLoop(const std::function<bool()>& done);

}  // namespace plat
