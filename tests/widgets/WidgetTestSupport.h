#pragma once
// Shared pieces of the widget tests: a DC on a fresh surface, a parent window that records the
// messages its children send it, a fixture with a 400 x 16 control bar on the headless
// presenter driven by injected mouse input, and PNG reference images read back for exact
// pixel comparisons. Everything runs on the test's thread unless a test says otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/SurfaceDC.h"
#include "platform/ui/CWnd.h"
#include "widgets/CMediaControlBar.h"

namespace widgettest {

// A window-style DC on its own surface, filled with `background`, all of it visible.
class SurfaceDc {
 public:
  SurfaceDc(int width, int height, COLORREF background);
  ~SurfaceDc();
  SurfaceDc(const SurfaceDc&) = delete;
  SurfaceDc& operator=(const SurfaceDc&) = delete;

  HDC Get() const { return m_dc; }
  CDC* Dc() const;
  const plat::Surface& Pixels() const { return *m_surface; }

 private:
  std::shared_ptr<plat::Surface> m_surface;
  HDC m_dc;
};

struct Sent {
  UINT message;
  WPARAM wParam;
  bool operator==(const Sent& o) const { return message == o.message && wParam == o.wParam; }
};
std::ostream& operator<<(std::ostream& out, const Sent& sent);

// A top-level popup window (clipping its children) on the calling thread that records every
// WM_USER-range message it gets, and lets a test act inside the handler as the control would.
class RecordingParent {
 public:
  explicit RecordingParent(const CRect& screenRect);
  ~RecordingParent();
  RecordingParent(const RecordingParent&) = delete;
  RecordingParent& operator=(const RecordingParent&) = delete;

  HWND Handle() const { return m_window; }
  CWnd* Wnd() const { return CWnd::FromHandle(m_window); }
  std::vector<Sent> Take();
  // Runs inside the handler of every recorded message, after it is recorded.
  void OnMessage(std::function<void(UINT, WPARAM)> hook);

  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  HWND m_window = nullptr;
  std::mutex m_mutex;
  // --- Guarded by m_mutex.
  std::vector<Sent> m_sent;
  std::function<void(UINT, WPARAM)> m_hook;
};

// Dispatches what the calling thread's queue holds now.
void PumpPending();

// What the headless screen shows of a top-level window, in its own coordinates.
std::shared_ptr<plat::Surface> Shown(HWND top);

// A PNG file read back as a surface; null when it cannot be read.
std::shared_ptr<plat::Surface> ReadPng(const std::string& path);
// tests/widgets/reference/<name>.png beside this source file.
std::string ReferencePath(const std::string& name);
// Writes what the screen shows of `top` (or a surface) as <JOV_WIDGETS_SNAPSHOT_DIR>/<name>.png,
// and four times enlarged as <name>_x4.png, when that variable names a folder, for looking.
void Snapshot(HWND top, const std::string& name);
void Snapshot(const plat::Surface& pixels, const std::string& name);
// Empty when both surfaces hold the same pixels; else where they first differ.
std::string Difference(const plat::Surface& expected, const plat::Surface& actual);

// Reads the seven-segment time the bar's display shows from its left edge `left`, as "hh:mm:ss":
// each digit from the segments in the colour `lit`, ' ' where none is lit, '?' for a mask that
// is no digit.
std::string ShownDigits(const plat::Surface& pixels, int left, COLORREF lit);

// A 400 x 16 bar at the top of a 400 x 40 parent whose client area starts at screen (100, 100),
// all items enabled and painted, the pointer parked away from it.
class BarTest : public coretest::WatchedTest {
 protected:
  static constexpr int kLeft = 100;
  static constexpr int kTop = 100;

  void SetUp() override;
  void TearDown() override;

  // Mouse input at bar client coordinates, each followed by dispatching what it queued.
  void MoveTo(int x, int y);
  void Press();
  void Release();
  void PressAt(int x, int y) {
    MoveTo(x, y);
    Press();
  }

  COLORREF Pixel(int x, int y) const { return Shown(m_parent->Handle())->PixelAt(x, y); }

  std::unique_ptr<RecordingParent> m_parent;
  CMediaControlBar m_bar;
};

}  // namespace widgettest
