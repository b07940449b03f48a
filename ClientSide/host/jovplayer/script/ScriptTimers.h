#pragma once
// setTimeout and setInterval of the page's script on the layer's window timers: each timer is a
// timer of the container's window whose tick calls the script's function (kept on the heap with
// its arguments) as a run of its own, under its own time bound. At most one set of timers exists
// (the page host's); made, used and destroyed on the UI thread.
#include <map>

#include "host/jovplayer/script/ScriptEngine.h"
#include "platform/ui/Messages.h"

namespace jovplayer {

class ScriptTimers {
 public:
  ScriptTimers(HWND window, ScriptEngine& engine);
  ~ScriptTimers();
  ScriptTimers(const ScriptTimers&) = delete;
  ScriptTimers& operator=(const ScriptTimers&) = delete;

  // Takes the array [function, [arguments...]] on the top of the stack; gives the timer's id
  // (never 0), or 0 when the window has no room for another timer.
  int Set(UINT ms, bool repeat);
  // An id that is not a live timer is no error, as in a browser.
  void Clear(int id);

 private:
  struct Timer {
    int kept;  // the [function, arguments] array
    bool repeat;
  };

  static void Tick(HWND window, UINT message, UINT_PTR id, DWORD time);
  void Fire(int id);

  const HWND m_window;
  ScriptEngine& m_engine;
  std::map<int, Timer> m_timers;
  int m_nextId = 1;
};

}  // namespace jovplayer
