#pragma once
// The presenter on a real display through SDL2: each shown top-level window is an undecorated SDL
// window that it owns (the layer draws its own caption and frame), titled with the window's
// text, showing the window's surface as presented; SDL's input becomes screen input, and the
// window manager's moves, resizes and close requests become desktop input. SDL is not thread-safe: all but WakeInput, WaitsForInputHere and ScreenSize belong to the
// creating thread.
#include <SDL2/SDL.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Presenter.h"
#include "platform/display/ScreenInputSink.h"

namespace plat {

class SdlPresenter final : public Presenter {
 public:
  // Starts SDL's video on the calling thread, with the driver SDL picks (SDL_VIDEODRIVER picks
  // one by name). Null, with the reason in *error, when it does not start or when SDL fell back
  // on a driver that shows nothing (offscreen, dummy) that SDL_VIDEODRIVER did not name.
  static std::unique_ptr<SdlPresenter> Create(ScreenInputSink sink, std::string* error);
  ~SdlPresenter() override;
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  const char* Name() const override { return "sdl"; }
  // The desktop's size when the presenter started; safe from any thread.
  CSize ScreenSize() const override { return m_screen; }
  void ShowWindow(HWND window, const CRect& screenRect, std::shared_ptr<Surface> surface) override;
  void MoveWindow(HWND window, const CRect& screenRect) override;
  void HideWindow(HWND window) override;
  void RaiseWindow(HWND window) override;
  // Raises the window, asks a window manager to activate it and gives it the X input focus,
  // unless the desktop gave the keyboard to another program.
  void FocusWindow(HWND window) override;
  void Present(HWND window, const CRect& dirty) override;
  // The desktop's full screen (SDL_WINDOW_FULLSCREEN_DESKTOP), which on X11 the window manager
  // carries out: an X server without one leaves the window where it is.
  void SetFullScreen(HWND window, bool fullScreen) override;
  void SetCursor(CursorShape shape) override;
  void SetWindowTitle(HWND window, const std::string& title) override;
  void SetWindowResizable(HWND window, bool resizable) override;
  // X11 only: our window becomes the foreign window's child (SdlX11Embed.h).
  bool EmbedInForeignWindow(HWND window, unsigned long foreign, CSize& size, std::string& why) override;
  void PumpInput(unsigned timeoutMs) override;
  void WakeInput() override;
  // True on the thread the presenter belongs to, the only one that may pump SDL's events.
  bool WaitsForInputHere() const override { return std::this_thread::get_id() == m_owner; }

  // The video driver SDL runs on ("x11", "wayland", "offscreen" ...).
  const char* VideoDriver() const;
  // The SDL window that shows `window`, or null when it is not shown.
  SDL_Window* SdlWindow(HWND window) const;
  // What SDL holds as the window's picture, read back through SDL; null when it is not shown.
  std::shared_ptr<Surface> ReadBack(HWND window) const;

 private:
  struct SdlWindowRelease {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  struct SdlCursorRelease {
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
  };
  struct Shown {
    HWND window = nullptr;
    CRect rect;  // from the last ShowWindow or MoveWindow
    bool fullScreen = false;
    unsigned long foreign = 0;  // the other program's X window it is shown in; 0: a top-level
    std::shared_ptr<Surface> surface;
    std::unique_ptr<SDL_Window, SdlWindowRelease> sdl;
  };

  SdlPresenter(ScreenInputSink sink, CSize screen, Uint32 wakeEvent);

  void CheckThread() const;
  Shown* Find(HWND window);
  const Shown* Find(HWND window) const;
  Shown* FindBySdlId(Uint32 id);
  // Copies `dirty` of the window's surface into SDL's picture of it; gives the part copied.
  SDL_Rect Blit(Shown& shown, const CRect& dirty);
  // Clears SDL's picture of the window, copies all of it and shows it: after a new or resized
  // picture.
  void Redraw(Shown& shown);
  // After SDL says the window moved or changed size: where SDL has it now, handed on when that is
  // not where the window system put it (SDL also reports the moves and sizes asked of it).
  void FollowDesktop(Shown& shown);
  void Dispatch(const SDL_Event& event);
  // An embedded window's rectangle is where X has it on the screen, its size the one asked for;
  // handed on when the window system has it elsewhere.
  void PlaceEmbedded(Shown& shown, const CSize& size);
  // Takes `now` as the window's rectangle and hands it to the window system, unless it has it.
  void HandOnPlacement(Shown& shown, const CRect& now);
  bool FollowForeign(const SDL_Event& event);

  const ScreenInputSink m_sink;
  const CSize m_screen;
  const Uint32 m_wakeEvent;  // the SDL event type WakeInput pushes
  const std::thread::id m_owner;
  const bool m_x11Drags;  // drags are followed through X's motion events (SdlX11Drag.h)
  // Set from the push of a wake event until PumpInput takes it, so a busy poster cannot fill
  // SDL's queue with wake-ups. Any thread.
  std::atomic<bool> m_wakePending{false};

  // --- The following fields belong to the owner thread.
  std::vector<Shown> m_windows;
  HWND m_focused = nullptr;  // the window of the last FocusWindow
  std::map<HWND, unsigned long> m_embedAsked;  // EmbedInForeignWindow before the window showed
  // SDL's windows whose X window another program destroyed with its own: kept, never destroyed
  // (a shown window with a null SDL window answers SDL's calls with an error, harmlessly).
  std::vector<SDL_Window*> m_orphans;
  // The desktop gave the keyboard to another program's window, and none of ours has had it since.
  bool m_keyboardElsewhere = false;
  // One per CursorShape, made on first use.
  std::array<std::unique_ptr<SDL_Cursor, SdlCursorRelease>, 6> m_cursors;
};

}  // namespace plat
