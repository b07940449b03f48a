#pragma once
// The seam between the window system and what shows it. The window system calls a presenter on
// its UI thread to show, move, update and hide top-level windows; the presenter turns what the
// user does, and what the desktop does to the windows, into the window system's input (see
// ScreenInput.h). A move or resize the desktop made is the presenter's already: the window
// system follows it without a MoveWindow back. One presenter per process,
// picked from a table by JOV_DISPLAY (headless or sdl).
#include <memory>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/gdi/Surface.h"

namespace plat {

// The arrow, the pointing hand, and the double arrows over sizing edges (west-east, north-south
// and the two diagonals).
enum class CursorShape { Arrow, Hand, SizeWE, SizeNS, SizeNWSE, SizeNESW };

class Presenter {
 public:
  virtual ~Presenter() = default;

  virtual const char* Name() const = 0;
  virtual CSize ScreenSize() const = 0;

  // A top-level window became visible at `screenRect` (frame included), drawn in `surface`.
  virtual void ShowWindow(HWND window, const CRect& screenRect,
                          std::shared_ptr<Surface> surface) = 0;
  virtual void MoveWindow(HWND window, const CRect& screenRect) = 0;
  virtual void HideWindow(HWND window) = 0;
  // Puts a shown top-level window above every other one. A window shown last is on top already;
  // moving or presenting a window leaves its place in the z-order alone.
  virtual void RaiseWindow(HWND window) = 0;
  // The window system made `window` its active window: the display gives that window the
  // keyboard, so the keys the user types keep coming after a popup or full screen went.
  virtual void FocusWindow(HWND window) = 0;
  // The pixels of `dirty` (surface coordinates) changed and should reach the screen.
  virtual void Present(HWND window, const CRect& dirty) = 0;
  // While full screen the window is shown at (0, 0)-ScreenSize() above the others, whatever its
  // rectangle; the window system sizes the window to the screen so its surface fills it. The
  // rectangle of the last MoveWindow is where it goes back to.
  virtual void SetFullScreen(HWND window, bool fullScreen) = 0;
  virtual void SetCursor(CursorShape shape) = 0;
  // The title the desktop shows for a shown top-level window: its text (UTF-8).
  virtual void SetWindowTitle(HWND window, const std::string& title) = 0;
  // Whether the desktop may resize a shown top-level window (the layer's has a sizing frame).
  // Where it does, the presenter hands the new rectangle in as DesktopPlaced input.
  virtual void SetWindowResizable(HWND window, bool resizable) = 0;
  // Shows the top-level `window`, once it is shown, inside `foreign`, a window of another
  // program on the same display (an X11 window id): as its child at its top-left corner, as large
  // as it is and following its size (DesktopPlaced), and closed when it goes (DesktopClose).
  // Call before the window is shown; `size` is the foreign window's. FALSE, with `why`, where the
  // presenter cannot: it shows no windows of other programs, or the id names none.
  virtual bool EmbedInForeignWindow(HWND window, unsigned long foreign, CSize& size, std::string& why) {
    (void)window, (void)foreign, (void)size;
    why = std::string("the ") + Name() + " presenter shows no windows of other programs";
    return false;
  }

  // Waits for user input for at most `timeoutMs` and delivers what came; presenters without
  // their own input source return at once. Called by the UI thread's message loop.
  virtual void PumpInput(unsigned timeoutMs) = 0;
  // Makes a PumpInput that is waiting return early (any thread): a message was posted.
  virtual void WakeInput() = 0;
  // Whether PumpInput on the calling thread waits for the user (a real display, on the thread it
  // belongs to). Where it does not, the message loop waits on its thread's queue instead.
  virtual bool WaitsForInputHere() const = 0;
};

// The process's presenter, created on first use (see PresenterTable.h). Call it first on the UI
// thread: a presenter that talks to a real display belongs to the thread that created it.
Presenter& CurrentPresenter();
// The same; when it is made by this call, the notice that headless stood in for the display is
// not printed: `whyHeadless` is the reason the display did not open (empty when none had to
// stand in, or when the presenter was made before), for the program to say in its own words.
Presenter& CurrentPresenter(std::string& whyHeadless);

}  // namespace plat
