#pragma once
// The reference presenter: a virtual screen in memory. It keeps every shown top-level window with
// its rectangle, its surface and a copy of what was last presented of it (brought up to date when
// read), composes them in z-order for snapshots and PNG files, and turns injected mouse and key
// input into screen input.
// Every function is safe from any thread; the input goes to the sink with no lock held.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ThreadSafety.h"
#include "platform/display/Presenter.h"
#include "platform/display/ScreenInputSink.h"

namespace plat {

enum class KeyModifiers : unsigned { None = 0, Shift = 1, Control = 2, Alt = 4 };
constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
  return static_cast<KeyModifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasModifier(KeyModifiers set, KeyModifiers one) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(one)) != 0;
}

class HeadlessPresenter final : public Presenter {
 public:
  static constexpr int kDefaultWidth = 1024;
  static constexpr int kDefaultHeight = 768;
  static constexpr int kLargestSide = 16384;

  // The screen starts at JOV_SCREEN_SIZE ("WxH") when that is set and valid, else 1024 x 768.
  explicit HeadlessPresenter(ScreenInputSink sink);

  const char* Name() const override { return "headless"; }
  CSize ScreenSize() const override;
  void ShowWindow(HWND window, const CRect& screenRect, std::shared_ptr<Surface> surface) override;
  void MoveWindow(HWND window, const CRect& screenRect) override;
  void HideWindow(HWND window) override;
  void RaiseWindow(HWND window) override;
  void FocusWindow(HWND window) override;
  void Present(HWND window, const CRect& dirty) override;
  void SetFullScreen(HWND window, bool fullScreen) override;
  void SetCursor(CursorShape shape) override;
  void SetWindowTitle(HWND window, const std::string& title) override;
  void SetWindowResizable(HWND window, bool resizable) override;
  void PumpInput(unsigned) override {}
  void WakeInput() override {}
  bool WaitsForInputHere() const override { return false; }

  // FALSE, and nothing changes, unless both sides are 1 to kLargestSide.
  BOOL SetScreenSize(CSize size);

  // What the screen shows of `window` (its presented pixels at its current size), or the whole
  // screen with every window composed in z-order when `window` is null. Null for a window that
  // is not shown.
  std::shared_ptr<Surface> Snapshot(HWND window) const;
  // The same picture as a PNG file; FALSE for a window that is not shown or a file that cannot
  // be written.
  BOOL WritePng(HWND window, const std::string& path) const;

  // Shown top-level windows from the bottom to the top.
  std::vector<HWND> ZOrder() const;
  // Where `window` is shown on the screen (the screen while full screen); empty if not shown.
  CRect ShownRect(HWND window) const;
  CursorShape Cursor() const;
  CPoint MousePosition() const;
  // The window last given the keyboard by FocusWindow (null before any).
  HWND FocusedWindow() const;
  // What the desktop shows as the window's title, and whether it lets the user resize it.
  std::string Title(HWND window) const;
  bool Resizable(HWND window) const;

  // Injected input, as a user at the screen would give it. Buttons and keys act where the
  // pointer is; each returns FALSE, delivering nothing, for a value no device could produce.
  void MoveMouse(CPoint screen);
  BOOL Press(MouseButton button);
  BOOL Release(MouseButton button);
  BOOL Click(CPoint screen, MouseButton button);
  // `delta` in multiples of 120 per notch, positive away from the user.
  void Wheel(int delta);
  // Presses and releases the modifiers around the key, as a keyboard does: Shift+F10 arrives as
  // Shift down, F10 down, F10 up, Shift up. `virtualKey` is a VK_ code, 1 to 254.
  BOOL Key(UINT virtualKey, KeyModifiers modifiers = KeyModifiers::None);
  // One Character input per code point of UTF-8 `text`; FALSE for text that is not UTF-8.
  BOOL Type(std::string_view text);

  // What a window manager does to a shown window: moves and sizes it to `rect` on the screen
  // (the screen shows it there at once), or asks it to close. FALSE, delivering nothing, for a
  // window that is not shown, one that is full screen (placing) or an empty rectangle.
  BOOL DesktopPlace(HWND window, const CRect& rect);
  BOOL DesktopClose(HWND window);

 private:
  struct Shown {
    HWND window = nullptr;
    CRect rect;  // from the last ShowWindow or MoveWindow
    bool fullScreen = false;
    std::string title;
    bool resizable = false;
    std::shared_ptr<Surface> surface;    // the window system's, guarded by its own mutex
    std::shared_ptr<Surface> presented;  // what the screen shows of it, but for `unread`
    // The rectangles presented since the picture was last read, in surface coordinates: copied
    // into `presented` only when something reads it, so a window that repaints every frame (a
    // playing video) costs no copy per frame while nobody looks.
    mutable std::vector<CRect> unread;
  };

  Shown* FindLocked(HWND window) REQUIRES(m_mutex);
  const Shown* FindLocked(HWND window) const REQUIRES(m_mutex);
  CRect ShownRectLocked(const Shown& shown) const REQUIRES(m_mutex);
  void ResizePresentedLocked(Shown& shown) REQUIRES(m_mutex);
  // Brings every window's `presented` up to date with what was presented of it.
  void CatchUp() const;
  ScreenInput MouseInputLocked(InputKind kind) const REQUIRES(m_mutex);
  void Deliver(const std::vector<ScreenInput>& inputs) const;

  const ScreenInputSink m_sink;

  mutable Mutex m_mutex;
  // --- The following fields are guarded by m_mutex. A surface's own mutex, when both are
  // needed, is taken first (the window system may call in while it holds it).
  CSize m_screen GUARDED_BY(m_mutex);
  std::vector<Shown> m_windows GUARDED_BY(m_mutex);  // bottom to top
  CursorShape m_cursor GUARDED_BY(m_mutex) = CursorShape::Arrow;
  CPoint m_mouse GUARDED_BY(m_mutex);
  HWND m_focused GUARDED_BY(m_mutex) = nullptr;
};

}  // namespace plat
