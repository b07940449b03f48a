/*
 * Gives drawing tests a DC over a surface of their own and turns the surface's pixels into text
 * that a failure message can show. The constructor paints the background before the DC exists, and
 * the DC is deleted before the shared surface is released. Mismatch compares pixels with a drawn
 * picture and calls Picture only on a difference, using the same legend for both. Snapshot stands
 * apart and does nothing unless its environment variable is set.
 */
#include "gdi/GdiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display/SurfacePng.h"

namespace gditest {

SurfaceDc::SurfaceDc(int width, int height, COLORREF background, std::vector<CRect> clip,
                     CPoint origin)
    : m_surface(plat::Surface::Create(width, height)) {
  Fill(*m_surface, background);
  plat::SurfaceTarget target;
  target.surface = m_surface;
  target.origin = origin;
  target.clip = clip.empty() ? std::vector<CRect>{CRect(0, 0, width, height)} : std::move(clip);
  // The lock moves into the DC together with the target. The mutex is recursive, so the same
  // thread can lock it again meanwhile.
  target.hold = std::unique_lock<std::recursive_mutex>(m_surface->Mutex());
  m_dc = plat::CreateSurfaceDC(std::move(target));
}

SurfaceDc::~SurfaceDc() { EXPECT_TRUE(plat::DeleteSurfaceDC(m_dc)); }

void Fill(plat::Surface& surface, COLORREF colour) {
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) surface.SetPixelAt(x, y, colour);
}

std::string Picture(const plat::Surface& surface, const CRect& area, const Legend& legend) {
  std::string text;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      char c = '?';
      // The search does not stop at a match: if two characters share a colour, the later one in
      // the map's order is shown.
      for (const auto& [key, colour] : legend) {
        if (surface.PixelAt(x, y) == colour) c = key;
      }
      text += c;
    }
    text += '\n';
  }
  return text;
}

std::string Mismatch(const plat::Surface& surface, CPoint topLeft,
                     const std::vector<std::string>& picture, const Legend& legend) {
  bool same = true;
  for (size_t row = 0; row < picture.size(); ++row) {
    for (size_t column = 0; column < picture[row].size(); ++column) {
      auto it = legend.find(picture[row][column]);
      if (it == legend.end()) continue;
      int x = topLeft.x + static_cast<int>(column), y = topLeft.y + static_cast<int>(row);
      if (surface.PixelAt(x, y) != it->second) same = false;
    }
  }
  if (same) return "";
  std::string expected;
  for (const std::string& row : picture) expected += row + '\n';
  // The width comes from the first row, so rows of a picture should be equally long; the excess of
  // a longer one would be compared but not shown.
  CRect area(topLeft, CSize(static_cast<int>(picture.empty() ? 0 : picture[0].size()),
                            static_cast<int>(picture.size())));
  return "expected:\n" + expected + "actual:\n" + Picture(surface, area, legend);
}

void Snapshot(const plat::Surface& surface, const std::string& name, int scale) {
  const char* folder = std::getenv("JOV_GDI_SNAPSHOT_DIR");
  if (!folder) return;
  auto big = plat::Surface::Create(surface.Width() * scale, surface.Height() * scale);
  // Integer division repeats each pixel: at scale 3, columns 0 to 2 read source column 0.
  for (int y = 0; y < big->Height(); ++y)
    for (int x = 0; x < big->Width(); ++x) big->SetPixelAt(x, y, surface.PixelAt(x / scale, y / scale));
  EXPECT_TRUE(plat::WriteSurfacePng(*big, std::string(folder) + "/" + name + ".png"));
}

}  // namespace gditest
