#include "images/JpegFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "images/ImageMessage.h"
#include "images/JpegGuards.h"
#include "images/PackedDib.h"
#include "images/RgbRows.h"
#include "platform/os/Paths.h"

namespace {

using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Two groups of 4:2:0 sampled rows, the tallest the encoder works on.
constexpr JDIMENSION kRowsPerBatch = 32;

// An empty resolved path gives an empty pointer, just as a failed fopen does. `resolved` receives
// the path really used, so that the writer can later remove that very file.
FilePtr OpenResolved(LPCSTR path, const char* mode, std::string* resolved = nullptr) {
  std::string linuxPath = plat::ResolvePath(path ? path : "");
  if (resolved) *resolved = linuxPath;
  return FilePtr(linuxPath.empty() ? nullptr : std::fopen(linuxPath.c_str(), mode));
}

// Everything the decoding touches lives here, outside the frame that calls setjmp, so that what
// it holds is well defined after the library jumps back.
struct Decoding {
  JpegGuard guard;
  // Zeroed, so that jpeg_destroy_decompress finds a null memory manager and does nothing if
  // creation itself fails.
  jpeg_decompress_struct decoder{};
  FILE* file = nullptr;
  long long fileBytes = 0;
  // Owned here rather than in RunDecoder, so a longjmp past that frame cannot leak the buffer.
  std::unique_ptr<BYTE[]> pixels;
  UINT width = 0;
  UINT height = 0;
};

enum class DecodeOutcome { Decoded, Refused, OutOfMemory };

DecodeOutcome RunDecoder(Decoding& d) {
  if (setjmp(d.guard.recovery)) return DecodeOutcome::Refused;
  jpeg_create_decompress(&d.decoder);
  LimitJpegScans(&d.decoder, d.guard);
  jpeg_stdio_src(&d.decoder, d.file);
  jpeg_read_header(&d.decoder, TRUE);
  // Checked between header and start, before memory is committed to the declared size. A 1000-byte
  // file may declare 1000 x 1000 pixels (1000 per byte, cap 1024) but not 2000 x 1000.
  if (!JpegSizeIsPlausible(d.decoder.image_width, d.decoder.image_height, d.fileBytes))
    return DecodeOutcome::Refused;
  jpeg_start_decompress(&d.decoder);
  // Four-component (CMYK) pictures have no RGB form here: refused rather than shown black.
  const int components = d.decoder.output_components;
  if (components != 1 && components != 3) return DecodeOutcome::Refused;

  const size_t rowBytes = static_cast<size_t>(d.decoder.output_width) * 3;
  d.pixels.reset(new (std::nothrow) BYTE[rowBytes * d.decoder.output_height]);
  if (!d.pixels) return DecodeOutcome::OutOfMemory;
  JSAMPARRAY row = (*d.decoder.mem->alloc_sarray)(
      reinterpret_cast<j_common_ptr>(&d.decoder), JPOOL_IMAGE,
      d.decoder.output_width * static_cast<JDIMENSION>(components), 1);
  while (d.decoder.output_scanline < d.decoder.output_height) {
    if (jpeg_read_scanlines(&d.decoder, row, 1) != 1) return DecodeOutcome::Refused;
    // output_scanline has already advanced past the row just read, hence the - 1: after the first
    // read it is 1 and the row goes to offset 0.
    BYTE* out = d.pixels.get() + (d.decoder.output_scanline - 1) * rowBytes;
    if (components == 3) {
      std::memcpy(out, row[0], rowBytes);
    } else {
      for (JDIMENSION x = 0; x < d.decoder.output_width; ++x, out += 3)
        out[0] = out[1] = out[2] = row[0][x];
    }
  }
  d.width = d.decoder.output_width;
  d.height = d.decoder.output_height;
  // A failure or data warning raised here still jumps back and refuses the picture, although its
  // rows are all stored.
  jpeg_finish_decompress(&d.decoder);
  return DecodeOutcome::Decoded;
}

struct Encoding {
  JpegGuard guard;
  jpeg_compress_struct encoder{};
  FILE* file = nullptr;
  const BYTE* dib = nullptr;
  size_t dibBytes = 0;
  const BITMAPINFOHEADER* header = nullptr;
  int quality = 0;
  CString* error = nullptr;
};

// 24- and 32-bit rows hold blue, green, red (and a fourth byte) in the layouts the library reads
// itself: they go in where they lie, and its own colour conversion, which it runs on RGB rows as
// well, reads them, so the coded bytes are those of the same pixels given as RGB.
bool TakesRowsWhereTheyLie(const std::optional<PackedDibLayout>& dib) {
  return dib && (dib->bitCount == 24 || dib->bitCount == 32);
}

// Gives the library the rows first to first + count - 1 (top-down): the DIB's own, or RGB
// conversions of them in `rows`.
bool FillRows(const Encoding& e, const std::optional<PackedDibLayout>& dib, JDIMENSION first,
              JDIMENSION count, JSAMPARRAY rows) {
  if (!TakesRowsWhereTheyLie(dib))
    return DibToRgbRowRange(e.dib, e.dibBytes, first, count, rows, e.error);
  for (JDIMENSION i = 0; i < count; ++i)
    rows[i] = const_cast<BYTE*>(dib->pixels) +
              static_cast<size_t>(dib->height - 1 - static_cast<int>(first + i)) * dib->stride;
  return true;
}

bool RunEncoder(Encoding& e) {
  // Set before the recovery point and never changed after it, so it holds after a jump back.
  const std::optional<PackedDibLayout> dib =
      ReadPackedDib(e.dib, e.dibBytes, DibHeaderRule::AsHeaderSays);
  if (setjmp(e.guard.recovery)) return false;
  jpeg_create_compress(&e.encoder);
  jpeg_stdio_dest(&e.encoder, e.file);
  e.encoder.image_width = static_cast<JDIMENSION>(e.header->biWidth);
  e.encoder.image_height = static_cast<JDIMENSION>(e.header->biHeight);
  const bool whereTheyLie = TakesRowsWhereTheyLie(dib);
  e.encoder.input_components = whereTheyLie ? dib->bitCount / 8 : 3;
  e.encoder.in_color_space =
      !whereTheyLie ? JCS_RGB : dib->bitCount == 24 ? JCS_EXT_BGR : JCS_EXT_BGRX;
  jpeg_set_defaults(&e.encoder);
  jpeg_set_quality(&e.encoder, e.quality, TRUE);
  jpeg_start_compress(&e.encoder, TRUE);
  // A few rows at a time: the library takes its rows in groups of this height anyway, and the
  // file's bytes do not depend on how they are handed over. Converted rows go through one small
  // buffer of the image pool, which stays in the cache and goes with the compressor.
  const JDIMENSION height = e.encoder.image_height;
  const JDIMENSION batch = std::min<JDIMENSION>(kRowsPerBatch, height);
  JSAMPARRAY rows =
      whereTheyLie ? static_cast<JSAMPARRAY>((*e.encoder.mem->alloc_small)(
                         reinterpret_cast<j_common_ptr>(&e.encoder), JPOOL_IMAGE,
                         batch * sizeof(JSAMPROW)))
                   : (*e.encoder.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&e.encoder),
                                                    JPOOL_IMAGE, e.encoder.image_width * 3, batch);
  for (JDIMENSION first = 0; first < height; first += batch) {
    const JDIMENSION count = std::min(batch, height - first);
    if (!FillRows(e, dib, first, count, rows)) break;
    jpeg_write_scanlines(&e.encoder, rows, count);
  }
  jpeg_finish_compress(&e.encoder);
  return true;
}

}  // namespace

BYTE* ReadJpegFile(LPCSTR pszPath, UINT* pWidth, UINT* pHeight) {
  if (pWidth) *pWidth = 0;
  if (pHeight) *pHeight = 0;
  FilePtr file = OpenResolved(pszPath, "rb");
  if (!file) {
    CString text;
    text.Format("JPEG :\nCan't open %s\n", pszPath ? pszPath : "");
    ShowImageMessage(text, ImageMessageIcon::None);
    return nullptr;
  }
  struct stat status {};
  if (fstat(fileno(file.get()), &status) != 0) return nullptr;

  Decoding d;
  d.decoder.err = InstallJpegGuard(d.guard);
  d.file = file.get();
  d.fileBytes = status.st_size;
  DecodeOutcome outcome = RunDecoder(d);
  jpeg_destroy_decompress(&d.decoder);
  // Closed before a message can appear, so the file is not held open while the modal box waits.
  file.reset();
  if (outcome == DecodeOutcome::OutOfMemory)
    ShowImageMessage("JpegFile :\nOut of memory", ImageMessageIcon::Error);
  if (outcome != DecodeOutcome::Decoded) return nullptr;
  if (pWidth) *pWidth = d.width;
  if (pHeight) *pHeight = d.height;
  return d.pixels.release();
}

BOOL WriteDibAsJpeg(const BYTE* pDib, size_t nDibBytes, int nQuality, LPCSTR pszPath,
                    CString* pError) {
  if (nQuality < 0 || nQuality > 100 || !pDib || !pError || !pszPath || !*pszPath) {
    if (pError) *pError = "Invalid input data";
    return FALSE;
  }
  // Must start empty: the final test takes any text left here by DibToRgbRows as a failure.
  pError->Empty();
  // The DIB is checked before the target is touched, so a bad frame leaves the file alone.
  DibProblem problem = DibProblem::None;
  if (!ReadPackedDib(pDib, nDibBytes, DibHeaderRule::AsHeaderSays, &problem)) {
    *pError = problem == DibProblem::BadBitCount ? "Invalid bitmap bit count" : "Invalid input data";
    return FALSE;
  }

  std::string resolved;
  FilePtr file = OpenResolved(pszPath, "wb", &resolved);
  if (!file) {
    *pError = CString("Cannot open ") + pszPath;
    return FALSE;
  }
  Encoding e;
  e.encoder.err = InstallJpegGuard(e.guard);
  e.file = file.get();
  e.dib = pDib;
  e.dibBytes = nDibBytes;
  e.header = reinterpret_cast<const BITMAPINFOHEADER*>(pDib);
  e.quality = nQuality;
  e.error = pError;
  bool finished = RunEncoder(e);
  // Only a file of its own is taken away again, never a device or a pipe that was named.
  struct stat status {};
  // Asked while the descriptor is still open; after the fclose below there is nothing left to
  // query.
  bool regular = fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode);
  // Closing flushes the last buffered bytes, so a full disk may show only here and must count as
  // failure. release() keeps the owner from closing the file a second time.
  bool closed = std::fclose(file.release()) == 0;
  jpeg_destroy_compress(&e.encoder);
  if (finished && closed && pError->IsEmpty()) return TRUE;
  if (regular) std::remove(resolved.c_str());
  return FALSE;
}
