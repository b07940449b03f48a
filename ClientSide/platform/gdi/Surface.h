#pragma once
// A 32-bit BGRx pixel buffer: the backing store of a top-level window, a memory bitmap, a
// presenter's screen. Row 0 is at the top; each pixel is the bytes B, G, R, unused. Drawing on a
// surface from several threads is serialised by its mutex, which every DC holds while it is out.
// Surfaces are shared (std::shared_ptr): a DC keeps its surface alive while it exists.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Types.h"

namespace plat {

class Surface {
 public:
  // Black pixels; sizes below 1 are taken as 1 so a surface always has a pixel.
  static std::shared_ptr<Surface> Create(int width, int height);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Stride() const { return m_width * 4; }
  uint8_t* Data() { return m_pixels.data(); }
  const uint8_t* Data() const { return m_pixels.data(); }

  // The pixel as a COLORREF (0x00BBGGRR); points outside give 0xFFFFFFFF (CLR_INVALID).
  COLORREF PixelAt(int x, int y) const;
  void SetPixelAt(int x, int y, COLORREF color);

  // Keeps the overlapping top-left pixels; new pixels are black. The caller holds Mutex().
  void Resize(int width, int height);

  std::recursive_mutex& Mutex() { return m_mutex; }

 private:
  Surface(int width, int height);

  int m_width;                    // guarded by m_mutex once shared
  int m_height;                   // guarded by m_mutex once shared
  std::vector<uint8_t> m_pixels;  // guarded by m_mutex once shared
  std::recursive_mutex m_mutex;
};

}  // namespace plat
