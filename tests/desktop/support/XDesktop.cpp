/*
 * Queries and drives an X server through a private Xlib connection. WindowsOf walks the window
 * tree for a matching _NET_WM_PID and has RootRect place each match on the root. The requests end
 * in XSync, so the server has processed them on return, though a window manager or the client may
 * act on them later. Callers check Ready first, because the other methods use the display
 * directly.
 */
#include "desktop/support/XDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace desktoptest {

struct XDesktop::Connection {
  Display* display = nullptr;
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

namespace {

// Windows come and go while the tests walk the tree (a popup closes, a frame is made): a
// request on one that has just gone is no fault of the test.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// A window manager's frames hold the client windows one or two levels down.
constexpr int kSearchDepth = 3;

std::optional<unsigned long> CardinalProperty(Display* display, Window window, const char* name) {
  // With True the atom is looked up but not created; 0 means nobody has used the name yet, so no
  // window can carry the property.
  Atom property = XInternAtom(display, name, True);
  if (property == 0) return std::nullopt;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &left,
                         &data) != Success)
    return std::nullopt;
  std::optional<unsigned long> value;
  // Xlib delivers format 32 items as C longs, 8 bytes each on 64-bit Linux, hence the cast. A
  // window without the property still reports Success, but with a count of 0.
  if (data && count == 1 && format == 32) value = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return value;
}

bool IsMapped(Display* display, Window window) {
  // IsViewable also requires every ancestor to be mapped, so a window inside a hidden frame does
  // not count.
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Depth 3 covers the root's children, their children and one level more. A window with the right
// pid is not searched further, so its own subwindows are not listed separately, even when it is
// unmapped.
void CollectWindowsOf(Display* display, Window parent, pid_t pid, int depth, std::vector<Window>& found) {
  Window root = 0, parentOfParent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    const std::optional<unsigned long> owner = CardinalProperty(display, children[i], "_NET_WM_PID");
    if (owner && static_cast<pid_t>(*owner) == pid) {
      if (IsMapped(display, children[i])) found.push_back(children[i]);
    } else if (depth > 1) {
      CollectWindowsOf(display, children[i], pid, depth - 1, found);
    }
  }
  if (children) XFree(children);
}

}  // namespace

XDesktop::XDesktop(const std::string& display) : m_connection(std::make_unique<Connection>()) {
  // Xlib's default handler ends the process on such errors. The handler is global to the process,
  // so it covers every other Xlib connection too.
  XSetErrorHandler(&IgnoreXErrors);
  m_connection->display = XOpenDisplay(display.c_str());
  if (!m_connection->display) {
    m_error = "cannot open X display " + display;
    return;
  }
  m_ready = true;
}

// Defined here because unique_ptr needs the complete Connection to delete it.
XDesktop::~XDesktop() = default;

std::vector<ShownWindow> XDesktop::WindowsOf(pid_t pid) {
  Display* display = m_connection->display;
  std::vector<Window> found;
  CollectWindowsOf(display, DefaultRootWindow(display), pid, kSearchDepth, found);
  std::vector<ShownWindow> shown;
  // A window may vanish after the walk; RootRect is then empty and the window is left out.
  for (Window window : found)
    if (std::optional<CRect> rect = RootRect(window)) shown.push_back(ShownWindow{window, *rect});
  // Equal areas keep the order of the tree walk.
  std::stable_sort(shown.begin(), shown.end(), [](const ShownWindow& a, const ShownWindow& b) {
    return a.rect.Width() * a.rect.Height() > b.rect.Width() * b.rect.Height();
  });
  return shown;
}

std::optional<CRect> XDesktop::RootRect(XWindowId window) {
  Display* display = m_connection->display;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  // The position in the attributes is relative to the parent, which may be a manager's frame, so
  // the window's own origin is translated to the root instead.
  if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return std::nullopt;
  return CRect(x, y, x + attributes.width, y + attributes.height);
}

std::string XDesktop::Title(XWindowId window) {
  char* name = nullptr;
  if (!XFetchName(m_connection->display, window, &name) || !name) return "";
  std::string title(name);
  XFree(name);
  return title;
}

void XDesktop::Move(XWindowId window, int x, int y) {
  XMoveWindow(m_connection->display, window, x, y);
  XSync(m_connection->display, False);
}

void XDesktop::Resize(XWindowId window, int width, int height) {
  XResizeWindow(m_connection->display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(m_connection->display, False);
}

void XDesktop::RequestClose(XWindowId window) {
  Display* display = m_connection->display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // and that client decides whether to close.
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

bool XDesktop::WindowManagerRunning() {
  Display* display = m_connection->display;
  const std::optional<unsigned long> check =
      CardinalProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
  if (!check) return false;
  XWindowAttributes attributes{};
  // The property can outlive a manager that crashed, so the window it names must still answer.
  return XGetWindowAttributes(display, static_cast<Window>(*check), &attributes) != 0;
}

}  // namespace desktoptest
