// The GStreamer graph's video renderer on colours.ogv (160 x 120, red, green, blue and white for
// a second each) and on colour bars made here: the native size, the frame handed out as a DIB,
// the window that shows it on the headless screen, its owner and place, the message drain, full
// screen and its loss, calls from another thread, and media without video refusing the window.
#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "core/CoreTestSupport.h"
#include "media/TestMedia.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjBase.h"
#include "platform/core/Clock.h"
#include "platform/display/PresenterTable.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Surface.h"
#include "platform/media/FilterGraph.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"
#include "support/TestSandbox.h"

namespace {

using mediatest::TestMediaDir;

// The bars clip made further down is encoded at this size too, so both image tests expect the same
// byte count: a 40-byte header and 160 * 120 * 4 bytes of pixels, 76840 in all.
constexpr LONG kNativeWidth = 160;
constexpr LONG kNativeHeight = 120;
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// The colour of each whole second of colours.ogv.
const COLORREF kSecondColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

// The encoder is lossy: a solid colour comes back within a few steps per channel.
bool Near(COLORREF actual, COLORREF expected) {
  // The four colours differ from one another by 255 in at least one channel, and two tolerances of
  // 48 span only 96, so a pixel can be near one of them at most.
  auto close = [](int a, int b) { return std::abs(a - b) <= 48; };
  return close(GetRValue(actual), GetRValue(expected)) && close(GetGValue(actual), GetGValue(expected)) &&
         close(GetBValue(actual), GetBValue(expected));
}

// What the owner window received: the drained mouse and key messages.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Global because a window procedure has no way to the fixture. SetUp empties it, so each test
// indexes from its own first message.
std::vector<Received> g_drained;

LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONUP || message == WM_KEYDOWN || message == WM_MOUSEWHEEL)
    g_drained.push_back({message, wParam, lParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

// Each test gets a graph of its own, and all the interface pointers are views of that one graph.
// Tests call Render first, then Attach where an owner is needed, then pause or seek. The tests act
// on the thread that made the graph, apart from the one that starts a worker.
class VideoWindowTest : public coretest::WatchedTest {
 protected:
  void SetUp() override {
    // Set before the graph is created, so that it is in place for anything that reads it from then
    // on. A fakesink with sync=true discards the sound yet keeps to the clock, so no audio device
    // is needed.
    setenv("JOV_AUDIO_SINK", "fakesink sync=true", 1);
    ASSERT_FALSE(TestMediaDir().empty());
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&m_graph)),
              S_OK);
    ASSERT_EQ(m_graph.QueryInterface(&m_control), S_OK);
    ASSERT_EQ(m_graph.QueryInterface(&m_position), S_OK);
    ASSERT_EQ(m_graph.QueryInterface(&m_events), S_OK);
    ASSERT_EQ(m_graph.QueryInterface(&m_video), S_OK);
    ASSERT_EQ(m_graph.QueryInterface(&m_window), S_OK);
    g_drained.clear();
  }
  void TearDown() override {
    // The owner goes while the graph is still held; the interface pointers are released later,
    // with the fixture. Tests that never call MakeOwner leave m_owner null.
    if (m_owner) DestroyWindow(m_owner);
  }

  // A failed ASSERT leaves only this helper, not the test that called it: the failure is recorded
  // and the test runs on with nothing rendered. The same holds for Attach and Seek.
  void Render(const char* name) {
    ASSERT_EQ(m_graph->RenderFile((TestMediaDir() + "/" + name).c_str(), nullptr), S_OK);
  }

  // A shown top-level window at (100, 50), 320 x 240, that the video window is placed in.
  HWND MakeOwner() {
    // Registered once for the whole process, since a class name cannot be registered twice; later
    // tests reuse the class through the static.
    static const ATOM registered = [] {
      WNDCLASSA windowClass{};
      windowClass.lpfnWndProc = &OwnerProc;
      windowClass.lpszClassName = "VideoTestOwner";
      return RegisterClassA(&windowClass);
    }();
    EXPECT_NE(registered, 0);
    // Call this once per test: TearDown destroys only the window m_owner last named. As a popup
    // without a border, its client area starts at its corner, so a child at (20, 10) lies at (120,
    // 60) on the screen.
    m_owner = CreateWindowExA(0, "VideoTestOwner", "owner", WS_POPUP | WS_VISIBLE, 100, 50, 320, 240, nullptr,
                              nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_owner);
    return m_owner;
  }

  // Attaches the video window to the owner as the engine does, at (20, 10), 200 x 150.
  void Attach() {
    // Needs rendered media, as put_Visible answers E_NOINTERFACE before that. The window is still
    // hidden at the end; tests bring it up by pausing the graph.
    const OAHWND owner = plat::OaHwndFromWindow(MakeOwner());
    ASSERT_EQ(m_window->put_Visible(OAFALSE), S_OK);
    ASSERT_EQ(m_window->put_WindowStyle(static_cast<LONG>(kChildStyle)), S_OK);
    ASSERT_EQ(m_window->put_MessageDrain(owner), S_OK);
    ASSERT_EQ(m_window->put_Owner(owner), S_OK);
    ASSERT_EQ(m_window->put_Left(20), S_OK);
    ASSERT_EQ(m_window->put_Top(10), S_OK);
    ASSERT_EQ(m_window->put_Width(200), S_OK);
    ASSERT_EQ(m_window->put_Height(150), S_OK);
  }

  // The video window is found as the owner's first child, which works because the owner is given
  // no other children. Null until put_Owner has taken effect.
  HWND VideoChild() const { return GetWindow(m_owner, GW_CHILD); }

  void Seek(double seconds) { ASSERT_EQ(m_position->put_CurrentPosition(seconds), S_OK); }

  // Dispatches messages until `done` holds; the watchdog ends a hang.
  template <typename Done>
  static bool PumpUntil(Done done) {
    // A condition that never comes true gives false after 20 s, so the test fails at the
    // expectation that was waiting.
    const uint64_t deadline = plat::NowMs() + 20000;
    MSG message;
    // The condition is asked before any message is dispatched and up to twice per round, so it
    // must stand being evaluated repeatedly.
    while (!done()) {
      if (plat::NowMs() > deadline) return false;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
      if (!done()) Sleep(5);
    }
    return true;
  }

  static COLORREF ScreenPixel(int x, int y) {
    // A fresh snapshot of the whole screen for each call, so a polling loop sees changes.
    // CLR_INVALID has 255 in every colour channel and would count as near white; the polls that
    // wait for a colour wait for blue or green.
    auto screen = plat::CurrentHeadlessPresenter()->Snapshot(nullptr);
    return screen ? screen->PixelAt(x, y) : CLR_INVALID;
  }

  std::vector<unsigned char> Image() {
    // Asked with a null buffer, the call gives the number of bytes needed; the second call fills a
    // buffer of that size. If the first fails, size stays 0 and the caller's check of the image
    // size stops the test.
    LONG size = 0;
    EXPECT_EQ(m_video->GetCurrentImage(&size, nullptr), S_OK);
    std::vector<unsigned char> image(static_cast<size_t>(size));
    EXPECT_EQ(m_video->GetCurrentImage(&size, reinterpret_cast<LONG*>(image.data())), S_OK);
    return image;
  }

  CComPtr<IGraphBuilder> m_graph;
  CComPtr<IMediaControl> m_control;
  CComPtr<IMediaPosition> m_position;
  CComPtr<IMediaEventEx> m_events;
  CComPtr<IBasicVideo> m_video;
  CComPtr<IVideoWindow> m_window;
  HWND m_owner = nullptr;
};

TEST_F(VideoWindowTest, ReportsTheNativeSizeAndAudioOnlyMediaRefuseTheWindow) {
  LONG width = 0;
  LONG height = 0;
  EXPECT_EQ(m_window->put_Visible(OAFALSE), E_NOINTERFACE) << "nothing rendered yet";
  Render("colours.ogv");
  ASSERT_EQ(m_video->get_VideoWidth(&width), S_OK);
  ASSERT_EQ(m_video->get_VideoHeight(&height), S_OK);
  EXPECT_EQ(width, kNativeWidth);
  EXPECT_EQ(height, kNativeHeight);
  // The call that was refused above now succeeds, so it is the rendered video stream that makes
  // the difference.
  EXPECT_EQ(m_window->put_Visible(OAFALSE), S_OK);

  CComPtr<IGraphBuilder> audioGraph;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&audioGraph)),
            S_OK);
  ASSERT_EQ(audioGraph->RenderFile((TestMediaDir() + "/tone.ogg").c_str(), nullptr), S_OK);
  CComPtr<IVideoWindow> audioWindow;
  CComPtr<IBasicVideo> audioVideo;
  ASSERT_EQ(audioGraph.QueryInterface(&audioWindow), S_OK);
  ASSERT_EQ(audioGraph.QueryInterface(&audioVideo), S_OK);
  // Any failure code will do for media without video; only the graph with nothing rendered is held
  // to E_NOINTERFACE.
  EXPECT_TRUE(FAILED(audioWindow->put_Visible(OAFALSE)));
  EXPECT_TRUE(FAILED(audioWindow->put_FullScreenMode(OATRUE)));
  EXPECT_TRUE(FAILED(audioVideo->get_VideoWidth(&width)));
  LONG size = 0;
  EXPECT_TRUE(FAILED(audioVideo->GetCurrentImage(&size, nullptr)));
}

// Whatever size the window shows the picture at, the image is the decoded frame of the second
// sought at its native size.
TEST_F(VideoWindowTest, CurrentImageIsANativeSizeDibOfTheSecondSought) {
  Render("colours.ogv");
  const CSize shownSizes[] = {CSize(kNativeWidth, kNativeHeight), CSize(64, 48)};
  ASSERT_EQ(m_window->put_Visible(OATRUE), S_OK);
  for (const CSize& shown : shownSizes) {
    ASSERT_EQ(m_window->put_Width(shown.cx), S_OK);
    ASSERT_EQ(m_window->put_Height(shown.cy), S_OK);
    // Consecutive steps always expect different colours, also from red at the end of one size to
    // white at the start of the next, so an image left from the step before fails.
    for (int second = 3; second >= 0; --second) {
      SCOPED_TRACE(testing::Message() << "shown " << shown.cx << "x" << shown.cy << ", second " << second);
      // The middle of the second, 3.5 for white, stays half a second away from the colour changes
      // on either side.
      Seek(second + 0.5);
      const std::vector<unsigned char> image = Image();
      ASSERT_EQ(image.size(), sizeof(BITMAPINFOHEADER) + kNativeWidth * kNativeHeight * 4);
      BITMAPINFOHEADER header;
      std::memcpy(&header, image.data(), sizeof header);
      EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
      EXPECT_EQ(header.biWidth, kNativeWidth);
      EXPECT_EQ(header.biHeight, kNativeHeight) << "positive: rows bottom-up";
      EXPECT_EQ(header.biBitCount, 32);
      EXPECT_EQ(header.biCompression, BI_RGB);
      for (const CPoint& at : {CPoint(1, 1), CPoint(80, 60), CPoint(158, 118)}) {
        // A row is 160 * 4 = 640 bytes without padding, so (80, 60) lies at 40 + (60 * 160 + 80) *
        // 4 = 38760. Here y counts stored rows, from the bottom; with a solid colour the direction
        // makes no difference.
        const unsigned char* pixel = image.data() + sizeof header + (at.y * kNativeWidth + at.x) * 4;
        // A BI_RGB pixel of 32 bits is stored as blue, green, red and an unused byte, hence the
        // reversed indexes.
        EXPECT_TRUE(Near(RGB(pixel[2], pixel[1], pixel[0]), kSecondColours[second]))
            << "at " << at.x << "," << at.y << ": " << int(pixel[2]) << " " << int(pixel[1]) << " " << int(pixel[0]);
      }
    }
  }
  // The size counts bytes: 25 LONGs are the 100 bytes stated, room for the header but not for the
  // picture.
  LONG tooSmall = 100;
  std::vector<LONG> buffer(25);
  EXPECT_EQ(m_video->GetCurrentImage(&tooSmall, buffer.data()), E_OUTOFMEMORY);
}

// Colour bars differ from top to bottom: the image's first stored row is the picture's bottom
// row, pixel for pixel what the window shows at the native size.
TEST_F(VideoWindowTest, TheImageHoldsTheShownPictureWithItsRowsBottomUp) {
  const std::string bars = jovtest::SandboxDir() + "/bars.ogv";
  // Five frames at 10 per second are enough, as the graph is only paused. The encoder's loss does
  // not disturb the exact comparison below, since both sides come from the decoded picture.
  ASSERT_EQ(mediatest::RunProgram({"gst-launch-1.0", "-q", "videotestsrc", "num-buffers=5", "pattern=smpte", "!",
                                   "video/x-raw,width=160,height=120,framerate=10/1", "!", "theoraenc", "!",
                                   "oggmux", "!", "filesink", "location=" + bars}),
            0);
  ASSERT_EQ(m_graph->RenderFile(bars.c_str(), nullptr), S_OK);
  Attach();
  // Replaces the 200 x 150 of Attach, so that the picture is shown unscaled and its pixels can be
  // compared one to one.
  ASSERT_EQ(m_window->put_Width(kNativeWidth), S_OK);
  ASSERT_EQ(m_window->put_Height(kNativeHeight), S_OK);
  ASSERT_EQ(m_control->Pause(), S_OK);
  plat::HeadlessPresenter* screen = plat::CurrentHeadlessPresenter();
  ASSERT_TRUE(screen);
  std::shared_ptr<plat::Surface> shown;
  // Waits until the picture's pixel (5, 5), in the first bar, is no longer black. The snapshot
  // that met the condition stays in `shown` and is the one compared, in the owner's coordinates.
  ASSERT_TRUE(PumpUntil([&] {
    shown = screen->Snapshot(m_owner);
    return shown && (shown->PixelAt(20 + 5, 10 + 5) & 0xFFFFFF) != 0;
  }));
  const std::vector<unsigned char> image = Image();
  ASSERT_EQ(image.size(), sizeof(BITMAPINFOHEADER) + kNativeWidth * kNativeHeight * 4);
  int differing = 0;
  for (int y = 0; y < kNativeHeight; ++y)
    for (int x = 0; x < kNativeWidth; ++x) {
      // Shown row 0 is stored row 119 and shown row 119 is stored row 0; the top left pixel is
      // therefore at 40 + 119 * 160 * 4 = 76200.
      const unsigned char* pixel =
          image.data() + sizeof(BITMAPINFOHEADER) + ((kNativeHeight - 1 - y) * kNativeWidth + x) * 4;
      // Compared without a tolerance. Counting gives one failure with a number in place of up to
      // 19200 messages.
      differing += shown->PixelAt(20 + x, 10 + y) != RGB(pixel[2], pixel[1], pixel[0]);
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(VideoWindowTest, TheOwnedWindowShowsItselfAndTheFrameInItsRectangle) {
  Render("colours.ogv");
  Attach();
  HWND child = VideoChild();
  ASSERT_TRUE(child);
  EXPECT_EQ(GetParent(child), m_owner);
  RECT placed{};
  GetWindowRect(child, &placed);
  // The owner's corner (100, 50) plus (20, 10) gives (120, 60); adding 200 x 150 gives the
  // exclusive corner (320, 210).
  EXPECT_EQ(CRect(placed), CRect(120, 60, 320, 210));
  EXPECT_FALSE(IsWindowVisible(child));
  ASSERT_EQ(m_control->Stop(), S_OK);
  EXPECT_FALSE(IsWindowVisible(child)) << "stopping shows nothing";

  ASSERT_EQ(m_control->Pause(), S_OK);
  EXPECT_TRUE(IsWindowVisible(child)) << "pausing shows the window";
  Seek(2.5);
  // The picture fills the rectangle, corner to corner, and nothing beyond it.
  const CPoint inside[] = {CPoint(121, 61), CPoint(220, 135), CPoint(318, 208)};
  // The outer points lie one pixel inside the corners, the last pixel of the rectangle being (319,
  // 209). Polling allows for a frame that reaches the screen after Seek has returned.
  EXPECT_TRUE(PumpUntil([&] {
    for (const CPoint& at : inside)
      if (!Near(ScreenPixel(at.x, at.y), kSecondColours[2])) return false;
    return true;
  }));
  // Both points are inside the owner but outside the child, where a picture drawn too large would
  // show.
  EXPECT_FALSE(Near(ScreenPixel(110, 55), kSecondColours[2]));
  EXPECT_FALSE(Near(ScreenPixel(330, 215), kSecondColours[2]));

  // The graph is still paused, so the change from blue to green must come from the seek alone.
  Seek(1.5);
  EXPECT_TRUE(PumpUntil([&] { return Near(ScreenPixel(220, 135), kSecondColours[1]); }));
}

// The owner's client area starts at (100, 50), the video window's at (120, 60): a point of the
// picture reaches the owner as the point of the owner under it. The wheel's point is on the
// screen, and stays so.
TEST_F(VideoWindowTest, MouseAndKeysGoToTheDrainAtTheDrainsPoint) {
  Render("colours.ogv");
  Attach();
  ASSERT_EQ(m_control->Pause(), S_OK);
  plat::HeadlessPresenter* screen = plat::CurrentHeadlessPresenter();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(screen->Click(CPoint(130, 65), plat::MouseButton::Left));
  ASSERT_TRUE(screen->Click(CPoint(318, 208), plat::MouseButton::Right));
  SetFocus(VideoChild());
  ASSERT_TRUE(screen->Key(VK_SPACE));
  screen->Wheel(120);
  ASSERT_TRUE(PumpUntil([] { return g_drained.size() >= 4; }));
  ASSERT_EQ(g_drained.size(), 4u);
  EXPECT_EQ(g_drained[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(g_drained[0].lParam, MAKELPARAM(30, 15));
  EXPECT_EQ(g_drained[1].message, WM_RBUTTONUP);
  EXPECT_EQ(g_drained[1].lParam, MAKELPARAM(218, 158));
  EXPECT_EQ(g_drained[2].message, WM_KEYDOWN);
  EXPECT_EQ(g_drained[2].wParam, WPARAM{VK_SPACE});
  EXPECT_EQ(g_drained[3].message, WM_MOUSEWHEEL);
  EXPECT_EQ(g_drained[3].lParam, MAKELPARAM(318, 208));
}

TEST_F(VideoWindowTest, FullScreenCoversTheScreenGoesBackAndIsLostToAnotherWindow) {
  Render("colours.ogv");
  Attach();
  ASSERT_EQ(m_control->Pause(), S_OK);
  Seek(2.5);
  plat::HeadlessPresenter* screen = plat::CurrentHeadlessPresenter();
  ASSERT_TRUE(screen);
  const CSize size = screen->ScreenSize();
  LONG mode = 0;

  ASSERT_EQ(m_window->put_FullScreenMode(OATRUE), S_OK);
  ASSERT_EQ(m_window->get_FullScreenMode(&mode), S_OK);
  EXPECT_EQ(mode, OATRUE);
  // The Z order runs from bottom to top, so its last entry is the topmost window.
  HWND top = screen->ZOrder().back();
  EXPECT_EQ(screen->ShownRect(top), CRect(CPoint(0, 0), size));
  EXPECT_FALSE(IsWindowVisible(VideoChild()));
  EXPECT_TRUE(PumpUntil([&] {
    // Two pixels in from the first corner and from the last. The point (2, 2) lies outside the
    // owner at (100, 50), so it also tells below whether the picture has left the screen.
    return Near(ScreenPixel(2, 2), kSecondColours[2]) && Near(ScreenPixel(size.cx - 3, size.cy - 3), kSecondColours[2]);
  }));

  ASSERT_EQ(m_window->put_FullScreenMode(OAFALSE), S_OK);
  ASSERT_EQ(m_window->get_FullScreenMode(&mode), S_OK);
  EXPECT_EQ(mode, OAFALSE);
  EXPECT_EQ(screen->ZOrder().back(), m_owner);
  EXPECT_TRUE(IsWindowVisible(VideoChild()));
  EXPECT_TRUE(PumpUntil([&] { return !Near(ScreenPixel(2, 2), kSecondColours[2]); }));

  // Leaving by request raised nothing; another window taking the activation ends full screen
  // and says so.
  LONG code = 0;
  LONG_PTR first = 0;
  LONG_PTR second = 0;
  // A timeout of 0 returns at once, and E_ABORT means the queue is empty. The pause and the seek
  // must therefore have queued nothing either, and the next event read is the loss itself.
  EXPECT_EQ(m_events->GetEvent(&code, &first, &second, 0), E_ABORT);
  ASSERT_EQ(m_window->put_FullScreenMode(OATRUE), S_OK);
  SetActiveWindow(m_owner);
  // Pumps until the mode reads as off, because the loss need not be complete when SetActiveWindow
  // returns; only then is the event read.
  ASSERT_TRUE(PumpUntil([&] { return m_window->get_FullScreenMode(&mode) == S_OK && mode == OAFALSE; }));
  ASSERT_EQ(m_events->GetEvent(&code, &first, &second, 0), S_OK);
  EXPECT_EQ(code, EC_FULLSCREEN_LOST);
  EXPECT_TRUE(IsWindowVisible(VideoChild()));
}

// The screen's shape is not the picture's: the 4:3 frame fills the screen one way and leaves
// black bars, evenly, the other way.
TEST_F(VideoWindowTest, FullScreenKeepsThePicturesShapeCentredOnBlack) {
  Render("colours.ogv");
  Attach();
  ASSERT_EQ(m_control->Pause(), S_OK);
  Seek(2.5);
  plat::HeadlessPresenter* screen = plat::CurrentHeadlessPresenter();
  ASSERT_TRUE(screen);
  const CSize before = screen->ScreenSize();
  struct Case {
    CSize screen;
    CRect picture;
  };
  const Case cases[] = {
      {CSize(1280, 1024), CRect(0, 32, 1280, 992)},  // taller than 4:3: bars above and below
      {CSize(1600, 900), CRect(200, 0, 1400, 900)},  // wider: bars left and right
      {CSize(800, 600), CRect(0, 0, 800, 600)},      // the same shape: no bars
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "screen " << c.screen.cx << "x" << c.screen.cy);
    ASSERT_TRUE(screen->SetScreenSize(c.screen));
    ASSERT_EQ(m_window->put_FullScreenMode(OATRUE), S_OK);
    const CRect& p = c.picture;
    const CPoint inside[] = {p.TopLeft() + CPoint(2, 2), p.CenterPoint(), p.BottomRight() - CPoint(3, 3),
                             CPoint(p.left + 2, p.bottom - 3), CPoint(p.right - 3, p.top + 2)};
    std::vector<CPoint> bars;
    if (p.top > 0) bars.insert(bars.end(), {CPoint(p.CenterPoint().x, p.top - 1), CPoint(5, 0),
                                            CPoint(p.CenterPoint().x, p.bottom), CPoint(c.screen.cx - 5, c.screen.cy - 1)});
    if (p.left > 0) bars.insert(bars.end(), {CPoint(p.left - 1, p.CenterPoint().y), CPoint(0, 5),
                                             CPoint(p.right, p.CenterPoint().y), CPoint(c.screen.cx - 1, c.screen.cy - 5)});
    EXPECT_TRUE(PumpUntil([&] {
      for (const CPoint& at : inside)
        if (!Near(ScreenPixel(at.x, at.y), kSecondColours[2])) return false;
      return true;
    })) << "the picture fills its rectangle";
    for (const CPoint& at : bars) EXPECT_EQ(ScreenPixel(at.x, at.y) & 0xFFFFFF, 0u) << "bar at " << at.x << "," << at.y;
    ASSERT_EQ(m_window->put_FullScreenMode(OAFALSE), S_OK);
  }
  screen->SetScreenSize(before);
}

// The engine attaches the window from its open worker: the calls are carried out on the thread
// that made the graph, which owns the window.
TEST_F(VideoWindowTest, CallsFromAnotherThreadActOnTheGraphThreadsWindow) {
  Render("colours.ogv");
  const OAHWND owner = plat::OaHwndFromWindow(MakeOwner());
  std::atomic<bool> done{false};
  // Starts as failures, so a call that was never reached cannot pass for S_OK. The main thread
  // reads these only after join, when the worker's writes are complete.
  HRESULT results[3] = {E_FAIL, E_FAIL, E_FAIL};
  std::thread worker([&] {
    results[0] = m_window->put_WindowStyle(static_cast<LONG>(kChildStyle));
    results[1] = m_window->put_Owner(owner);
    results[2] = m_window->put_Visible(OATRUE);
    PostMessageA(m_owner, WM_NULL, 0, 0);
    done = true;
  });
  // This thread has to dispatch messages while the worker calls, as it is the one that carries the
  // calls out. Joining first would leave both waiting for each other.
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(VideoChild()) && done; }));
  worker.join();
  for (HRESULT hr : results) EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(GetParent(VideoChild()), m_owner);
}

}  // namespace
