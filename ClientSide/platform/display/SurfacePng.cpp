#include "platform/display/SurfacePng.h"

#include <cairo.h>

#include <memory>

#include "platform/os/FileReplacement.h"
#include "platform/os/Paths.h"

namespace plat {
namespace {

struct CairoSurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

}  // namespace

BOOL WriteSurfacePng(const Surface& surface, const std::string& path) {
  std::string resolved = ResolvePath(path);
  if (resolved.empty()) return FALSE;
  // Cairo's RGB24 is a 32-bit word per pixel with the top byte unused, which on a little-endian
  // machine is exactly the surface's B, G, R, unused bytes: no conversion is needed.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "surfaces are BGRx bytes");
  if (cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, surface.Width()) != surface.Stride())
    return FALSE;
  // Cairo only reads the pixels to write them, so handing it the const buffer is safe.
  std::unique_ptr<cairo_surface_t, CairoSurfaceRelease> image(cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(surface.Data()), CAIRO_FORMAT_RGB24, surface.Width(),
      surface.Height(), surface.Stride()));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return FALSE;
  // Written beside the target and renamed over it: a reader never sees half a picture, and a
  // FIFO, device or link to one at the path is refused instead of blocking or written through.
  FileReplacement replacement(resolved);
  if (!replacement.Problem().empty()) return FALSE;
  if (cairo_surface_write_to_png(image.get(), replacement.PartialPath().c_str()) != CAIRO_STATUS_SUCCESS)
    return FALSE;
  return replacement.Commit();
}

}  // namespace plat
