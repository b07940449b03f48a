#pragma once
// Helpers of the drawing tests: a DC on a fresh surface the way the window system hands one
// out, pictures of expected pixels (one string per row, one character per pixel) compared with
// a surface, and PNG snapshots of test drawings, written when JOV_GDI_SNAPSHOT_DIR names a folder.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/SurfaceDC.h"
#include "platform/gdi/WinGdi.h"

namespace gditest {

// A window-style DC on its own surface, which starts filled with `background`. An empty clip
// list makes the whole surface visible.
class SurfaceDc {
 public:
  SurfaceDc(int width, int height, COLORREF background = RGB(0, 0, 0),
            std::vector<CRect> clip = {}, CPoint origin = CPoint());
  ~SurfaceDc();
  SurfaceDc(const SurfaceDc&) = delete;
  SurfaceDc& operator=(const SurfaceDc&) = delete;

  HDC Get() const { return m_dc; }
  plat::Surface& Pixels() { return *m_surface; }
  const std::shared_ptr<plat::Surface>& Shared() const { return m_surface; }

 private:
  std::shared_ptr<plat::Surface> m_surface;
  HDC m_dc;
};

void Fill(plat::Surface& surface, COLORREF colour);

using Legend = std::map<char, COLORREF>;

// Empty when the pixels from `topLeft` on match the picture; otherwise both pictures, for the
// failure message. A character missing from the legend matches any pixel.
std::string Mismatch(const plat::Surface& surface, CPoint topLeft,
                     const std::vector<std::string>& picture, const Legend& legend);

// The pixels of `area` in the legend's characters ('?' for colours it lacks).
std::string Picture(const plat::Surface& surface, const CRect& area, const Legend& legend);

// Writes the surface, enlarged `scale` times, as <JOV_GDI_SNAPSHOT_DIR>/<name>.png.
void Snapshot(const plat::Surface& surface, const std::string& name, int scale = 1);

}  // namespace gditest
