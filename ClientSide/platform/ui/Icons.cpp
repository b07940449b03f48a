/*
 * Creates icons on demand, keeps them in one shared table and draws them through a DC. LoadIconA
 * looks up the pair of instance and id, and on a miss either draws a system icon in memory or
 * decodes the module's resource. The handle it gives is the address of the stored IconImage, which
 * FindIcon turns back into an image by searching the table. DrawIconAt relies on that lookup and
 * then paints the image row by row.
 */
#include "platform/ui/Icons.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/core/Immortal.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/Resources.h"

namespace plat {
namespace {

constexpr int kSystemIconSize = 32;

struct IconTable {
  std::mutex mutex;
  // --- Guarded by mutex. Icons are never freed, so handles stay valid for the process.
  std::map<std::pair<HINSTANCE, UINT>, std::unique_ptr<IconImage>> icons;
};

IconTable& Table() {
  static Immortal<IconTable> table;
  return table.value;
}

void Put(IconImage& image, int x, int y, COLORREF color) {
  // Pixels outside the image are dropped, so the shapes below may overrun its edges. Whatever is
  // written becomes fully opaque.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  uint8_t* pixel = &image.bgra[(static_cast<size_t>(y) * image.width + x) * 4];
  pixel[0] = GetBValue(color);
  pixel[1] = GetGValue(color);
  pixel[2] = GetRValue(color);
  pixel[3] = 255;
}

void Block(IconImage& image, int left, int top, int width, int height, COLORREF color) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) Put(image, x, y, color);
}

// The warning sign: a yellow triangle with a black outline and a black exclamation mark.
void DrawWarning(IconImage& image) {
  const double apexX = 15.5;
  for (int y = 1; y < 31; ++y) {
    // Half the triangle's width grows from 0.5 at row 1 to 15.5 at row 30. Measured from pixel
    // centres, that is column 15 alone at the top and columns 0 to 30 at the bottom.
    double half = (y - 1) * 15.0 / 29.0 + 0.5;
    for (int x = 0; x < 32; ++x) {
      double distance = std::fabs(x + 0.5 - apexX);
      if (distance > half) continue;
      // The outline is the outer 1.5 pixels of each side plus the two bottom rows, 29 and 30.
      bool outline = distance > half - 1.5 || y >= 29;
      Put(image, x, y, outline ? RGB(0, 0, 0) : RGB(255, 255, 0));
    }
  }
  Block(image, 14, 9, 4, 12, RGB(0, 0, 0));
  Block(image, 14, 23, 4, 4, RGB(0, 0, 0));
}

// A round sign: a filled disc with a dark ring, and the mark drawn on it by `mark`.
template <typename Mark>
void DrawDisc(IconImage& image, COLORREF fill, Mark mark) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Distances run from the pixel's centre to the image's centre at (16, 16). In row 16, column
      // 0 lies about 15.5 away and stays transparent, column 1 at about 14.5 is ring, and column 2
      // at about 13.5 is fill.
      double dx = x + 0.5 - 16.0, dy = y + 0.5 - 16.0;
      double radius = std::sqrt(dx * dx + dy * dy);
      if (radius <= 15.0) Put(image, x, y, radius > 13.8 ? RGB(0, 0, 0) : fill);
    }
  mark(image);
}

std::unique_ptr<IconImage> SystemIcon(UINT id) {
  auto image = std::make_unique<IconImage>();
  image->width = image->height = kSystemIconSize;
  // All zero means transparent, so what the shapes leave untouched does not show when the icon is
  // drawn.
  image->bgra.assign(kSystemIconSize * kSystemIconSize * 4, 0);
  switch (id) {
    case 32515: DrawWarning(*image); break;
    case 32513:
      DrawDisc(*image, RGB(255, 0, 0), [](IconImage& icon) {
        // Two mirrored diagonals, each three pixels wide, form a cross: row 9 gets columns 8 to 10
        // and 21 to 23.
        for (int i = 9; i < 23; ++i)
          for (int w = -1; w <= 1; ++w) {
            Put(icon, i + w, i, RGB(255, 255, 255));
            Put(icon, 31 - i + w, i, RGB(255, 255, 255));
          }
      });
      break;
    case 32514:
      // A question mark: the hook of three bars, the stem and the dot.
      DrawDisc(*image, RGB(255, 255, 255), [](IconImage& icon) {
        Block(icon, 12, 6, 8, 3, RGB(0, 0, 255));
        Block(icon, 10, 8, 3, 4, RGB(0, 0, 255));
        Block(icon, 19, 8, 3, 6, RGB(0, 0, 255));
        Block(icon, 16, 13, 4, 3, RGB(0, 0, 255));
        Block(icon, 14, 15, 4, 5, RGB(0, 0, 255));
        Block(icon, 14, 22, 4, 4, RGB(0, 0, 255));
      });
      break;
    case 32516:
      DrawDisc(*image, RGB(255, 255, 255), [](IconImage& icon) {
        Block(icon, 14, 7, 4, 4, RGB(0, 0, 255));
        Block(icon, 14, 13, 4, 12, RGB(0, 0, 255));
      });
      break;
    // IDI_APPLICATION (32512) also ends here, so it has no system icon.
    default: return nullptr;
  }
  return image;
}

std::unique_ptr<IconImage> ModuleIcon(HINSTANCE instance, UINT id) {
  const IconResource* resource = FindIconResource(instance, id);
  if (!resource) return nullptr;
  auto image = std::make_unique<IconImage>();
  // Decoding fills the pixels directly; if it fails, the half-made image is discarded and the
  // caller gets null.
  if (!DecodeImageArt(resource->art, image->bgra)) return nullptr;
  image->width = resource->art.width;
  image->height = resource->art.height;
  return image;
}

}  // namespace

const IconImage* FindIcon(HICON icon) {
  if (!icon) return nullptr;
  IconTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  // The handle is only compared with the addresses in the table and never dereferenced, so a stale
  // or made-up value simply finds nothing. The result outlives the lock because entries are not
  // removed and each image has its own heap allocation.
  for (const auto& entry : table.icons)
    if (reinterpret_cast<HICON>(entry.second.get()) == icon) return entry.second.get();
  return nullptr;
}

BOOL DrawIconAt(CDC& dc, int x, int y, HICON icon) {
  const IconImage* image = FindIcon(icon);
  if (!image) return FALSE;
  for (int row = 0; row < image->height; ++row) {
    // Runs of equal opaque pixels go as one fill, which keeps drawing an icon cheap.
    int column = 0;
    while (column < image->width) {
      const uint8_t* pixel = &image->bgra[(static_cast<size_t>(row) * image->width + column) * 4];
      if (pixel[3] < 128) {
        ++column;
        continue;
      }
      COLORREF color = RGB(pixel[2], pixel[1], pixel[0]);
      int end = column + 1;
      while (end < image->width) {
        const uint8_t* next = &image->bgra[(static_cast<size_t>(row) * image->width + end) * 4];
        // A run ends at a transparent pixel or a change of colour. Row 12 of the warning sign
        // takes five fills, 2, 3, 4, 2 and 2 pixels wide, instead of 13 single ones.
        if (next[3] < 128 || RGB(next[2], next[1], next[0]) != color) break;
        ++end;
      }
      dc.FillSolidRect(x + column, y + row, end - column, 1, color);
      column = end;
    }
  }
  return TRUE;
}

}  // namespace plat

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
  plat::IconTable& table = plat::Table();
  // Held from lookup to insertion, so two threads asking for the same new icon get the same
  // handle. The mutex is not recursive: nothing called while building an icon may call FindIcon or
  // LoadIconA.
  std::lock_guard<std::mutex> lock(table.mutex);
  auto key = std::make_pair(instance, id);
  auto found = table.icons.find(key);
  if (found != table.icons.end()) return reinterpret_cast<HICON>(found->second.get());
  auto image = instance ? plat::ModuleIcon(instance, id) : plat::SystemIcon(id);
  // A failure is not stored, so the next request for the same icon tries again.
  if (!image) return nullptr;
  // Taken before the move, which leaves `image` null but does not change the address of the
  // IconImage.
  HICON handle = reinterpret_cast<HICON>(image.get());
  table.icons.emplace(key, std::move(image));
  return handle;
}
