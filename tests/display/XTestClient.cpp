/*
 * Drives an X server over its own Xlib connection, separate from the one SDL holds. Calls that
 * inject input or change windows end in XSync, so the server has processed the request on return,
 * but a window manager or another client may still have to react, and callers poll for the result.
 * Queries read the window tree, properties or screen pixels back from the server. The connection
 * is used without a null check, so Ready() must be true before any call that talks to the server.
 */
#include "display/XTestClient.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo/cairo.h>

#include <algorithm>

namespace displaytest {

// Defined here so that the header needs no Xlib type. The display stays null when opening failed,
// and XCloseDisplay must not be given null.
struct XTestClient::Connection {
  Display* display = nullptr;
  ~Connection() {
    if (display) XCloseDisplay(display);
  }
};

namespace {

// XDestroyImage is a macro that frees the pixel data along with the structure, so it needs a
// function object around it to serve as a deleter.
struct ImageDestroy {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// Windows come and go while a test walks the tree (a popup closes, a frame is made): a request
// on one that has just gone is no fault of the test. Only for the walk: the process's other X
// connections (SDL's) keep their own handling.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Xlib has one error handler for the whole process, not one per connection, so it is swapped only
// for a scope. Scopes may nest: WindowsOf holds one while RootRect opens another, and each puts
// back what it found.
class XErrorsIgnored {
 public:
  explicit XErrorsIgnored(Display* display) : m_display(display), m_previous(XSetErrorHandler(&IgnoreXErrors)) {}
  ~XErrorsIgnored() {
    // Errors arrive asynchronously. Without this round trip, one caused inside the scope could
    // reach the restored handler, which by default ends the process.
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
  }
  XErrorsIgnored(const XErrorsIgnored&) = delete;
  XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

 private:
  Display* m_display;
  int (*m_previous)(Display*, XErrorEvent*);
};

// A window manager's frames hold the client windows one or two levels down.
constexpr int kSearchDepth = 3;

// Reads the first item of a 32-bit property. Asking only for an existing atom means a name no
// client has interned gives an empty result without creating it.
std::optional<unsigned long> CardinalProperty(Display* display, Window window, const char* name) {
  Atom property = XInternAtom(display, name, True);
  if (property == 0) return std::nullopt;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // A window without the property still yields Success, with a count of 0, so the count and format
  // are checked below as well.
  if (XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &left,
                         &data) != Success)
    return std::nullopt;
  std::optional<unsigned long> value;
  // Xlib hands out format 32 items as longs, which take 8 bytes on 64-bit Linux, so the data is
  // read as unsigned long and not as a 32-bit integer.
  if (data && count == 1 && format == 32) value = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return value;
}

// IsViewable also requires every ancestor to be mapped, so a mapped window inside an unmapped
// frame does not count.
bool IsMapped(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Walks down from `parent` for `depth` levels: with 3 from the root, it looks at the root's
// children, their children and one level more. A window owned by `pid` ends the descent there,
// even when it is unmapped, so its inner windows are not listed separately.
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

// Sends a 32-bit client message about `window` to `target` (the window itself, or the root
// for a request to the window manager) and waits until the server has it.
void SendClientMessage(Display* display, unsigned long target, unsigned long window, Atom type, long mask,
                       long first, long second) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = second;
  // With an empty mask the event goes to the client that created `target`; otherwise it goes to
  // the clients that selected one of the mask's events on it.
  XSendEvent(display, target, False, mask, &event);
  XSync(display, False);
}

}  // namespace

// m_ready is set last, so either early return leaves it false with m_error filled. Without XTest
// the connection stays open until the object dies.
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

// Defaulted here because unique_ptr can delete Connection only where the type is complete.
XTestClient::~XTestClient() = default;

void XTestClient::MovePointer(int x, int y) {
  // Screen -1 is the one the pointer is on. The last argument is a delay in milliseconds, and
  // CurrentTime is 0, so the event happens at once.
  XTestFakeMotionEvent(m_connection->display, -1, x, y, CurrentTime);
  XSync(m_connection->display, False);
}

void XTestClient::Button(unsigned button, bool down) {
  XTestFakeButtonEvent(m_connection->display, button, down ? True : False, CurrentTime);
  XSync(m_connection->display, False);
}

// Presses a physical key, not a character: "a" and "A" usually lie on the same key, so the caller
// presses Shift itself. A key stays down until it is released by a second call.
void XTestClient::Key(const char* keysym, bool down) {
  KeyCode code = XKeysymToKeycode(m_connection->display, XStringToKeysym(keysym));
  XTestFakeKeyEvent(m_connection->display, code, down ? True : False, CurrentTime);
  XSync(m_connection->display, False);
}

unsigned long XTestClient::XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version to learn which layout of the structure the caller was built with, so it
  // must be set before the query.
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
  // If the property has another type, the call still succeeds but returns no items, hence the
  // checks of type and count.
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
}

// The server fills the white background itself, so this client need not handle expose events. The
// rectangle must not be empty, as X refuses zero sizes. Under a window manager the window may
// appear only after this returns.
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

void XTestClient::DestroyWindow(unsigned long xWindow) {
  XDestroyWindow(m_connection->display, xWindow);
  XSync(m_connection->display, False);
}

// The window must be viewable, or the server answers with an error. Once it goes away the focus
// reverts to the pointer root, which FocusedXWindow reports as 1.
void XTestClient::GiveKeyboardTo(unsigned long xWindow) {
  XSetInputFocus(m_connection->display, xWindow, RevertToPointerRoot, CurrentTime);
  XSync(m_connection->display, False);
}

// The message goes to the root window with the substructure masks because that is where a manager
// listens. It names `xWindow` but is not delivered to it, and the focus may change only later.
void XTestClient::AskToActivate(unsigned long xWindow) {
  Display* display = m_connection->display;
  // Source 2: the request comes from a pager, which a manager always obeys.
  SendClientMessage(display, DefaultRootWindow(display), xWindow, XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
                    SubstructureRedirectMask | SubstructureNotifyMask, 2, CurrentTime);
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
  // RGB leaves the top byte zero, so this value cannot be mistaken for a real colour.
  if (!image) return 0xFFFFFFFFu;
  // A 24-bit TrueColor screen keeps pixels as 0x00RRGGBB.
  unsigned long pixel = XGetPixel(image.get(), 0, 0);
  // COLORREF keeps red in the low byte, the reverse of the screen's order: pixel 0x001EC85A gives
  // RGB(30, 200, 90), stored as 0x005AC81E.
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}


// Copies the screen pixel by pixel into a cairo surface and lets cairo encode it. A non-empty
// `area` must lie wholly on the screen, since X answers a request reaching outside with an error.
bool XTestClient::WriteScreenPng(const CRect& area, const std::string& path) {
  Display* display = m_connection->display;
  if (area.IsRectEmpty()) return false;
  std::unique_ptr<XImage, ImageDestroy> image(XGetImage(display, DefaultRootWindow(display), area.left, area.top,
                                                        static_cast<unsigned>(area.Width()),
                                                        static_cast<unsigned>(area.Height()), AllPlanes, ZPixmap));
  if (!image) return false;
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.Width(), area.Height()));
  // Cairo reports failure through the status of the surface it returns, not through a null
  // pointer.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < area.Height(); ++y) {
    // The stride counts bytes and may exceed the width times 4, so the row is found on the byte
    // pointer before the cast. RGB24 holds 0x00RRGGBB in a native 32-bit word, the same layout as
    // the screen's pixels.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < area.Width(); ++x) row[x] = static_cast<uint32_t>(XGetPixel(image.get(), x, y) & 0xFFFFFFu);
  }
  // Cairo has to be told that its pixels were changed directly, as it may otherwise use stale
  // cached contents.
  cairo_surface_mark_dirty(surface.get());
  return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}


// An unnamed window and one with an empty name both give an empty string. The text is copied
// before Xlib's buffer is freed.
std::string XTestClient::WindowName(unsigned long window) {
  char* name = nullptr;
  if (!XFetchName(m_connection->display, window, &name) || !name) return std::string();
  std::string text(name);
  XFree(name);
  return text;
}

// Works in two passes, and a window may vanish between them; RootRect then gives nothing and it is
// left out. The guard covers both passes.
std::vector<ShownWindow> XTestClient::WindowsOf(pid_t pid) {
  Display* display = m_connection->display;
  XErrorsIgnored ignored(display);
  std::vector<Window> found;
  CollectWindowsOf(display, DefaultRootWindow(display), pid, kSearchDepth, found);
  std::vector<ShownWindow> shown;
  for (Window window : found)
    if (std::optional<CRect> rect = RootRect(window)) shown.push_back(ShownWindow{window, *rect});
  // Windows of equal area keep the order in which the walk found them.
  std::stable_sort(shown.begin(), shown.end(), [](const ShownWindow& a, const ShownWindow& b) {
    return a.rect.Width() * a.rect.Height() > b.rect.Width() * b.rect.Height();
  });
  return shown;
}

// The attributes' own x and y are relative to the parent, which may be a manager's frame.
// Translating the window's origin gives root coordinates instead: at (5, 20) in a borderless frame
// at (100, 100), it yields (105, 120).
std::optional<CRect> XTestClient::RootRect(XWindowId window) {
  Display* display = m_connection->display;
  XErrorsIgnored ignored(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return std::nullopt;
  return CRect(x, y, x + attributes.width, y + attributes.height);
}

void XTestClient::MoveWindow(XWindowId window, int x, int y) {
  XMoveWindow(m_connection->display, window, x, y);
  XSync(m_connection->display, False);
}

void XTestClient::ResizeWindow(XWindowId window, int width, int height) {
  XResizeWindow(m_connection->display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(m_connection->display, False);
}

bool XTestClient::SizeFixed(unsigned long window) {
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(m_connection->display, window, &hints, &supplied)) return false;
  // The flags are tested first because unset hints are left at zero, and an equal 0 and 0 would
  // look like a fixed size.
  return (hints.flags & PMinSize) && (hints.flags & PMaxSize) && hints.min_width == hints.max_width &&
         hints.min_height == hints.max_height;
}

// One request carries both changes, so the window is not seen at the new place with the old size.
// A rectangle of (60, 70, 460, 370) asks for 400 by 300 at (60, 70).
void XTestClient::MoveResizeWindow(unsigned long window, const CRect& rect) {
  XMoveResizeWindow(m_connection->display, window, rect.left, rect.top, static_cast<unsigned>(rect.Width()),
                    static_cast<unsigned>(rect.Height()));
  XSync(m_connection->display, False);
}

// This only asks: the window's own program receives the message and decides whether to destroy it.
void XTestClient::RequestClose(unsigned long window) {
  Display* display = m_connection->display;
  SendClientMessage(display, window, window, XInternAtom(display, "WM_PROTOCOLS", False), NoEventMask,
                    static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False)), CurrentTime);
}

// No error guard is opened here, and the XSync in SendClientMessage makes an error for a vanished
// window reach the process's handler before this returns.
void XTestClient::SendEmptyClientMessage(unsigned long window) {
  SendClientMessage(m_connection->display, window, window, None, NoEventMask, 0, 0);
}

}  // namespace displaytest
