#include "display/XTestClient.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <SDL2/SDL_syswm.h>
#include <X11/extensions/XTest.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <cairo/cairo.h>

namespace displaytest {

struct XTestClient::Connection {
  Display* display = nullptr;
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

namespace {

struct ImageDestroy {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

}  // namespace

XTestClient::XTestClient(const std::string& display)
    : m_connection(std::make_unique<Connection>()) {
  m_connection->display = XOpenDisplay(display.c_str());
  if (!m_connection->display) {
    m_error = "cannot open X display " + display;
    return;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(m_connection->display, &event, &error, &major, &minor)) {
    m_error = "the X server has no XTest extension";
    return;
  }
  m_ready = true;
}

XTestClient::~XTestClient() = default;

void XTestClient::MovePointer(int x, int y) {
  XTestFakeMotionEvent(m_connection->display, -1, x, y, CurrentTime);
  XSync(m_connection->display, False);
}

void XTestClient::Button(unsigned button, bool down) {
  XTestFakeButtonEvent(m_connection->display, button, down ? True : False, CurrentTime);
  XSync(m_connection->display, False);
}

void XTestClient::Key(const char* keysym, bool down) {
  KeyCode code = XKeysymToKeycode(m_connection->display, XStringToKeysym(keysym));
  XTestFakeKeyEvent(m_connection->display, code, down ? True : False, CurrentTime);
  XSync(m_connection->display, False);
}

unsigned long XTestClient::XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

bool XTestClient::WindowManagerRunning() {
  Display* display = m_connection->display;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
}

unsigned long XTestClient::MapOtherProgramsWindow(const CRect& rect) {
  Display* display = m_connection->display;
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), rect.left, rect.top,
                                      static_cast<unsigned>(rect.Width()), static_cast<unsigned>(rect.Height()), 0,
                                      BlackPixel(display, DefaultScreen(display)),
                                      WhitePixel(display, DefaultScreen(display)));
  XMapWindow(display, window);
  XSync(display, False);
  return window;
}

void XTestClient::GiveKeyboardTo(unsigned long xWindow) {
  XSetInputFocus(m_connection->display, xWindow, RevertToPointerRoot, CurrentTime);
  XSync(m_connection->display, False);
}

void XTestClient::AskToActivate(unsigned long xWindow) {
  Display* display = m_connection->display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xWindow;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // the request comes from a pager, which a manager always obeys
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
}

unsigned long XTestClient::FocusedXWindow() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(m_connection->display, &focus, &revert);
  return focus;
}

COLORREF XTestClient::ScreenPixel(int x, int y) {
  Display* display = m_connection->display;
  std::unique_ptr<XImage, ImageDestroy> image(
      XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap));
  if (!image) return 0xFFFFFFFFu;
  // A 24-bit TrueColor screen keeps pixels as 0x00RRGGBB.
  unsigned long pixel = XGetPixel(image.get(), 0, 0);
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

}  // namespace displaytest

namespace displaytest {

bool XTestClient::WriteScreenPng(const CRect& area, const std::string& path) {
  Display* display = m_connection->display;
  if (area.IsRectEmpty()) return false;
  std::unique_ptr<XImage, ImageDestroy> image(XGetImage(display, DefaultRootWindow(display), area.left, area.top,
                                                        static_cast<unsigned>(area.Width()),
                                                        static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap));
  if (!image) return false;
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.Width(), area.Height()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < area.Height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < area.Width(); ++x) row[x] = static_cast<uint32_t>(XGetPixel(image.get(), x, y) & 0xFFFFFFu);
  }
  cairo_surface_mark_dirty(surface.get());
  return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace displaytest

namespace displaytest {

std::string XTestClient::WindowName(unsigned long window) {
  char* name = nullptr;
  if (!XFetchName(m_connection->display, window, &name) || !name) return std::string();
  std::string text(name);
  XFree(name);
  return text;
}

bool XTestClient::SizeFixed(unsigned long window) {
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(m_connection->display, window, &hints, &supplied)) return false;
  return (hints.flags & PMinSize) && (hints.flags & PMaxSize) && hints.min_width == hints.max_width &&
         hints.min_height == hints.max_height;
}

void XTestClient::MoveResizeWindow(unsigned long window, const CRect& rect) {
  XMoveResizeWindow(m_connection->display, window, rect.left, rect.top, static_cast<unsigned>(rect.Width()),
                    static_cast<unsigned>(rect.Height()));
  XSync(m_connection->display, False);
}

void XTestClient::RequestClose(unsigned long window) {
  Display* display = m_connection->display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

}  // namespace displaytest
