// Drawing from several threads at once, each with DCs of its own, while objects are made,
// shared, selected and deleted: the handle table and the selection counts stay right.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "gdi/GdiTestSupport.h"
#include "platform/gdi/CDC.h"

namespace {

using gditest::SurfaceDc;

TEST(ThreadTest, ThreadsDrawWithTheirOwnDcsAndShareObjects) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 40;
  HPEN shared = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  std::atomic<int> failures{0};
  std::latch holding(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const COLORREF mine = RGB(40 * (t + 1), 0, 0);
      SurfaceDc window(20, 10, RGB(0, 0, 0));
      // Every thread holds the shared pen before it is deleted, and until it has finished.
      CDC holder;
      holder.CreateCompatibleDC(nullptr);
      holder.SelectObject(HGDIOBJ(shared));
      holding.count_down();
      for (int round = 0; round < kRounds; ++round) {
        CDC memory;
        CBitmap bitmap;
        CDC* target = CDC::FromHandle(window.Get());
        if (!memory.CreateCompatibleDC(target) || !bitmap.CreateCompatibleBitmap(target, 20, 10)) {
          ++failures;
          return;
        }
        CBitmap* oldBitmap = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, 20, 10, mine);
        CBrush brush(RGB(0, 255, 0));
        CBrush* oldBrush = memory.SelectObject(&brush);
        HGDIOBJ oldPen = memory.SelectObject(HGDIOBJ(shared));
        const POINT triangle[] = {{2, 2}, {10, 2}, {2, 8}};
        memory.Polygon(triangle, 3);
        memory.SetBkMode(TRANSPARENT);
        memory.TextOut(12, 0, CString("ab"));
        memory.SelectObject(oldPen);
        memory.SelectObject(oldBrush);
        target->BitBlt(0, 0, 20, 10, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(oldBitmap);
      }
      // The background, the fill and the shared pen's outline, as this thread drew them.
      if (window.Pixels().PixelAt(0, 9) != mine || window.Pixels().PixelAt(3, 3) != RGB(0, 255, 0) ||
          window.Pixels().PixelAt(2, 2) != RGB(0, 0, 255)) {
        ++failures;
        ADD_FAILURE() << gditest::Picture(window.Pixels(), CRect(0, 0, 20, 10),
                                          {{'.', mine}, {'g', RGB(0, 255, 0)}, {'b', RGB(0, 0, 255)}});
      }
    });
  }
  // Deleted while the threads have it selected: it goes once the last one lets it go.
  holding.wait();
  EXPECT_TRUE(DeleteObject(shared));
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(dc, shared), nullptr);
  DeleteDC(dc);
}

}  // namespace
