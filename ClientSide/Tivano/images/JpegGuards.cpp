#include "images/JpegGuards.h"

namespace {

JpegGuard& GuardOf(j_common_ptr coder) { return *reinterpret_cast<JpegGuard*>(coder->err); }

// The library's message is formatted, as its own handler would, and dropped: the caller answers
// with a result and the user is not told about a broken picture.
[[noreturn]] void RecoverFromError(j_common_ptr coder) {
  char message[JMSG_LENGTH_MAX];
  (*coder->err->format_message)(coder, message);
  std::longjmp(GuardOf(coder).recovery, 1);
}

// Level -1 is a warning about corrupt or truncated data, after which the library would go on and
// hand out a half-grey picture; such a file is refused instead. Trace messages are dropped.
void RecoverFromWarning(j_common_ptr coder, int level) {
  if (level < 0) RecoverFromError(coder);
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
