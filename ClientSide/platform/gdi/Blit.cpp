/*
 * Copies pixels between two canvases without stretching. It first collects the visible pieces in
 * target surface pixels, then takes a snapshot if both canvases share a surface, and last writes
 * each piece, converting pixels only when just one side is monochrome. Writing goes straight to
 * the surface memory, so the clipping done while collecting pieces is what keeps it in bounds. On
 * the source side only the surface's edges limit the copy, not the source canvas's clip.
 */
#include "platform/gdi/Blit.h"

#include <cstring>
#include <vector>

namespace plat {
namespace {

// Masks off the top byte, which carries no colour, so that its value cannot affect a comparison.
constexpr uint32_t kColourBits = 0x00FFFFFF;

struct Piece {
  CRect target;  // surface pixels of the target
  CPoint source;  // surface pixel of the source for the piece's top-left
};

}  // namespace

void CopyArea(Canvas& target, const CRect& area, const Canvas& source, CPoint from,
              const BlitColours& colours) {
  Surface& to = target.GetSurface();
  const Surface& in = source.GetSurface();
  const CPoint toOrigin = target.Origin();
  const CPoint inOrigin = source.Origin();
  // From target surface pixels to source surface pixels.
  const int shiftX = from.x + inOrigin.x - area.left - toOrigin.x;
  // For example, from.y 5, source origin 0, area.top 20 and target origin 100 give -115, so target
  // surface row 120 reads source row 5.
  const int shiftY = from.y + inOrigin.y - area.top - toOrigin.y;
  CRect sourceBounds(0, 0, in.Width(), in.Height());
  sourceBounds.OffsetRect(-shiftX, -shiftY);  // the source surface seen from the target

  std::vector<Piece> pieces;
  CRect covered;
  for (CRect visible : target.Clip()) {
    visible.OffsetRect(toOrigin.x, toOrigin.y);
    CRect wanted(area);
    wanted.OffsetRect(toOrigin.x, toOrigin.y);
    CRect copied;
    if (!copied.IntersectRect(visible, wanted) || !copied.IntersectRect(copied, sourceBounds))
      continue;
    pieces.push_back({copied, CPoint(copied.left + shiftX, copied.top + shiftY)});
    // covered grows into the box around all pieces, which sizes the snapshot. UnionRect ignores an
    // empty rectangle, so the first piece sets it.
    covered.UnionRect(covered, copied);
  }
  if (pieces.empty()) return;

  // A copy within one surface reads from a snapshot, so no piece overwrites what another reads.
  const uint8_t* pixels = in.Data();
  int stride = in.Stride();
  int snapshotLeft = 0, snapshotTop = 0;
  std::vector<uint8_t> snapshot;
  if (&to == &in) {
    snapshotLeft = covered.left + shiftX;
    snapshotTop = covered.top + shiftY;
    // Snapshot rows are packed, so stride changes along with the pixel pointer. The copy loop
    // subtracts snapshotLeft and snapshotTop from each piece's source point; they stay 0 when it
    // reads the surface directly.
    stride = covered.Width() * 4;
    snapshot.resize(static_cast<size_t>(stride) * covered.Height());
    for (int y = 0; y < covered.Height(); ++y)
      std::memcpy(snapshot.data() + static_cast<size_t>(y) * stride,
                  in.Data() + static_cast<size_t>(snapshotTop + y) * in.Stride() + snapshotLeft * 4,
                  stride);
    pixels = snapshot.data();
  }

  const bool toMono = target.Monochrome(), inMono = source.Monochrome();
  // Passing false keeps these three as full colours; PixelOf would otherwise reduce them to black
  // or white.
  const uint32_t background = PixelOf(colours.sourceBackground, false);
  const uint32_t black = PixelOf(colours.targetText, false);
  const uint32_t white = PixelOf(colours.targetBackground, false);
  for (const Piece& piece : pieces) {
    const size_t bytes = static_cast<size_t>(piece.target.Width()) * 4;
    for (int y = 0; y < piece.target.Height(); ++y) {
      const uint8_t* src = pixels + static_cast<size_t>(piece.source.y - snapshotTop + y) * stride +
                           static_cast<size_t>(piece.source.x - snapshotLeft) * 4;
      uint8_t* dst = to.Data() + static_cast<size_t>(piece.target.top + y) * to.Stride() +
                     static_cast<size_t>(piece.target.left) * 4;
      if (toMono == inMono) {
        std::memcpy(dst, src, bytes);
        continue;
      }
      for (size_t x = 0; x < bytes; x += 4) {
        uint32_t pixel;
        std::memcpy(&pixel, src + x, 4);
        if (toMono)
          pixel = (pixel & kColourBits) == background ? 0x00FFFFFFu : 0u;
        else
          pixel = (pixel & kColourBits) == 0 ? black : white;
        std::memcpy(dst + x, &pixel, 4);
      }
    }
  }
}

}  // namespace plat
