/*
 * Gives widget tests a place to draw, a parent to talk to and ways to check the resulting pixels.
 * A child's message reaches RecordingParent::Procedure, which finds its object through a map
 * shared between threads, records the message and then calls the test's hook; Take hands the
 * record over. The fixture injects mouse input into the headless presenter and pumps the queue
 * after each step, so its effects are in place when the helper returns. Pixels are then read from
 * a screen snapshot or directly from a SurfaceDc.
 */
#include "widgets/WidgetTestSupport.h"
#include "support/TestSandbox.h"

#include <cairo/cairo.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>

#include "platform/display/HeadlessPresenter.h"
#include "platform/display/PresenterTable.h"
#include "platform/display/SurfacePng.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"

namespace widgettest {
namespace {

std::mutex g_parentsMutex;
std::map<HWND, RecordingParent*> g_parents;  // guarded by g_parentsMutex
// The parent being created on this thread, until its first message names its window.
thread_local RecordingParent* t_creating = nullptr;

// The static's initialiser runs once, even with several threads calling, so the class is
// registered on first use and not again.
LPCSTR ParentClass() {
  static const LPCSTR name = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &RecordingParent::Procedure;
    windowClass.lpszClassName = "JovWidgetTestParent";
    RegisterClassA(&windowClass);
    return "JovWidgetTestParent";
  }();
  return name;
}

plat::HeadlessPresenter& Headless() {
  plat::HeadlessPresenter* presenter = plat::CurrentHeadlessPresenter();
  if (!presenter) {
    ADD_FAILURE() << "the widget tests run on the headless presenter (JOV_DISPLAY=headless)";
    // A reference has to be returned and there is no presenter to refer to, so the run ends here.
    std::abort();
  }
  return *presenter;
}

}  // namespace

SurfaceDc::SurfaceDc(int width, int height, COLORREF background) : m_surface(plat::Surface::Create(width, height)) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) m_surface->SetPixelAt(x, y, background);
  plat::SurfaceTarget target;
  target.surface = m_surface;
  target.clip = {CRect(0, 0, width, height)};
  // The lock on the surface travels with the target into the DC. The mutex is recursive, so the
  // same thread can lock it again.
  target.hold = std::unique_lock<std::recursive_mutex>(m_surface->Mutex());
  m_dc = plat::CreateSurfaceDC(std::move(target));
}

// Fails the test if the handle can no longer be deleted, for instance because the code under test
// already did so.
SurfaceDc::~SurfaceDc() { EXPECT_TRUE(plat::DeleteSurfaceDC(m_dc)); }

CDC* SurfaceDc::Dc() const { return CDC::FromHandle(m_dc); }

std::ostream& operator<<(std::ostream& out, const Sent& sent) {
  return out << "{WM_USER+" << (sent.message - WM_USER) << ", " << sent.wParam << "}";
}

RecordingParent::RecordingParent(const CRect& screenRect) {
  // Window creation sends messages before CreateWindowExA returns, when m_window is still unset;
  // Procedure needs this pointer to match them to the object.
  t_creating = this;
  m_window = CreateWindowExA(0, ParentClass(), "parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, screenRect.left,
                             screenRect.top, screenRect.Width(), screenRect.Height(), nullptr, nullptr, nullptr, nullptr);
  t_creating = nullptr;
}

RecordingParent::~RecordingParent() {
  // The window goes first, while the map can still route its last messages. The lock is taken only
  // afterwards, because Procedure takes the same non-recursive mutex during DestroyWindow.
  if (IsWindow(m_window)) DestroyWindow(m_window);
  std::lock_guard<std::mutex> lock(g_parentsMutex);
  g_parents.erase(m_window);
}

std::vector<Sent> RecordingParent::Take() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Moving the list out leaves it empty, so the next call returns just what arrived in between.
  return std::move(m_sent);
}

void RecordingParent::OnMessage(std::function<void(UINT, WPARAM)> hook) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_hook = std::move(hook);
}

LRESULT RecordingParent::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  RecordingParent* self = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_parentsMutex);
    if (t_creating && !g_parents.count(window)) g_parents[window] = t_creating;
    auto it = g_parents.find(window);
    if (it != g_parents.end()) self = it->second;
  }
  if (self && message >= WM_USER && message < WM_USER + 0x100) {
    std::function<void(UINT, WPARAM)> hook;
    {
      std::lock_guard<std::mutex> lock(self->m_mutex);
      self->m_sent.push_back(Sent{message, wParam});
      // Copied so that it runs with no lock held; a hook may then call Take or OnMessage without
      // deadlocking.
      hook = self->m_hook;
    }
    if (hook) hook(message, wParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void PumpPending() {
  MSG message;
  // Peeking does not wait, and messages posted by the handlers are dispatched too, until the queue
  // is empty.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

std::shared_ptr<plat::Surface> Shown(HWND top) {
  std::shared_ptr<plat::Surface> shot = Headless().Snapshot(top);
  if (!shot) ADD_FAILURE() << "the window is not on the screen";
  // The failure above does not stop the test, so a 1 x 1 surface stands in and callers can
  // dereference the result.
  return shot ? shot : plat::Surface::Create(1, 1);
}

std::shared_ptr<plat::Surface> ReadPng(const std::string& path) {
  // Cairo reports failure through the surface's status, not a null pointer, so the surface is
  // destroyed on both paths.
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  std::shared_ptr<plat::Surface> out;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    out = plat::Surface::Create(width, height);
    // Cairo's RGB24 and ARGB32 both keep a pixel as a native 32-bit 0xAARRGGBB word.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Rows are stride bytes apart, which may exceed width * 4. Alpha is dropped and the
        // channels change order: 0xFFFF8000 becomes RGB(255, 128, 0), stored as 0x0080FF.
        uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        out->SetPixelAt(x, y, RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
      }
  }
  cairo_surface_destroy(image);
  return out;
}

std::string ReferencePath(const std::string& name) {
  return jovtest::SourcePath("tests/widgets/reference/" + name + ".png");
}

void Snapshot(const plat::Surface& pixels, const std::string& name) {
  const char* dir = std::getenv("JOV_WIDGETS_SNAPSHOT_DIR");
  if (!dir || !*dir) return;
  EXPECT_TRUE(plat::WriteSurfacePng(pixels, std::string(dir) + "/" + name + ".png"));
  // An enlarged copy as well: a 16-pixel bar is hard to judge at its own size.
  constexpr int kScale = 4;
  std::shared_ptr<plat::Surface> big = plat::Surface::Create(pixels.Width() * kScale, pixels.Height() * kScale);
  for (int y = 0; y < big->Height(); ++y)
    for (int x = 0; x < big->Width(); ++x) big->SetPixelAt(x, y, pixels.PixelAt(x / kScale, y / kScale));
  EXPECT_TRUE(plat::WriteSurfacePng(*big, std::string(dir) + "/" + name + "_x4.png"));
}

void Snapshot(HWND top, const std::string& name) { Snapshot(*Shown(top), name); }

std::string Difference(const plat::Surface& expected, const plat::Surface& actual) {
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return "size " + std::to_string(actual.Width()) + "x" + std::to_string(actual.Height()) + ", expected " +
           std::to_string(expected.Width()) + "x" + std::to_string(expected.Height());
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      if (expected.PixelAt(x, y) == actual.PixelAt(x, y)) continue;
      char text[96];
      // The values print as COLORREFs, blue first: pure red reads 0x0000FF.
      std::snprintf(text, sizeof text, "first difference at (%d,%d): 0x%06X, expected 0x%06X", x, y,
                    actual.PixelAt(x, y), expected.PixelAt(x, y));
      return text;
    }
  }
  return {};
}

std::string ShownDigits(const plat::Surface& pixels, int left, COLORREF lit) {
  // At the bar's size: segment length 4, thickness 1; one probe pixel inside each stroke.
  const struct {
    BYTE bit;
    int dx, y;
  } probes[] = {{0x80, 2, 1}, {0x40, 5, 3}, {0x20, 5, 9}, {0x10, 2, 12}, {0x08, 1, 9}, {0x04, 1, 3}, {0x02, 2, 7}};
  static const std::map<BYTE, char> kDigits = {{0xFC, '0'}, {0x60, '1'}, {0xDA, '2'}, {0xF2, '3'}, {0x66, '4'},
                                              {0xB6, '5'}, {0xBE, '6'}, {0xE0, '7'}, {0xFE, '8'}, {0xF6, '9'}};
  std::string text;
  const int starts[] = {0, 8, 18, 26, 36, 44};
  for (int i = 0; i < 6; ++i) {
    // The colons are added by position, not read from the pixels.
    if (i == 2 || i == 4) text += ':';
    BYTE mask = 0;
    // Only x is shifted by `left`; y counts from the top of the surface. With left 324, the third
    // digit's top stroke is probed at 324 + 18 + 2 = 344. A '7' lights 0x80, 0x40 and 0x20, giving
    // 0xE0.
    for (const auto& probe : probes)
      if (pixels.PixelAt(left + starts[i] + probe.dx, probe.y) == lit) mask |= probe.bit;
    auto digit = kDigits.find(mask);
    text += mask == 0 ? ' ' : digit == kDigits.end() ? '?' : digit->second;
  }
  return text;
}

void BarTest::SetUp() {
  Headless().MoveMouse(CPoint(900, 700));
  PumpPending();
  m_parent = std::make_unique<RecordingParent>(CRect(kLeft, kTop, kLeft + 400, kTop + 40));
  ASSERT_TRUE(m_parent->Handle());
  ASSERT_TRUE(m_bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 16), m_parent->Wnd(), 1042));
  PumpPending();
  // Drops whatever creation and the first paint sent, so a test sees its own messages only.
  m_parent->Take();
}

void BarTest::TearDown() {
  // The bar goes before the parent, whose destruction would take its child windows along. The
  // final pump keeps leftovers out of the next test's queue.
  m_bar.DestroyWindow();
  m_parent.reset();
  PumpPending();
}

void BarTest::MoveTo(int x, int y) {
  // The bar sits at the parent's origin, so bar point (305, 8) is screen point (405, 108).
  Headless().MoveMouse(CPoint(kLeft + x, kTop + y));
  PumpPending();
}

void BarTest::Press() {
  // Presses wherever the last MoveTo left the pointer; keeping Release separate lets a test drag
  // in between.
  Headless().Press(plat::MouseButton::Left);
  PumpPending();
}

void BarTest::Release() {
  Headless().Release(plat::MouseButton::Left);
  PumpPending();
}

}  // namespace widgettest
