#include "platform/display/SdlX11Embed.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <string_view>

namespace plat {
namespace {

// An error handler that notes BadWindow/BadDrawable instead of ending the process, as Xlib's
// default one does.
std::atomic<bool> g_trapped{false};
std::atomic<bool> g_forgiving{false};
std::atomic<bool> g_wakeUpsForgiven{false};
// X_SendEvent of X11/Xproto.h, whose types clash with the layer's.
constexpr unsigned char kSendEventRequest = 25;
int (*g_previous)(Display*, XErrorEvent*) = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (g_wakeUpsForgiven && error->error_code == BadWindow && error->request_code == kSendEventRequest) return 0;
  const bool aboutAWindow = error->error_code == BadWindow || error->error_code == BadDrawable ||
                            error->error_code == BadMatch;
  if (aboutAWindow) {
    g_trapped = true;
    if (g_forgiving) return 0;
  }
  return g_previous ? g_previous(display, error) : 0;
}

void InstallHandler() {
  static const bool installed = [] {
    g_previous = XSetErrorHandler(OnXError);
    return true;
  }();
  (void)installed;
}

bool X11Of(SDL_Window* window, Display*& display, Window& xWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xWindow = info.info.x11.window;
  return true;
}

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string_view(driver) == "x11";
}

}  // namespace

bool ForeignWindowSize(unsigned long foreign, CSize& size, std::string& why) {
  if (!OnX11()) {
    why = "windows of other programs are X11 windows, and the display is not X11";
    return false;
  }
  // SDL opens its display with its first window; a connection of our own asks meanwhile.
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    why = "the X display does not open";
    return false;
  }
  InstallHandler();
  g_trapped = false;
  const bool forgiving = g_forgiving.exchange(true);
  XWindowAttributes attributes{};
  const Status got = XGetWindowAttributes(display, static_cast<Window>(foreign), &attributes);
  XSync(display, False);
  g_forgiving = forgiving;
  XCloseDisplay(display);
  if (!got || g_trapped) {
    why = "no window has that id on this display";
    return false;
  }
  size = CSize(attributes.width, attributes.height);
  return true;
}

bool EmbedSdlWindow(SDL_Window* window, unsigned long foreign, std::string& why) {
  Display* display = nullptr;
  Window ours = 0;
  if (!X11Of(window, display, ours)) {
    why = "the window is not an X11 window";
    return false;
  }
  InstallHandler();
  g_trapped = false;
  const bool forgiving = g_forgiving.exchange(true);
  XReparentWindow(display, ours, static_cast<Window>(foreign), 0, 0);
  // The foreign window's size and end, and every move of the windows above it (the other
  // program's top-level moved by the desktop), which moves ours on the screen. The root is left
  // alone: SDL listens there itself, and each client has one event mask per window.
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  for (Window at = static_cast<Window>(foreign); at && at != root;) {
    XSelectInput(display, at, StructureNotifyMask);
    if (!XQueryTree(display, at, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    at = parent;
  }
  XSync(display, False);
  if (g_trapped) {
    g_forgiving = forgiving;
    why = "the window of that id went or refused the child";
    return false;
  }
  // The other program may destroy its window, and ours with it, at any time: SDL's next call on
  // ours then meets a window that is gone, before any event has said so.
  g_forgiving = true;
  return true;
}

ForeignChange ReadForeignEvent(const SDL_Event& event, unsigned long foreign, CSize& size) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return ForeignChange::Unrelated;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && x.xdestroywindow.window == static_cast<Window>(foreign)) return ForeignChange::Gone;
  if (x.type != ConfigureNotify) return ForeignChange::Unrelated;
  if (x.xconfigure.window != static_cast<Window>(foreign)) return ForeignChange::Moved;
  size = CSize(x.xconfigure.width, x.xconfigure.height);
  return ForeignChange::Sized;
}

CPoint CornerOriginOf(SDL_Window* window) {
  Display* display = nullptr;
  Window ours = 0;
  if (!X11Of(window, display, ours)) return CPoint(0, 0);
  XMoveWindow(display, ours, 0, 0);
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, ours, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return CPoint(x, y);
}

void ForgiveGoneWindows() {
  InstallHandler();
  g_forgiving = true;
}

void ForgiveWakeUpsOfGoneWindows() {
  InstallHandler();
  g_wakeUpsForgiven = true;
}

}  // namespace plat
