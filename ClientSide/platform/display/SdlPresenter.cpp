#include "platform/display/SdlPresenter.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <tuple>
#include <string_view>

#include "platform/core/CaseFold.h"
#include "platform/display/SdlInput.h"
#include "platform/display/SdlX11Drag.h"
#include "platform/display/SdlX11Embed.h"

namespace plat {
namespace {

// The window of an input event, 0 for events that belong to no window.
Uint32 EventWindowId(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_WINDOWEVENT: return event.window.windowID;
    default: return 0;
  }
}

// When no display opens, SDL falls back on its own to drivers that show nothing; those count as
// a display only when SDL_VIDEODRIVER names them.
bool ShowsNothingUnasked(const char* driver) {
  if (!driver || (std::string_view(driver) != "offscreen" && std::string_view(driver) != "dummy"))
    return false;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return !asked || FoldLower(asked).find(driver) == std::string::npos;
}

// Undoes a successful SDL_InitSubSystem of the video, and all of SDL once nothing else uses it.
void StopVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// SDL tries every driver it has in turn, and Wayland's client library prints its complaint
// about the runtime folder on standard error before it fails: unless SDL_VIDEODRIVER says
// otherwise, only the drivers of the displays that are named are tried. FALSE with `why` when
// none is named.
bool PickVideoDrivers(std::string& why) {
  if (IsSet("SDL_VIDEODRIVER")) return true;
  const bool x11 = IsSet("DISPLAY");
  const bool wayland = IsSet("WAYLAND_DISPLAY");
  if (!x11 && !wayland) {
    why = "DISPLAY and WAYLAND_DISPLAY are unset";
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
  return true;
}

// The displays the environment names, as a user set them: "DISPLAY=:1", "WAYLAND_DISPLAY=...".
std::string DisplayNames() {
  std::string names;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!IsSet(variable)) continue;
    if (!names.empty()) names += " and ";
    names += std::string(variable) + "=" + std::getenv(variable);
  }
  return names.empty() ? std::string("the display SDL_VIDEODRIVER names") : names;
}

bool IsMouseEvent(Uint32 type) {
  return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
         type == SDL_MOUSEWHEEL;
}

// An SDL view of a surface of ours, sharing its pixels (BGRx bytes are SDL's XRGB8888 on a
// little-endian machine). Valid while the surface neither dies nor resizes.
struct SdlSurfaceRelease {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceRelease>;

SdlSurfacePtr ViewOf(Surface& surface) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "surfaces are BGRx bytes");
  SdlSurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(surface.Data(), surface.Width(),
                                                        surface.Height(), 32, surface.Stride(),
                                                        SDL_PIXELFORMAT_XRGB8888));
  if (view) SDL_SetSurfaceBlendMode(view.get(), SDL_BLENDMODE_NONE);
  return view;
}

}  // namespace

std::unique_ptr<SdlPresenter> SdlPresenter::Create(ScreenInputSink sink, std::string* error) {
  // The process keeps its own signal handling: SDL would turn Ctrl+C into a quit event nobody
  // reads. The first click on a window that is not active must still reach it. Windows show
  // through the driver's own framebuffer (shared memory on X11): SDL would otherwise probe for
  // an OpenGL context on the first window to decide, which costs a GL driver in every process.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  std::string unnamed;
  if (!PickVideoDrivers(unnamed)) {
    if (error) *error = unnamed;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = DisplayNames() + " does not open (" + SDL_GetError() + ")";
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return nullptr;
  }
  SDL_DisplayMode mode{};
  Uint32 wakeEvent = 0;
  std::string why;
  if (ShowsNothingUnasked(SDL_GetCurrentVideoDriver()))
    why = std::string("no display opens; SDL fell back to its ") + SDL_GetCurrentVideoDriver() +
          " driver";
  else if (SDL_GetDesktopDisplayMode(0, &mode) != 0 ||
           (wakeEvent = SDL_RegisterEvents(1)) == static_cast<Uint32>(-1))
    why = SDL_GetError();
  if (!why.empty()) {
    if (error) *error = why;
    StopVideo();
    return nullptr;
  }
  return std::unique_ptr<SdlPresenter>(
      new SdlPresenter(std::move(sink), CSize(mode.w, mode.h), wakeEvent));
}

SdlPresenter::SdlPresenter(ScreenInputSink sink, CSize screen, Uint32 wakeEvent)
    : m_sink(std::move(sink)),
      m_screen(screen),
      m_wakeEvent(wakeEvent),
      m_owner(std::this_thread::get_id()),
      m_x11Drags(WatchX11Drags()) {
  if (m_x11Drags) ForgiveWakeUpsOfGoneWindows();
}

SdlPresenter::~SdlPresenter() {
  CheckThread();
  // The windows and cursors go before the video they belong to.
  m_windows.clear();
  for (auto& cursor : m_cursors) cursor.reset();
  StopVideo();
}

void SdlPresenter::CheckThread() const {
  assert(std::this_thread::get_id() == m_owner &&
         "SDL presenter used from another thread: windows are shown and input pumped on the "
         "thread that first used the presenter");
}

const char* SdlPresenter::VideoDriver() const {
  CheckThread();
  return SDL_GetCurrentVideoDriver();
}

SdlPresenter::Shown* SdlPresenter::Find(HWND window) {
  auto it = std::find_if(m_windows.begin(), m_windows.end(),
                         [window](const Shown& shown) { return shown.window == window; });
  return it == m_windows.end() ? nullptr : &*it;
}

const SdlPresenter::Shown* SdlPresenter::Find(HWND window) const {
  return const_cast<SdlPresenter*>(this)->Find(window);
}

SdlPresenter::Shown* SdlPresenter::FindBySdlId(Uint32 id) {
  auto it = std::find_if(m_windows.begin(), m_windows.end(), [id](const Shown& shown) {
    return SDL_GetWindowID(shown.sdl.get()) == id;
  });
  return it == m_windows.end() ? nullptr : &*it;
}

SDL_Window* SdlPresenter::SdlWindow(HWND window) const {
  CheckThread();
  const Shown* shown = Find(window);
  return shown ? shown->sdl.get() : nullptr;
}

std::shared_ptr<Surface> SdlPresenter::ReadBack(HWND window) const {
  CheckThread();
  const Shown* shown = Find(window);
  if (!shown) return nullptr;
  SDL_Surface* picture = SDL_GetWindowSurface(shown->sdl.get());
  if (!picture) return nullptr;
  auto copy = Surface::Create(picture->w, picture->h);
  SdlSurfacePtr view = ViewOf(*copy);
  if (!view || SDL_BlitSurface(picture, nullptr, view.get(), nullptr) != 0) return nullptr;
  return copy;
}

SDL_Rect SdlPresenter::Blit(Shown& shown, const CRect& dirty) {
  SDL_Rect copied{0, 0, 0, 0};
  SDL_Surface* picture = SDL_GetWindowSurface(shown.sdl.get());
  if (!picture) return copied;
  std::lock_guard<std::recursive_mutex> pixels(shown.surface->Mutex());
  CRect area;
  CRect bounds(0, 0, std::min(shown.surface->Width(), picture->w),
               std::min(shown.surface->Height(), picture->h));
  if (!area.IntersectRect(dirty, bounds)) return copied;
  SdlSurfacePtr view = ViewOf(*shown.surface);
  if (!view) return copied;
  SDL_Rect from{area.left, area.top, area.Width(), area.Height()};
  copied = from;
  if (SDL_BlitSurface(view.get(), &from, picture, &copied) != 0) copied.w = copied.h = 0;
  return copied;
}

void SdlPresenter::Redraw(Shown& shown) {
  SDL_Surface* picture = SDL_GetWindowSurface(shown.sdl.get());
  if (!picture) return;
  SDL_FillRect(picture, nullptr, 0);
  Blit(shown, CRect(0, 0, picture->w, picture->h));
  SDL_UpdateWindowSurface(shown.sdl.get());
}

void SdlPresenter::ShowWindow(HWND window, const CRect& screenRect,
                              std::shared_ptr<Surface> surface) {
  CheckThread();
  if (!window || !surface) return;
  if (Shown* shown = Find(window)) {
    // Shown again: the new rectangle and surface, on top.
    shown->surface = std::move(surface);
    MoveWindow(window, screenRect);
    SDL_RaiseWindow(shown->sdl.get());
    Redraw(*shown);
    return;
  }
  // Created hidden and filled before it maps, so the window never shows stale pixels.
  std::unique_ptr<SDL_Window, SdlWindowRelease> sdl(SDL_CreateWindow(
      "", screenRect.left, screenRect.top, std::max(screenRect.Width(), 1),
      std::max(screenRect.Height(), 1), SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN));
  if (!sdl) {
    SDL_Log("cannot show a window: %s", SDL_GetError());
    return;
  }
  Shown shown;
  shown.window = window;
  shown.rect = screenRect;
  shown.surface = std::move(surface);
  shown.sdl = std::move(sdl);
  if (auto asked = m_embedAsked.find(window); asked != m_embedAsked.end()) {
    std::string why;
    if (EmbedSdlWindow(shown.sdl.get(), asked->second, why))
      shown.foreign = asked->second;
    else
      SDL_Log("cannot show a window inside window 0x%lx: %s", asked->second, why.c_str());
    m_embedAsked.erase(asked);
  }
  Redraw(shown);
  SDL_ShowWindow(shown.sdl.get());
  SDL_UpdateWindowSurface(shown.sdl.get());
  m_windows.push_back(std::move(shown));
  if (m_windows.back().foreign) PlaceEmbedded(m_windows.back(), screenRect.Size());
}

bool SdlPresenter::EmbedInForeignWindow(HWND window, unsigned long foreign, CSize& size, std::string& why) {
  CheckThread();
  if (!window || Find(window)) {
    why = "the window is shown already";
    return false;
  }
  if (!ForeignWindowSize(foreign, size, why)) return false;
  m_embedAsked[window] = foreign;
  return true;
}

void SdlPresenter::PlaceEmbedded(Shown& shown, const CSize& size) {
  const CPoint origin = CornerOriginOf(shown.sdl.get());
  const CRect now(origin.x, origin.y, origin.x + size.cx, origin.y + size.cy);
  HandOnPlacement(shown, now);
}

// The other program sized, moved or destroyed the window one of ours is shown in.
bool SdlPresenter::FollowForeign(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT) return false;
  bool followed = false;
  for (Shown& shown : m_windows) {
    if (!shown.foreign) continue;
    CSize size = shown.rect.Size();
    switch (ReadForeignEvent(event, shown.foreign, size)) {
      case ForeignChange::Unrelated:
        continue;
      case ForeignChange::Sized:
        SDL_SetWindowSize(shown.sdl.get(), std::max<int>(size.cx, 1), std::max<int>(size.cy, 1));
        [[fallthrough]];
      case ForeignChange::Moved:
        PlaceEmbedded(shown, size);
        break;
      case ForeignChange::Gone: {
        // Ours went with it. SDL would wait for ever to see a window that is gone unmapped, so
        // it is never destroyed; the close tears down the layer's side.
        ForgiveGoneWindows();
        shown.foreign = 0;
        m_orphans.push_back(shown.sdl.release());
        ScreenInput input;
        input.kind = InputKind::DesktopClose;
        input.window = shown.window;
        m_sink(input);
        break;
      }
    }
    followed = true;
  }
  return followed;
}

void SdlPresenter::MoveWindow(HWND window, const CRect& screenRect) {
  CheckThread();
  Shown* shown = Find(window);
  if (!shown) return;
  bool resized = screenRect.Size() != shown->rect.Size();
  if (shown->foreign) {
    // Inside another program's window ours stays at its corner; only its size is the layer's.
    if (resized) SDL_SetWindowSize(shown->sdl.get(), std::max(screenRect.Width(), 1), std::max(screenRect.Height(), 1));
    shown->rect = screenRect;
    PlaceEmbedded(*shown, screenRect.Size());
    Redraw(*shown);
    return;
  }
  shown->rect = screenRect;
  // A full-screen window stays where it is; it comes back to this rectangle.
  if (shown->fullScreen) return;
  SDL_SetWindowPosition(shown->sdl.get(), screenRect.left, screenRect.top);
  if (resized) {
    SDL_SetWindowSize(shown->sdl.get(), std::max(screenRect.Width(), 1),
                      std::max(screenRect.Height(), 1));
    Redraw(*shown);
  }
}

void SdlPresenter::HideWindow(HWND window) {
  CheckThread();
  Shown* hidden = Find(window);
  if (!hidden) return;
  // SDL gives each window it shows the X focus when no window manager runs, reverting to none:
  // a popup that goes would leave the keyboard to nothing until the window system activates the
  // next window, and keys typed meanwhile would be lost. Unless the desktop gave the keyboard to
  // another program, it passes before the window goes: to the window the window system keeps
  // active, or, when that is the one going, to the newest window still shown (the layer routes
  // keys to its own focus, whichever of our windows X gives them to).
  if (!m_keyboardElsewhere) {
    Shown* next = window == m_focused ? nullptr : Find(m_focused);
    for (auto it = m_windows.rbegin(); !next && it != m_windows.rend(); ++it)
      if (it->window != window && it->sdl) next = &*it;
    if (next && next->sdl) SDL_SetWindowInputFocus(next->sdl.get());
  }
  // While a button is down SDL holds the pointer for the window that has the keyboard, which may
  // be this one while the press was beside it (the press that makes a popup go): a release the
  // display gave it already is read before it goes, or SDL, never seeing it, would take the next
  // press for no change.
  if (SDL_GetMouseState(nullptr, nullptr) != 0) SDL_PumpEvents();
  std::erase_if(m_windows, [window](const Shown& shown) { return shown.window == window; });
}

void SdlPresenter::RaiseWindow(HWND window) {
  CheckThread();
  // The stacking itself is the display's business: SDL keeps no order of its own.
  if (Shown* shown = Find(window)) SDL_RaiseWindow(shown->sdl.get());
}

void SdlPresenter::FocusWindow(HWND window) {
  CheckThread();
  m_focused = window;
  Shown* shown = Find(window);
  if (!shown) return;
  // A window manager is asked to activate it, and decides. Without one nobody moves the X focus
  // but us; but a keyboard the desktop gave to another program is not taken back behind its
  // back (a full screen that comes back after the user switched away, say).
  SDL_RaiseWindow(shown->sdl.get());
  if (!m_keyboardElsewhere) SDL_SetWindowInputFocus(shown->sdl.get());
}

void SdlPresenter::Present(HWND window, const CRect& dirty) {
  CheckThread();
  Shown* shown = Find(window);
  if (!shown) return;
  SDL_Rect copied = Blit(*shown, dirty);
  if (copied.w > 0 && copied.h > 0) SDL_UpdateWindowSurfaceRects(shown->sdl.get(), &copied, 1);
}

void SdlPresenter::SetFullScreen(HWND window, bool fullScreen) {
  CheckThread();
  Shown* shown = Find(window);
  if (!shown || shown->fullScreen == fullScreen) return;
  if (SDL_SetWindowFullscreen(shown->sdl.get(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
      0) {
    SDL_Log("cannot change full screen: %s", SDL_GetError());
    return;
  }
  shown->fullScreen = fullScreen;
  if (!fullScreen) {
    // The rectangle may have changed while the window covered the screen.
    SDL_SetWindowPosition(shown->sdl.get(), shown->rect.left, shown->rect.top);
    SDL_SetWindowSize(shown->sdl.get(), std::max(shown->rect.Width(), 1),
                      std::max(shown->rect.Height(), 1));
  }
  SDL_RaiseWindow(shown->sdl.get());
  Redraw(*shown);
}

void SdlPresenter::SetCursor(CursorShape shape) {
  CheckThread();
  static constexpr SDL_SystemCursor kShapes[] = {SDL_SYSTEM_CURSOR_ARROW,  SDL_SYSTEM_CURSOR_HAND,
                                                 SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS,
                                                 SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW};
  static_assert(std::size(kShapes) == std::tuple_size_v<decltype(m_cursors)>, "one SDL cursor per shape");
  auto index = static_cast<size_t>(shape);
  if (index >= m_cursors.size()) return;
  auto& cursor = m_cursors[index];
  if (!cursor) cursor.reset(SDL_CreateSystemCursor(kShapes[index]));
  if (cursor) SDL_SetCursor(cursor.get());
}

void SdlPresenter::SetWindowTitle(HWND window, const std::string& title) {
  CheckThread();
  if (Shown* shown = Find(window)) SDL_SetWindowTitle(shown->sdl.get(), title.c_str());
}

void SdlPresenter::SetWindowResizable(HWND window, bool resizable) {
  CheckThread();
  if (Shown* shown = Find(window)) SDL_SetWindowResizable(shown->sdl.get(), resizable ? SDL_TRUE : SDL_FALSE);
}

void SdlPresenter::FollowDesktop(Shown& shown) {
  if (shown.fullScreen) return;
  if (shown.foreign) {
    int width = 0, height = 0;
    SDL_GetWindowSize(shown.sdl.get(), &width, &height);
    PlaceEmbedded(shown, CSize(width, height));
    return;
  }
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(shown.sdl.get(), &x, &y);
  SDL_GetWindowSize(shown.sdl.get(), &width, &height);
  CRect now(x, y, x + width, y + height);
  // Events that were queued before a later move or resize of ours read the newest state, which
  // is ours again, and HandOnPlacement hands nothing on.
  if (now.IsRectEmpty()) return;
  HandOnPlacement(shown, now);
}

void SdlPresenter::HandOnPlacement(Shown& shown, const CRect& now) {
  if (now == shown.rect) return;
  shown.rect = now;
  ScreenInput input;
  input.kind = InputKind::DesktopPlaced;
  input.window = shown.window;
  input.placed = now;
  m_sink(input);
}

void SdlPresenter::PumpInput(unsigned timeoutMs) {
  CheckThread();
  SDL_Event event;
  int got;
  if (timeoutMs == 0)
    got = SDL_PollEvent(&event);
  else if (timeoutMs >= static_cast<unsigned>(INT_MAX))
    got = SDL_WaitEvent(&event);
  else
    got = SDL_WaitEventTimeout(&event, static_cast<int>(timeoutMs));
  while (got) {
    Dispatch(event);
    got = SDL_PollEvent(&event);
  }
}

void SdlPresenter::WakeInput() {
  if (m_wakePending.exchange(true)) return;
  SDL_Event event{};
  event.type = m_wakeEvent;
  if (SDL_PushEvent(&event) != 1) m_wakePending = false;
}

void SdlPresenter::Dispatch(const SDL_Event& event) {
  if (event.type == m_wakeEvent) {
    m_wakePending = false;
    return;
  }
  if (FollowForeign(event)) return;
  Shown* shown = FindBySdlId(EventWindowId(event));
  if (event.type == SDL_WINDOWEVENT) {
    if (!shown) return;
    if (event.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(shown->sdl.get());
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Redraw(*shown);
    // The desktop moved the keyboard: to one of our windows, or away from all of them. Events
    // that SDL's present focus has overtaken (the X focus passing through one window to the
    // next) say nothing any more.
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      SDL_Window* now = SDL_GetKeyboardFocus();
      const bool gained = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      if (gained ? now != shown->sdl.get() : now != nullptr) return;
      m_keyboardElsewhere = !gained;
      ScreenInput activation;
      activation.kind = InputKind::Activation;
      activation.window = gained ? shown->window : nullptr;
      m_sink(activation);
    }
    if (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      FollowDesktop(*shown);
    if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
      ScreenInput input;
      input.kind = InputKind::DesktopClose;
      input.window = shown->window;
      m_sink(input);
    }
    return;
  }
  // Mouse input means nothing without the window it happened in, but for a release read for a
  // window that has gone since: it still ends the press, where the pointer is. Keys and text go
  // to whichever window has the focus, which the window system knows.
  CPoint origin;
  if (!shown && event.type == SDL_MOUSEBUTTONUP) {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    origin = CPoint(x - event.button.x, y - event.button.y);
  } else if (IsMouseEvent(event.type) && !shown) {
    return;
  }
  // A press on one of our windows brings the user back, also where no window manager moves the
  // keyboard for a click: the activation it makes may take the keyboard again.
  if (event.type == SDL_MOUSEBUTTONDOWN) m_keyboardElsewhere = false;
  if (shown) origin = shown->fullScreen ? CPoint(0, 0) : shown->rect.TopLeft();
  // While a button drags, the window itself may move under the pointer (a caption drag): X's own
  // motion events say where the pointer is, and SDL's, relative to the window, are left out.
  CPoint dragged;
  if (m_x11Drags && X11DragPoint(event, dragged)) {
    ScreenInput input;
    input.screen = dragged;
    SDL_Keymod mod = SDL_GetModState();
    input.shift = (mod & KMOD_SHIFT) != 0;
    input.control = (mod & KMOD_CTRL) != 0;
    input.alt = (mod & KMOD_ALT) != 0;
    m_sink(input);
    return;
  }
  if (m_x11Drags && event.type == SDL_MOUSEMOTION && event.motion.state != 0) return;
  for (const ScreenInput& input : TranslateSdlEvent(event, origin)) m_sink(input);
}

}  // namespace plat
