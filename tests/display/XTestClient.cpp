#include "display/XTestClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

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
