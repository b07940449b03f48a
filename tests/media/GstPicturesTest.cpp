// The GStreamer graph's pictures as they are meant to be seen, on media from the test-media tool:
// the reported size and the grabbed image of wide pixels and of a track turned a quarter, the
// same played into a window of another size, and a medium's subtitles drawn over its picture
// unless the setting switches them off.
#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <optional>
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
#include "platform/reg/WinReg.h"
#include "platform/ui/MessageApi.h"

namespace {

using mediatest::TestMediaDir;

// Settings\Subtitles in the sandbox's registry; nullopt removes it.
void SetSubtitles(std::optional<DWORD> value) { mediatest::SetGraphSetting("Subtitles", value); }

// A grabbed frame: its size and its pixels, top row first, as 0xRRGGBB.
struct Picture {
  LONG width = 0;
  LONG height = 0;
  std::vector<DWORD> pixels;

  DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool Near(DWORD actual, DWORD expected) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
    if (a < e - 60 || a > e + 60) return false;
  }
  return true;
}

class GstPicturesTest : public coretest::WatchedTest {
 protected:
  void SetUp() override {
    setenv("JOV_AUDIO_SINK", "fakesink sync=true", 1);
    ASSERT_FALSE(TestMediaDir().empty());
  }
  void TearDown() override { SetSubtitles(std::nullopt); }

  // A fresh graph with the medium rendered (prerolled on its first frame).
  void Render(const char* name) {
    m_graph.Release();
    m_video.Release();
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&m_graph)),
              S_OK);
    ASSERT_EQ(m_graph.QueryInterface(&m_video), S_OK);
    ASSERT_EQ(m_graph->RenderFile((TestMediaDir() + "/" + name).c_str(), nullptr), S_OK);
  }

  Picture Grab() {
    Picture picture;
    LONG size = 0;
    EXPECT_EQ(m_video->GetCurrentImage(&size, nullptr), S_OK);
    std::vector<unsigned char> image(static_cast<size_t>(size));
    EXPECT_EQ(m_video->GetCurrentImage(&size, reinterpret_cast<LONG*>(image.data())), S_OK);
    if (image.size() < sizeof(BITMAPINFOHEADER)) return picture;
    BITMAPINFOHEADER header;
    std::memcpy(&header, image.data(), sizeof header);
    picture.width = header.biWidth;
    picture.height = header.biHeight;
    if (image.size() != sizeof header + static_cast<size_t>(header.biWidth) * header.biHeight * 4) {
      ADD_FAILURE() << "the image is not as large as its header says";
      return picture;
    }
    const unsigned char* rows = image.data() + sizeof header;
    for (LONG y = header.biHeight - 1; y >= 0; --y)  // bottom-up in the DIB
      for (LONG x = 0; x < header.biWidth; ++x) {
        const unsigned char* pixel = rows + (static_cast<size_t>(y) * header.biWidth + x) * 4;
        picture.pixels.push_back(static_cast<DWORD>(pixel[2]) << 16 | static_cast<DWORD>(pixel[1]) << 8 | pixel[0]);
      }
    return picture;
  }

  CComPtr<IGraphBuilder> m_graph;
  CComPtr<IBasicVideo> m_video;
};

// The renderer's size is what the window, full screen, the resize and the grabs all follow.
TEST_F(GstPicturesTest, TheSizeAndTheGrabAreThePictureAsItIsMeantToBeSeen) {
  struct Row {
    const char* name;
    LONG width;  // shown
    LONG height;
  };
  const Row rows[] = {
      {"colours.ogv", 160, 120},    // square pixels, stored as shown
      {"anamorphic.ts", 250, 144},  // 176x144 stored, pixels 64:45 wide (16:9 shown)
      {"rotated.mp4", 96, 160},     // 160x96 stored on its side
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Render(row.name);
    LONG width = 0, height = 0;
    ASSERT_EQ(m_video->get_VideoWidth(&width), S_OK);
    ASSERT_EQ(m_video->get_VideoHeight(&height), S_OK);
    EXPECT_EQ(width, row.width);
    EXPECT_EQ(height, row.height);
    const Picture picture = Grab();
    EXPECT_EQ(picture.width, row.width);
    EXPECT_EQ(picture.height, row.height);
  }
}

// Colour bars run white to blue from left to right as stored; turned a quarter clockwise, they
// run white to blue from top to bottom.
TEST_F(GstPicturesTest, ATrackTurnedAQuarterIsDrawnUpright) {
  Render("rotated.mp4");
  const Picture picture = Grab();
  ASSERT_EQ(picture.width, 96);
  ASSERT_EQ(picture.height, 160);
  const int x = picture.width * 3 / 4;
  EXPECT_TRUE(Near(picture.At(x, 4), 0xFFFFFF)) << std::hex << picture.At(x, 4);
  EXPECT_TRUE(Near(picture.At(x, picture.height - 5), 0x0000FF)) << std::hex << picture.At(x, picture.height - 5);
}

// Played to its end into a window of half its size, the last frame reaches the window scaled to
// it and still upright, while the grab stays the picture at its own size.
TEST_F(GstPicturesTest, InASmallerWindowThePictureStaysUprightAndTheGrabKeepsItsSize) {
  Render("rotated.mp4");
  CComPtr<IVideoWindow> window;
  CComPtr<IMediaControl> control;
  CComPtr<IMediaEventEx> events;
  ASSERT_EQ(m_graph.QueryInterface(&window), S_OK);
  ASSERT_EQ(m_graph.QueryInterface(&control), S_OK);
  ASSERT_EQ(m_graph.QueryInterface(&events), S_OK);
  const CSize shown(48, 80);
  ASSERT_EQ(window->put_Left(0), S_OK);
  ASSERT_EQ(window->put_Top(0), S_OK);
  ASSERT_EQ(window->put_Width(shown.cx), S_OK);
  ASSERT_EQ(window->put_Height(shown.cy), S_OK);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  // The window's thread is this one: its paints wait for these messages.
  auto pump = [] {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(5);
  };
  bool completed = false;
  for (const uint64_t deadline = plat::NowMs() + 10000; !completed && plat::NowMs() < deadline;) {
    pump();
    LONG code = 0;
    LONG_PTR first = 0, second = 0;
    while (events->GetEvent(&code, &first, &second, 0) == S_OK) {
      completed = completed || code == EC_COMPLETE;
      events->FreeEventParams(code, first, second);
    }
  }
  ASSERT_TRUE(completed) << "the clip plays to its end";
  // The last frame's paint.
  for (int i = 0; i < 20; ++i) pump();
  std::shared_ptr<plat::Surface> screen = plat::CurrentHeadlessPresenter()->Snapshot(nullptr);
  ASSERT_TRUE(screen);
  const int x = shown.cx * 3 / 4;
  auto rgb = [](COLORREF colour) {
    return static_cast<DWORD>(GetRValue(colour)) << 16 | static_cast<DWORD>(GetGValue(colour)) << 8 | GetBValue(colour);
  };
  EXPECT_TRUE(Near(rgb(screen->PixelAt(x, 2)), 0xFFFFFF)) << std::hex << rgb(screen->PixelAt(x, 2));
  EXPECT_TRUE(Near(rgb(screen->PixelAt(x, shown.cy - 3)), 0x0000FF)) << std::hex << rgb(screen->PixelAt(x, shown.cy - 3));

  const Picture picture = Grab();
  ASSERT_EQ(picture.width, 96);
  ASSERT_EQ(picture.height, 160);
  EXPECT_TRUE(Near(picture.At(72, 4), 0xFFFFFF)) << std::hex << picture.At(72, 4);
  EXPECT_TRUE(Near(picture.At(72, 155), 0x0000FF)) << std::hex << picture.At(72, 155);
}

// The clip is black with a white caption over its first two seconds.
TEST_F(GstPicturesTest, SubtitlesAreDrawnOverThePictureUnlessSwitchedOff) {
  auto brightPixels = [](const Picture& picture) {
    size_t bright = 0;
    for (DWORD pixel : picture.pixels) bright += (pixel & 0xFF) > 96 && ((pixel >> 8) & 0xFF) > 96;
    return bright;
  };
  // A frame played in the caption's time: the overlay waits for the caption before it passes a
  // frame on only while playing.
  auto captionTimeFrame = [&] {
    Render("subtitled.mkv");
    CComPtr<IMediaControl> control;
    CComPtr<IMediaPosition> position;
    EXPECT_EQ(m_graph.QueryInterface(&control), S_OK);
    EXPECT_EQ(m_graph.QueryInterface(&position), S_OK);
    EXPECT_TRUE(SUCCEEDED(control->Run()));
    REFTIME at = 0;
    for (int waited = 0; waited < 1000 && at < 0.6; waited += 10) {
      Sleep(10);
      position->get_CurrentPosition(&at);
    }
    EXPECT_GE(at, 0.6) << "the clip plays";
    return Grab();
  };
  EXPECT_GT(brightPixels(captionTimeFrame()), 10u) << "the caption is drawn";

  SetSubtitles(0);
  EXPECT_EQ(brightPixels(captionTimeFrame()), 0u) << "Settings\\Subtitles 0 leaves the picture as it is";
}

}  // namespace
