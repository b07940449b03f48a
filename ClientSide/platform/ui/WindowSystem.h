#pragma once
// The window system's shared state: the one lock that guards every window record, every queue
// and the input state, and the table that turns handles into records. Handles are never reused,
// so a stale HWND finds nothing. Window procedures, presenters and DCs are never called with the
// lock held; the clock's mutex may be taken under it, never the other way round.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/ui/Window.h"

namespace plat {

// Where the mouse, the keyboard and the cursor stand for the whole process.
struct InputState {
  HWND capture = nullptr;  // gets every mouse message
  HWND pressed = nullptr;  // the top-level window the buttons held now went down on
  HWND focus = nullptr;    // gets the keys
  HWND active = nullptr;   // the active top-level window
  HCURSOR cursor = nullptr;
  CPoint mouse;            // where the pointer was last seen, on the screen
  bool leftDown = false;
  bool rightDown = false;
  bool middleDown = false;
  // The last button press in a client area, which the next one may complete to a double click.
  HWND clickWindow = nullptr;
  UINT clickMessage = 0;
  uint64_t clickTime = 0;
  CPoint clickPoint;
  // Keys held down, by virtual-key code, as of the input last turned into messages.
  bool keys[256] = {};
};

class WindowSystem {
 public:
  static WindowSystem& Instance();

  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(m_mutex); }

  // --- The rest needs the lock held.
  Window* Find(HWND handle) const;  // null for null, unknown and stale handles
  Window& Desktop() { return *m_desktop; }
  HWND Insert(std::shared_ptr<Window> window);
  // Drops the table's reference; the caller keeps the record alive until it has unlocked.
  std::shared_ptr<Window> Remove(HWND handle);
  InputState& Input() { return m_input; }

 private:
  WindowSystem();
  template <typename T>
  friend union Immortal;

  std::mutex m_mutex;
  // --- The following fields are guarded by m_mutex.
  std::unordered_map<uintptr_t, std::shared_ptr<Window>> m_windows;
  uintptr_t m_next = 0x10010;  // steps of 4, well clear of the HWND_* special values
  std::shared_ptr<Window> m_desktop;
  InputState m_input;
};

}  // namespace plat
