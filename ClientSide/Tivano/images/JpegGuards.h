#pragma once
// What stands between the JPEG library and the process: an error manager that brings every
// library failure (and every warning about data that damages the picture) back to the caller's
// recovery point instead of ending the process, a progress monitor that stops a file with too
// many scans, and the pixel cap of a declared size. One guard per coder object, on the caller's thread.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// A progressive file can hold any number of scans, each a pass over the whole picture.
constexpr int kMaxJpegScans = 500;
// The largest picture decoded, and the most pixels one byte of the file may stand for: even a
// picture of one flat colour needs a few bits per 8 x 8 block.
constexpr unsigned long long kMaxJpegPixels = 64ull * 1024 * 1024;
constexpr unsigned long long kMaxJpegPixelsPerFileByte = 1024;

struct JpegGuard {
  jpeg_error_mgr errors;        // first, so the library's err pointer is the guard's
  jpeg_progress_mgr progress;
  jmp_buf recovery;             // set by the caller before any library call that may fail
};

// The error manager for the coder's err field, set before the coder is created; the caller
// calls setjmp(guard.recovery) before the first library call, and a failure longjmps there.
jpeg_error_mgr* InstallJpegGuard(JpegGuard& guard);

// Creating a decompressor clears its progress field, so the scan limit comes after it.
void LimitJpegScans(j_decompress_ptr decoder, JpegGuard& guard);

// FALSE when the declared size is beyond the caps for a file of `fileBytes` bytes.
bool JpegSizeIsPlausible(JDIMENSION width, JDIMENSION height, long long fileBytes);

// Deletes with fclose, for files handed to the library.
struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
