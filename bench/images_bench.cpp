// The image code against the tools built on the same libraries, measured in the same run:
// WriteDibAsJpeg of a 1280 x 720 frame at quality 100 against cjpeg on the same pixels, and
// ScaleBitmap down (1280 x 720 to 320 x 180) and up (320 x 240 to 1280 x 960) against ffmpeg's
// swscale (area and bilinear) on the same pixels. Items are destination pixels, so the rates
// read as pixels per second. The tools' figures include their process start, which a run of
// many frames (ffmpeg) or one large picture (cjpeg) keeps small.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "images/DibUtilities.h"
#include "images/JpegFile.h"
#include "platform/gdi/WinGdi.h"
#include "platform/os/Process.h"

namespace {

constexpr int kToolFrames = 100;

// A packed 24-bit DIB of a busy picture, so the coder has detail to work on.
std::vector<BYTE> BusyDib(int width, int height) {
  BITMAPINFOHEADER header = MakeBitmapInfo24(width, height);
  std::vector<BYTE> dib(sizeof header + header.biSizeImage);
  std::memcpy(dib.data(), &header, sizeof header);
  const size_t stride = header.biSizeImage / height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 3; ++x)
      dib[sizeof header + y * stride + x] = static_cast<BYTE>((x * 7 + y * 13) ^ (x * y >> 6));
  return dib;
}

// The DIB's pixels as a binary PPM (RGB, top-down) or as raw BGR frames (top-down) for the tools.
std::string WriteToolInput(const std::vector<BYTE>& dib, int width, int height, bool ppm) {
  const std::string path = ppm ? "bench_frame.ppm" : "bench_frame.raw";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "";
  if (ppm) std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  std::vector<BYTE> row(static_cast<size_t>(width) * 3);
  for (int y = height - 1; y >= 0; --y) {
    const BYTE* in = dib.data() + sizeof(BITMAPINFOHEADER) + y * stride;
    for (int x = 0; x < width; ++x) {
      row[x * 3] = in[x * 3 + (ppm ? 2 : 0)];
      row[x * 3 + 1] = in[x * 3 + 1];
      row[x * 3 + 2] = in[x * 3 + (ppm ? 0 : 2)];
    }
    std::fwrite(row.data(), 1, row.size(), file);
  }
  std::fclose(file);
  return path;
}

bool RunTool(const std::vector<std::string>& argv) {
  std::unique_ptr<plat::Process> tool = plat::Process::Start(argv);
  return tool && tool->Wait(INFINITE) && tool->ExitCode() == 0u;
}

void BM_WriteDibAsJpeg1280x720(benchmark::State& state) {
  std::vector<BYTE> dib = BusyDib(1280, 720);
  CString error;
  for (auto _ : state)
    if (!WriteDibAsJpeg(dib.data(), dib.size(), 100, "bench_ours.jpg", &error))
      state.SkipWithError("WriteDibAsJpeg failed");
  state.SetItemsProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK(BM_WriteDibAsJpeg1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cjpeg1280x720(benchmark::State& state) {
  std::vector<BYTE> dib = BusyDib(1280, 720);
  const std::string input = WriteToolInput(dib, 1280, 720, true);
  for (auto _ : state)
    if (!RunTool({"cjpeg", "-quality", "100", "-baseline", "-outfile", "bench_cjpeg.jpg", input}))
      state.SkipWithError("cjpeg is missing or failed (libjpeg-turbo-progs)");
  state.SetItemsProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK(BM_Cjpeg1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

void ScaleOurs(benchmark::State& state, int w, int h, int W, int H) {
  std::vector<BYTE> dib = BusyDib(w, h);
  HBITMAP source = DibToBitmap(dib.data(), dib.size());
  if (!source) state.SkipWithError("DibToBitmap failed");
  for (auto _ : state) {
    HBITMAP scaled = ScaleBitmap(source, static_cast<WORD>(W), static_cast<WORD>(H));
    if (!scaled) state.SkipWithError("ScaleBitmap failed");
    DeleteObject(scaled);
  }
  DeleteObject(source);
  state.SetItemsProcessed(state.iterations() * W * H);
}

void ScaleSwscale(benchmark::State& state, int w, int h, int W, int H, const char* flags) {
  std::vector<BYTE> dib = BusyDib(w, h);
  const std::string input = WriteToolInput(dib, w, h, false);
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  const std::string filter =
      "scale=" + std::to_string(W) + ":" + std::to_string(H) + ":flags=" + flags;
  for (auto _ : state)
    if (!RunTool({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-stream_loop",
                  std::to_string(kToolFrames - 1), "-f", "rawvideo", "-pix_fmt", "bgr24", "-s",
                  size, "-i", input, "-vf", filter, "-pix_fmt", "bgr24", "-f", "null", "-"}))
      state.SkipWithError("ffmpeg is missing or failed");
  state.SetItemsProcessed(state.iterations() * kToolFrames * W * H);
}

void BM_ScaleBitmapDown(benchmark::State& state) { ScaleOurs(state, 1280, 720, 320, 180); }
void BM_SwscaleAreaDown(benchmark::State& state) {
  ScaleSwscale(state, 1280, 720, 320, 180, "area");
}
void BM_ScaleBitmapUp(benchmark::State& state) { ScaleOurs(state, 320, 240, 1280, 960); }
void BM_SwscaleBilinearUp(benchmark::State& state) {
  ScaleSwscale(state, 320, 240, 1280, 960, "bilinear");
}
BENCHMARK(BM_ScaleBitmapDown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SwscaleAreaDown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScaleBitmapUp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SwscaleBilinearUp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
