// The cost of drawing: a full repaint of a 640 x 480 window through an off-screen bitmap (a
// fill, 200 polygons, 50 lines of text and the blit to the window), and moving one 1280 x 720
// video frame between a 24-bit DIB and a screen bitmap in either direction.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gdi/CDC.h"
#include "platform/gdi/SurfaceDC.h"

namespace {

// A window-style DC on its own 640 x 480 surface, for as long as the benchmark runs.
struct Window {
  std::shared_ptr<plat::Surface> surface = plat::Surface::Create(640, 480);
  HDC dc = nullptr;
  Window() {
    plat::SurfaceTarget target;
    target.surface = surface;
    // One clip rectangle spans the whole surface, so no part of a repaint is clipped away.
    target.clip = {CRect(0, 0, 640, 480)};
    dc = plat::CreateSurfaceDC(std::move(target));
  }
  // The destructor body runs before the members go, so the DC is deleted while this struct still
  // holds its surface.
  ~Window() { plat::DeleteSurfaceDC(dc); }
};

// The memory DC, bitmap and pen are made anew in each pass, so their creation counts as part of a
// repaint; the four brushes are made once, outside the timing.
void BM_Repaint640x480(benchmark::State& state) {
  Window window;
  CDC* target = CDC::FromHandle(window.dc);
  CBrush brushes[4] = {CBrush(RGB(0, 255, 0)), CBrush(RGB(255, 0, 0)), CBrush(RGB(255, 255, 0)),
                       CBrush(RGB(128, 128, 128))};
  for (auto _ : state) {
    CDC memory;
    memory.CreateCompatibleDC(target);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(target, 640, 480);
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    CPen outline(PS_SOLID, 1, RGB(196, 196, 196));
    CPen* oldPen = memory.SelectObject(&outline);
    memory.FillSolidRect(0, 0, 640, 480, RGB(32, 32, 32));
    for (int i = 0; i < 200; ++i) {
      // The remainders scatter the shapes yet keep them inside the bitmap: x reaches at most 599 +
      // 30 = 629 and y at most 439 + 36 = 475. For i = 20 the corner is (140, 180).
      int x = (i * 37) % 600, y = (i * 53) % 440;
      const POINT shape[] = {{x, y}, {x + 30, y + 8}, {x + 22, y + 36}, {x + 4, y + 28}};
      CBrush* oldBrush = memory.SelectObject(&brushes[i % 4]);
      memory.Polygon(shape, 4);
      memory.SelectObject(oldBrush);
    }
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(RGB(175, 175, 255));
    for (int line = 0; line < 50; ++line) memory.TextOut(4, line * 9, CString("00:01:02 Buffering LIVE"));
    target->BitBlt(0, 0, 640, 480, &memory, 0, 0, SRCCOPY);
    // The pen and bitmap are destroyed before the memory DC, being declared after it, so both must
    // be deselected first.
    memory.SelectObject(oldPen);
    memory.SelectObject(oldBitmap);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Repaint640x480)->Unit(benchmark::kMillisecond);

struct Frame {
  BITMAPINFOHEADER header = {};
  std::vector<uint8_t> bits;
  Frame() {
    header.biSize = sizeof(header);
    header.biWidth = 1280;
    header.biHeight = 720;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // A row is 1280 * 3 = 3840 bytes, already a multiple of 4, so the DIB needs no row padding and
    // the frame takes 2,764,800 bytes.
    bits.resize(static_cast<size_t>(1280) * 3 * 720);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 7);
  }
  // A 24-bit BI_RGB DIB has no colour table, so the header alone is enough here; bmiColors must
  // not be read through this pointer.
  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(&header); }
};

void BM_SetDIBits1280x720(benchmark::State& state) {
  Window window;
  Frame frame;
  // The bitmap has its own 1280 x 720 size; the smaller window DC only sets its format.
  HBITMAP bitmap = CreateCompatibleBitmap(window.dc, 1280, 720);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        SetDIBits(window.dc, bitmap, 0, 720, frame.bits.data(), frame.Info(), DIB_RGB_COLORS));
  DeleteObject(bitmap);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.bits.size()));
}
BENCHMARK(BM_SetDIBits1280x720)->Unit(benchmark::kMillisecond);

void BM_GetDIBits1280x720(benchmark::State& state) {
  Window window;
  Frame frame;
  HBITMAP bitmap = CreateCompatibleBitmap(window.dc, 1280, 720);
  // Gives the bitmap a picture before timing starts. The loop then reads it back into the same
  // buffer, which has the right size and layout.
  SetDIBits(window.dc, bitmap, 0, 720, frame.bits.data(), frame.Info(), DIB_RGB_COLORS);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        GetDIBits(window.dc, bitmap, 0, 720, frame.bits.data(), frame.Info(), DIB_RGB_COLORS));
  DeleteObject(bitmap);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.bits.size()));
}
BENCHMARK(BM_GetDIBits1280x720)->Unit(benchmark::kMillisecond);

}  // namespace
