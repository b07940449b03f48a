/*
 * Stores a picture as one block of rows without padding and gives checked access to single pixels.
 * None of these functions takes the mutex, so a caller sharing the surface must already hold it.
 */
#include "platform/gdi/Surface.h"

#include <algorithm>
#include <cstring>

namespace plat {

std::shared_ptr<Surface> Surface::Create(int width, int height) {
  return std::shared_ptr<Surface>(new Surface(width, height));
}

// The buffer's size uses the clamped members, which works because m_width and m_height are
// declared before m_pixels.
Surface::Surface(int width, int height)
    : m_width(std::max(width, 1)),
      m_height(std::max(height, 1)),
      m_pixels(static_cast<size_t>(m_width) * m_height * 4, 0) {}

COLORREF Surface::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0xFFFFFFFFu;
  // With a width of 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
  return RGB(p[2], p[1], p[0]);
}

void Surface::SetPixelAt(int x, int y, COLORREF color) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
  p[0] = GetBValue(color);
  p[1] = GetGValue(color);
  p[2] = GetRValue(color);
  p[3] = 0;
}

void Surface::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == m_width && height == m_height) return;
  // Rows move when the width changes, so they are copied one by one into a new buffer while
  // m_width still describes the old one. Pointers taken from Data() earlier are invalid
  // afterwards.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
  int rows = std::min(height, m_height);
  size_t rowBytes = static_cast<size_t>(std::min(width, m_width)) * 4;
  for (int y = 0; y < rows; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * width * 4,
                m_pixels.data() + static_cast<size_t>(y) * m_width * 4, rowBytes);
  m_pixels = std::move(pixels);
  m_width = width;
  m_height = height;
}

}  // namespace plat
