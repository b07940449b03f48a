#include "images/JpegGuards.h"

#include <jerror.h>

namespace {

JpegGuard& GuardOf(j_common_ptr coder) { return *reinterpret_cast<JpegGuard*>(coder->err); }

// The library's message is formatted, as its own handler would, and dropped: the caller answers
// with a result and the user is not told about a broken picture.
[[noreturn]] void RecoverFromError(j_common_ptr coder) {
  char message[JMSG_LENGTH_MAX];
  (*coder->err->format_message)(coder, message);
  std::longjmp(GuardOf(coder).recovery, 1);
}

// Warnings the library gives about a file whose pixels come out whole: bytes it skipped between
// two segments, a JFIF or Adobe marker of a revision it does not know, an ICC marker it does not
// read here. Every other warning (bad entropy-coded data, a segment or the file ending early,
// inconsistent scans) means the library would go on and hand out a damaged, half-grey picture.
bool LeavesThePictureWhole(int code) {
  switch (code) {
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
      return true;
    default:
      return false;
  }
}

// Level -1 is a warning; a file it damages is refused, as an error is. Trace messages and
// harmless warnings are dropped.
void RecoverFromWarning(j_common_ptr coder, int level) {
  if (level < 0 && !LeavesThePictureWhole(coder->err->msg_code)) RecoverFromError(coder);
}

void LimitScans(j_common_ptr coder) {
  if (coder->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(coder)->input_scan_number > kMaxJpegScans)
    std::longjmp(GuardOf(coder).recovery, 1);
}

}  // namespace

jpeg_error_mgr* InstallJpegGuard(JpegGuard& guard) {
  jpeg_error_mgr* errors = jpeg_std_error(&guard.errors);
  errors->error_exit = &RecoverFromError;
  errors->emit_message = &RecoverFromWarning;
  return errors;
}

void LimitJpegScans(j_decompress_ptr decoder, JpegGuard& guard) {
  guard.progress = {};
  guard.progress.progress_monitor = &LimitScans;
  decoder->progress = &guard.progress;
}

bool JpegSizeIsPlausible(JDIMENSION width, JDIMENSION height, long long fileBytes) {
  unsigned long long pixels = static_cast<unsigned long long>(width) * height;
  if (pixels == 0 || pixels > kMaxJpegPixels || fileBytes <= 0) return false;
  return pixels / static_cast<unsigned long long>(fileBytes) <= kMaxJpegPixelsPerFileByte;
}
