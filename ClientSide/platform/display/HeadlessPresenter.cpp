/*
 * Keeps a virtual screen as a list of shown windows, bottom to top, each pairing the window
 * system's live surface with a private picture of what was presented. Present only notes which
 * rectangles changed; CatchUp copies those pixels when Snapshot, and WritePng through it, needs
 * them. One mutex guards the list, the pointer, the cursor and the screen size, and where a
 * surface's mutex is needed too it is taken first. Injected input is built first and handed to the
 * sink after the lock is released, so the sink may call back in.
 */
#include "platform/display/HeadlessPresenter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/display/SurfaceCopy.h"
#include "platform/display/SurfacePng.h"
#include "platform/display/TypedText.h"
#include "platform/core/VirtualKeys.h"

namespace plat {
namespace {

// Unread rectangles a window keeps before they merge into the one that bounds them.
constexpr size_t kUnreadRects = 16;

// Both limits are inclusive: 1x1 and 16384x16384 pass. The environment text and SetScreenSize both
// go through here, which keeps m_screen within the range.
bool ValidSize(CSize size) {
  return size.cx >= 1 && size.cy >= 1 && size.cx <= HeadlessPresenter::kLargestSide &&
         size.cy <= HeadlessPresenter::kLargestSide;
}

// "WxH" with decimal sides and nothing else.
std::optional<CSize> ParseScreenSize(std::string_view text) {
  // Splits at the first cross only. "800x600x2" leaves "600x2" as the second part, where the
  // number ends before the text does, so it is refused below.
  size_t cross = text.find('x');
  if (cross == std::string_view::npos) return std::nullopt;
  int sides[2] = {0, 0};
  std::string_view parts[2] = {text.substr(0, cross), text.substr(cross + 1)};
  for (int i = 0; i < 2; ++i) {
    const char* end = parts[i].data() + parts[i].size();
    auto [stop, error] = std::from_chars(parts[i].data(), end, sides[i]);
    // The number must use up its whole part, so "800 " and "800px" fail, and a value too large for
    // an int reports an error. "-5" does parse here and is turned down by ValidSize.
    if (parts[i].empty() || error != std::errc() || stop != end) return std::nullopt;
  }
  CSize size(sides[0], sides[1]);
  if (!ValidSize(size)) return std::nullopt;
  return size;
}

CSize InitialScreenSize() {
  CSize fallback(HeadlessPresenter::kDefaultWidth, HeadlessPresenter::kDefaultHeight);
  const char* text = std::getenv("JOV_SCREEN_SIZE");
  // Unset and empty both mean no wish and give the default silently; text that does not parse gets
  // a line on standard error.
  if (!text || !*text) return fallback;
  if (std::optional<CSize> size = ParseScreenSize(text)) return *size;
  std::fprintf(
      stderr,
      "JOV_SCREEN_SIZE=%s is not WIDTHxHEIGHT (1 to %d each); the headless screen is %dx%d\n", text,
      HeadlessPresenter::kLargestSide, fallback.cx, fallback.cy);
  return fallback;
}

}  // namespace

HeadlessPresenter::HeadlessPresenter(ScreenInputSink sink)
    : m_sink(std::move(sink)), m_screen(InitialScreenSize()) {}

CSize HeadlessPresenter::ScreenSize() const {
  MutexLock lock(m_mutex);
  return m_screen;
}

// Full-screen windows take their size from m_screen, so their pictures must follow it; other
// windows keep their rectangles even if these now lie outside the screen. No input is delivered
// about the change.
BOOL HeadlessPresenter::SetScreenSize(CSize size) {
  if (!ValidSize(size)) return FALSE;
  MutexLock lock(m_mutex);
  m_screen = size;
  for (Shown& shown : m_windows)
    if (shown.fullScreen) ResizePresentedLocked(shown);
  return TRUE;
}

// The result points into m_windows, so it holds only while the lock is held and until the vector
// is next changed or reordered.
HeadlessPresenter::Shown* HeadlessPresenter::FindLocked(HWND window) {
  auto it = std::find_if(m_windows.begin(), m_windows.end(),
                         [window](const Shown& shown) { return shown.window == window; });
  return it == m_windows.end() ? nullptr : &*it;
}

const HeadlessPresenter::Shown* HeadlessPresenter::FindLocked(HWND window) const {
  return const_cast<HeadlessPresenter*>(this)->FindLocked(window);
}

// The stored rectangle is left alone during full screen, which is how a window finds its old place
// afterwards.
CRect HeadlessPresenter::ShownRectLocked(const Shown& shown) const {
  return shown.fullScreen ? CRect(CPoint(0, 0), m_screen) : shown.rect;
}

// Call after any change to what ShownRectLocked returns; a snapshot of a single window takes its
// size from this picture.
void HeadlessPresenter::ResizePresentedLocked(Shown& shown) {
  CRect rect = ShownRectLocked(shown);
  shown.presented->Resize(rect.Width(), rect.Height());
}

void HeadlessPresenter::ShowWindow(HWND window, const CRect& screenRect,
                                   std::shared_ptr<Surface> surface) {
  if (!window || !surface) return;
  // The mutex is recursive, so a caller that is already drawing on the surface can take it again
  // here.
  std::lock_guard<std::recursive_mutex> pixels(surface->Mutex());
  MutexLock lock(m_mutex);
  // Showing a window again puts it on top with its new rectangle and surface.
  auto old = std::find_if(m_windows.begin(), m_windows.end(),
                          [window](const Shown& shown) { return shown.window == window; });
  // Must be read before the erase, which invalidates `old`. Full screen is the one thing carried
  // over from the earlier entry.
  bool fullScreen = old != m_windows.end() && old->fullScreen;
  if (old != m_windows.end()) m_windows.erase(old);
  Shown shown;
  shown.window = window;
  shown.rect = screenRect;
  shown.fullScreen = fullScreen;
  shown.surface = std::move(surface);
  CRect rect = ShownRectLocked(shown);
  shown.presented = Surface::Create(rect.Width(), rect.Height());
  // The picture starts as a copy of the surface as it is now, so the new entry has no unread
  // rectangles.
  CopyPixels(*shown.presented, CPoint(0, 0), *shown.surface,
             CRect(0, 0, shown.surface->Width(), shown.surface->Height()));
  m_windows.push_back(std::move(shown));
}

// For a full-screen window this only changes where it will return to. A window that is not shown
// is ignored.
void HeadlessPresenter::MoveWindow(HWND window, const CRect& screenRect) {
  MutexLock lock(m_mutex);
  if (Shown* shown = FindLocked(window)) {
    shown->rect = screenRect;
    ResizePresentedLocked(*shown);
  }
}

void HeadlessPresenter::HideWindow(HWND window) {
  MutexLock lock(m_mutex);
  std::erase_if(m_windows, [window](const Shown& shown) { return shown.window == window; });
}

void HeadlessPresenter::RaiseWindow(HWND window) {
  MutexLock lock(m_mutex);
  auto it = std::find_if(m_windows.begin(), m_windows.end(),
                         [window](const Shown& shown) { return shown.window == window; });
  // Shifts the windows above it down by one and keeps their order: raising A in A, B, C gives B,
  // C, A. For the top window nothing moves.
  if (it != m_windows.end()) std::rotate(it, it + 1, m_windows.end());
}

void HeadlessPresenter::FocusWindow(HWND window) {
  MutexLock lock(m_mutex);
  m_focused = window;
}

HWND HeadlessPresenter::FocusedWindow() const {
  MutexLock lock(m_mutex);
  return m_focused;
}

void HeadlessPresenter::Present(HWND window, const CRect& dirty) {
  // Finding the surface needs the presenter's lock, but the surface's mutex must come first. So
  // the surface is looked up, the lock dropped, both taken in order and the window looked up
  // again. This shared pointer keeps the surface and its mutex alive in between.
  std::shared_ptr<Surface> surface;
  {
    MutexLock lock(m_mutex);
    if (const Shown* shown = FindLocked(window)) surface = shown->surface;
  }
  if (!surface) return;
  std::lock_guard<std::recursive_mutex> pixels(surface->Mutex());
  MutexLock lock(m_mutex);
  Shown* shown = FindLocked(window);
  // The window may have been hidden or shown with another surface while the lock was free.
  if (!shown || shown->surface != surface) return;
  CRect bounds(0, 0, surface->Width(), surface->Height());
  CRect part;
  if (!part.IntersectRect(dirty, bounds)) return;
  std::vector<CRect>& unread = shown->unread;
  CRect common;
  // A part inside a rectangle already waiting adds nothing: (10,10)-(20,20) within (0,0)-(100,100)
  // intersects to itself, so the list stays as it is.
  for (const CRect& earlier : unread)
    if (common.IntersectRect(earlier, part) && common == part) return;
  // The reverse case: waiting rectangles that the new part covers entirely are dropped. Those that
  // overlap only partly stay, and their shared pixels are simply copied twice.
  std::erase_if(unread, [&](const CRect& earlier) { return common.IntersectRect(earlier, part) && common == earlier; });
  unread.push_back(part);
  // Many small parts between two reads merge into one larger copy; the pixels between them may
  // then show drawing that the window has not presented yet, which a window does only briefly.
  if (unread.size() > kUnreadRects) {
    // Reached when a 17th rectangle is added. Parts (0,0)-(10,10) and (90,90)-(100,100), for
    // instance, are bounded by (0,0)-(100,100), and the list is back to one entry.
    CRect all;
    for (const CRect& earlier : unread) all.UnionRect(all, earlier);
    unread.assign(1, all);
  }
}

void HeadlessPresenter::CatchUp() const {
  // Holding the surfaces by shared pointer lets the presenter's lock go before their mutexes are
  // taken, even if a window is hidden meanwhile.
  std::vector<std::shared_ptr<Surface>> surfaces;
  {
    MutexLock lock(m_mutex);
    for (const Shown& shown : m_windows)
      if (!shown.unread.empty()) surfaces.push_back(shown.surface);
  }
  // One surface at a time, each before the presenter's lock, as Present takes them.
  for (const std::shared_ptr<Surface>& surface : surfaces) {
    std::lock_guard<std::recursive_mutex> pixels(surface->Mutex());
    MutexLock lock(m_mutex);
    for (const Shown& shown : m_windows) {
      // The list may have changed since the surfaces were gathered, so entries are matched again;
      // a window hidden or given another surface is passed over. If a surface was gathered twice,
      // its second pass finds nothing left to copy.
      if (shown.surface != surface) continue;
      for (const CRect& part : shown.unread) CopyPixels(*shown.presented, part.TopLeft(), *surface, part);
      // Cleared under the same two locks as the copy, so a rectangle that Present adds cannot slip
      // in between and be lost.
      shown.unread.clear();
    }
  }
}

void HeadlessPresenter::SetFullScreen(HWND window, bool fullScreen) {
  MutexLock lock(m_mutex);
  Shown* shown = FindLocked(window);
  if (!shown || shown->fullScreen == fullScreen) return;
  shown->fullScreen = fullScreen;
  // Must come before the rotation, after which `shown` would point at whichever window moved into
  // that slot.
  ResizePresentedLocked(*shown);
  if (fullScreen) {
    // Turns the pointer into an iterator by its index. Leaving full screen skips this, so the
    // window stays at its place in the z-order.
    auto it = m_windows.begin() + (shown - m_windows.data());
    std::rotate(it, it + 1, m_windows.end());
  }
}

void HeadlessPresenter::SetCursor(CursorShape shape) {
  MutexLock lock(m_mutex);
  m_cursor = shape;
}

void HeadlessPresenter::SetWindowTitle(HWND window, const std::string& title) {
  MutexLock lock(m_mutex);
  if (Shown* shown = FindLocked(window)) shown->title = title;
}

void HeadlessPresenter::SetWindowResizable(HWND window, bool resizable) {
  MutexLock lock(m_mutex);
  if (Shown* shown = FindLocked(window)) shown->resizable = resizable;
}

std::string HeadlessPresenter::Title(HWND window) const {
  MutexLock lock(m_mutex);
  const Shown* shown = FindLocked(window);
  return shown ? shown->title : std::string();
}

bool HeadlessPresenter::Resizable(HWND window) const {
  MutexLock lock(m_mutex);
  const Shown* shown = FindLocked(window);
  return shown && shown->resizable;
}

BOOL HeadlessPresenter::DesktopPlace(HWND window, const CRect& rect) {
  if (rect.IsRectEmpty()) return FALSE;
  ScreenInput input;
  {
    MutexLock lock(m_mutex);
    Shown* shown = FindLocked(window);
    if (!shown || shown->fullScreen) return FALSE;
    // The new rectangle is in place before the input goes out, so a sink that asks for ShownRect
    // already gets it.
    shown->rect = rect;
    ResizePresentedLocked(*shown);
  }
  input.kind = InputKind::DesktopPlaced;
  input.window = window;
  input.placed = rect;
  Deliver({input});
  return TRUE;
}

// Only passes on the request: the window stays in the list until HideWindow is called for it.
BOOL HeadlessPresenter::DesktopClose(HWND window) {
  {
    MutexLock lock(m_mutex);
    if (!FindLocked(window)) return FALSE;
  }
  ScreenInput input;
  input.kind = InputKind::DesktopClose;
  input.window = window;
  Deliver({input});
  return TRUE;
}

std::shared_ptr<Surface> HeadlessPresenter::Snapshot(HWND window) const {
  // Has to run before the lock below, because it takes surface mutexes. Something presented
  // between the two steps stays unread and appears in the next snapshot.
  CatchUp();
  MutexLock lock(m_mutex);
  if (window) {
    const Shown* shown = FindLocked(window);
    if (!shown) return nullptr;
    // The caller gets its own copy, which later presents and resizes do not touch.
    auto copy = Surface::Create(shown->presented->Width(), shown->presented->Height());
    CopyPixels(*copy, CPoint(0, 0), *shown->presented, CRect(0, 0, copy->Width(), copy->Height()));
    return copy;
  }
  auto screen = Surface::Create(m_screen.cx, m_screen.cy);
  // The rectangle's size, not the picture's: an empty window (kept as one pixel) shows nothing.
  for (const Shown& shown : m_windows) {
    CRect rect = ShownRectLocked(shown);
    // Bottom to top, so higher windows paint over lower ones. A 200x100 window at (100,50) fills
    // (100,50)-(300,150) of the screen.
    CopyPixels(*screen, rect.TopLeft(), *shown.presented, CRect(CPoint(0, 0), rect.Size()));
  }
  return screen;
}

BOOL HeadlessPresenter::WritePng(HWND window, const std::string& path) const {
  // Snapshot has released its locks by the time the file is written, so slow output does not hold
  // up presenting.
  std::shared_ptr<Surface> picture = Snapshot(window);
  return picture ? WriteSurfacePng(*picture, path) : FALSE;
}

std::vector<HWND> HeadlessPresenter::ZOrder() const {
  MutexLock lock(m_mutex);
  std::vector<HWND> order;
  for (const Shown& shown : m_windows) order.push_back(shown.window);
  return order;
}

CRect HeadlessPresenter::ShownRect(HWND window) const {
  MutexLock lock(m_mutex);
  const Shown* shown = FindLocked(window);
  return shown ? ShownRectLocked(*shown) : CRect();
}

CursorShape HeadlessPresenter::Cursor() const {
  MutexLock lock(m_mutex);
  return m_cursor;
}

CPoint HeadlessPresenter::MousePosition() const {
  MutexLock lock(m_mutex);
  return m_mouse;
}

// Leaves shift, control and alt false: mouse input carries no modifier state.
ScreenInput HeadlessPresenter::MouseInputLocked(InputKind kind) const {
  ScreenInput input;
  input.kind = kind;
  input.screen = m_mouse;
  return input;
}

// Calls the sink on the calling thread, in order. Call it without m_mutex; m_sink is const and
// needs no lock.
void HeadlessPresenter::Deliver(const std::vector<ScreenInput>& inputs) const {
  for (const ScreenInput& input : inputs) m_sink(input);
}

void HeadlessPresenter::MoveMouse(CPoint screen) {
  ScreenInput input;
  {
    MutexLock lock(m_mutex);
    m_mouse = screen;
    // Built under the same lock as the assignment, so the input carries this call's point even if
    // another thread moves the pointer. The point is not clamped to the screen.
    input = MouseInputLocked(InputKind::MouseMove);
  }
  Deliver({input});
}

// Does not track which buttons are down: two presses in a row deliver two ButtonDown inputs.
BOOL HeadlessPresenter::Press(MouseButton button) {
  if (button == MouseButton::None) return FALSE;
  ScreenInput input;
  {
    MutexLock lock(m_mutex);
    input = MouseInputLocked(InputKind::ButtonDown);
  }
  input.button = button;
  Deliver({input});
  return TRUE;
}

BOOL HeadlessPresenter::Release(MouseButton button) {
  if (button == MouseButton::None) return FALSE;
  ScreenInput input;
  {
    MutexLock lock(m_mutex);
    input = MouseInputLocked(InputKind::ButtonUp);
  }
  input.button = button;
  Deliver({input});
  return TRUE;
}

BOOL HeadlessPresenter::Click(CPoint screen, MouseButton button) {
  // Checked before the move, so a refused click leaves the pointer where it was.
  if (button == MouseButton::None) return FALSE;
  MoveMouse(screen);
  Press(button);
  return Release(button);
}

void HeadlessPresenter::Wheel(int delta) {
  ScreenInput input;
  {
    MutexLock lock(m_mutex);
    input = MouseInputLocked(InputKind::Wheel);
  }
  input.wheelDelta = delta;
  Deliver({input});
}

BOOL HeadlessPresenter::Key(UINT virtualKey, KeyModifiers modifiers) {
  if (virtualKey < 1 || virtualKey > 254) return FALSE;
  struct Modifier {
    KeyModifiers flag;
    UINT key;
  };
  const Modifier kModifiers[] = {{KeyModifiers::Shift, VK_SHIFT},
                                 {KeyModifiers::Control, VK_CONTROL},
                                 {KeyModifiers::Alt, VK_MENU}};
  // The modifier state at the current step; `add` copies it into each input, so the order of
  // `hold` and `add` decides what an input reports.
  ScreenInput held;
  std::vector<ScreenInput> inputs;
  auto add = [&](InputKind kind, UINT key) {
    ScreenInput input = held;
    input.kind = kind;
    input.virtualKey = key;
    inputs.push_back(input);
  };
  // A modifier counts as held from its own key-down to just before its own key-up, as a
  // keyboard's state reads.
  auto hold = [&held](KeyModifiers flag, bool down) {
    if (flag == KeyModifiers::Shift) held.shift = down;
    if (flag == KeyModifiers::Control) held.control = down;
    if (flag == KeyModifiers::Alt) held.alt = down;
  };
  for (const Modifier& modifier : kModifiers) {
    if (!HasModifier(modifiers, modifier.flag)) continue;
    hold(modifier.flag, true);
    add(InputKind::KeyDown, modifier.key);
  }
  add(InputKind::KeyDown, virtualKey);
  add(InputKind::KeyUp, virtualKey);
  // Released in reverse order of pressing. With Shift and Control the sequence is Shift down,
  // Control down, key down, key up, Control up (shift still set), Shift up (neither set).
  for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it) {
    if (!HasModifier(modifiers, it->flag)) continue;
    hold(it->flag, false);
    add(InputKind::KeyUp, it->key);
  }
  Deliver(inputs);
  return TRUE;
}

BOOL HeadlessPresenter::Type(std::string_view text) {
  // The whole text is converted before anything is sent, so text refused for a bad byte near its
  // end delivers none of its earlier characters.
  std::optional<std::vector<ScreenInput>> inputs = CharacterInputs(text);
  if (!inputs) return FALSE;
  Deliver(*inputs);
  return TRUE;
}

}  // namespace plat
