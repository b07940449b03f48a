// The image code against the tools built on the same libraries, ours and the anchor alternated
// in one run, every anchor net of its process start, ratios printed (ours / anchor, below 1 is
// faster):
// - SaveFrameAsJpeg of a 1280 x 720 renderer frame at its own size, quality 100, against libjpeg
//   called in this process with cjpeg's settings and against `cjpeg -quality 100 -baseline` less
//   a 16 x 16 cjpeg run (its start); the files must be byte for byte cjpeg's.
// - ScaleBitmap down (1280 x 720 to 320 x 180) and up (320 x 240 to 1280 x 960) against ffmpeg's
//   swscale (area and bilinear) on the same pixels: ffmpeg over 100 frames less ffmpeg over one,
//   per frame.
// Items are destination pixels, so the rates read as pixels per second.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchClip.h"
#include "ToolRun.h"
#include "images/CDrawJpeg.h"
#include "images/DibUtilities.h"
#include "images/JpegFile.h"
#include "platform/gdi/WinGdi.h"

namespace {

using jovbench::ThreadCpuSeconds;

constexpr int kToolFrames = 100;

// A packed DIB of a busy picture, so the coder has detail to work on.
std::vector<BYTE> BusyDib(int width, int height, int bitCount = 24) {
  BITMAPINFOHEADER header = MakeBitmapInfo24(width, height);
  header.biBitCount = static_cast<WORD>(bitCount);
  const size_t stride = (static_cast<size_t>(width) * bitCount / 8 + 3) & ~size_t{3};
  header.biSizeImage = static_cast<DWORD>(stride * height);
  std::vector<BYTE> dib(sizeof header + header.biSizeImage);
  std::memcpy(dib.data(), &header, sizeof header);
  const int step = bitCount / 8;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) {
        const int i = x * 3 + k;
        dib[sizeof header + y * stride + x * step + k] =
            static_cast<BYTE>((i * 7 + y * 13) ^ (i * y >> 6));
      }
  return dib;
}

// The DIB's pixels as RGB rows top-down (what cjpeg reads from a PPM and libjpeg takes).
std::vector<BYTE> RgbTopDown(const std::vector<BYTE>& dib, int width, int height) {
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
  const int step = header->biBitCount / 8;
  const size_t stride = (static_cast<size_t>(width) * step + 3) & ~size_t{3};
  std::vector<BYTE> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const BYTE* in = dib.data() + sizeof(BITMAPINFOHEADER) + (height - 1 - y) * stride;
    BYTE* out = rgb.data() + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x, in += step, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  return rgb;
}

bool WritePpm(const std::string& path, const std::vector<BYTE>& rgb, int width, int height) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
  return std::fclose(file) == 0 && written;
}

// The same pixels as raw BGR frames top-down, for ffmpeg.
bool WriteRawBgr(const std::string& path, const std::vector<BYTE>& rgb) {
  std::vector<BYTE> bgr(rgb);
  for (size_t i = 0; i < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bgr.data(), 1, bgr.size(), file) == bgr.size();
  return std::fclose(file) == 0 && written;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// libjpeg as cjpeg drives it for `-quality 100 -baseline` on an RGB picture, to a stdio file.
bool LibjpegAsCjpeg(const std::vector<BYTE>& rgb, int width, int height, const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  jpeg_compress_struct encoder{};
  jpeg_error_mgr errors{};
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  jpeg_stdio_dest(&encoder, file);
  encoder.image_width = static_cast<JDIMENSION>(width);
  encoder.image_height = static_cast<JDIMENSION>(height);
  encoder.input_components = 3;
  encoder.in_color_space = JCS_RGB;
  jpeg_set_defaults(&encoder);
  jpeg_set_quality(&encoder, 100, TRUE);
  jpeg_start_compress(&encoder, TRUE);
  while (encoder.next_scanline < encoder.image_height) {
    JSAMPROW row = const_cast<BYTE*>(rgb.data()) + encoder.next_scanline * width * 3;
    jpeg_write_scanlines(&encoder, &row, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);
  return std::fclose(file) == 0;
}

// Wall and CPU time of one piece of work on this thread. On a busy machine the CPU times are the
// steadier figures: a wall time also counts the time other programs had the core.
struct Timing {
  double seconds = 0;
  double cpuSeconds = 0;
};

template <typename Work>
Timing TimingOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadCpuSeconds();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          ThreadCpuSeconds() - cpuStart};
}

// Medians of paired runs, ours against an anchor's, and their ratios.
struct Pairs {
  std::vector<double> ours, oursCpu, theirs, theirsCpu;
  void AddOurs(const Timing& t) {
    ours.push_back(t.seconds);
    oursCpu.push_back(t.cpuSeconds);
  }
  void AddTheirs(double seconds, double cpuSeconds) {
    theirs.push_back(seconds);
    theirsCpu.push_back(cpuSeconds);
  }
};

void Report(benchmark::State& state, const std::string& anchor, Pairs& pairs) {
  const double mine = Median(pairs.ours), mineCpu = Median(pairs.oursCpu);
  const double other = Median(pairs.theirs), otherCpu = Median(pairs.theirsCpu);
  state.counters["ours_ms"] = mine * 1000;
  state.counters["ours_cpu_ms"] = mineCpu * 1000;
  if (pairs.theirs.empty()) return;
  state.counters[anchor + "_ms"] = other * 1000;
  state.counters[anchor + "_cpu_ms"] = otherCpu * 1000;
  if (other > 0) state.counters["ratio_vs_" + anchor] = mine / other;
  if (otherCpu > 0) state.counters["cpu_ratio_vs_" + anchor] = mineCpu / otherCpu;
}

void BM_SaveFrameAsJpeg1280x720(benchmark::State& state) {
  constexpr int kWidth = 1280, kHeight = 720;
  const std::vector<BYTE> frame = BusyDib(kWidth, kHeight, 32);
  const std::vector<BYTE> rgb = RgbTopDown(frame, kWidth, kHeight);
  const bool cjpeg = HaveTool("cjpeg") && WritePpm("bench_frame.ppm", rgb, kWidth, kHeight) &&
                     WritePpm("bench_tiny.ppm", std::vector<BYTE>(16 * 16 * 3, 128), 16, 16);
  const std::vector<std::string> job = {"cjpeg", "-quality", "100", "-baseline",
                                        "-outfile", "bench_cjpeg.jpg", "bench_frame.ppm"};
  const std::vector<std::string> tiny = {"cjpeg", "-quality", "100", "-baseline",
                                         "-outfile", "bench_tiny.jpg", "bench_tiny.ppm"};
  Pairs library, tool;
  for (auto _ : state) {
    CDrawJpeg writer(nullptr);
    BOOL saved = FALSE;
    const Timing mine = TimingOf([&] {
      saved = writer.SaveFrameAsJpeg(frame.data(), frame.size(), "bench_ours.jpg", kWidth, kHeight);
    });
    if (!saved) return state.SkipWithError("SaveFrameAsJpeg failed");
    state.SetIterationTime(mine.seconds);
    library.AddOurs(mine);
    tool.AddOurs(mine);
    const Timing theirs = TimingOf([&] { LibjpegAsCjpeg(rgb, kWidth, kHeight, "bench_lib.jpg"); });
    library.AddTheirs(theirs.seconds, theirs.cpuSeconds);
    if (!cjpeg) continue;
    std::optional<NetToolTime> net = RunNetOfStart(job, tiny);
    if (!net) return state.SkipWithError("cjpeg failed");
    tool.AddTheirs(net->seconds, net->cpuSeconds);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  Report(state, "libjpeg", library);
  if (!cjpeg) return;
  Report(state, "cjpeg_net", tool);
  state.counters["same_bytes_as_cjpeg"] = ReadAll("bench_ours.jpg") == ReadAll("bench_cjpeg.jpg");
}
BENCHMARK(BM_SaveFrameAsJpeg1280x720)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// The writer alone, from a 24-bit DIB (the frame save's last step when it scales).
void BM_WriteDibAsJpeg1280x720(benchmark::State& state) {
  std::vector<BYTE> dib = BusyDib(1280, 720);
  CString error;
  for (auto _ : state)
    if (!WriteDibAsJpeg(dib.data(), dib.size(), 100, "bench_ours.jpg", &error))
      state.SkipWithError("WriteDibAsJpeg failed");
  state.SetItemsProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK(BM_WriteDibAsJpeg1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();

// ScaleBitmap once against one frame of swscale, alternately.
void ScaleAgainstSwscale(benchmark::State& state, int w, int h, int W, int H, const char* flags) {
  const std::vector<BYTE> dib = BusyDib(w, h);
  HBITMAP source = DibToBitmap(dib.data(), dib.size());
  if (!source) return state.SkipWithError("DibToBitmap failed");
  const bool ffmpeg = HaveTool("ffmpeg") && WriteRawBgr("bench_frame.raw", RgbTopDown(dib, w, h));
  auto ffmpegRun = [&](int frames) {
    return std::vector<std::string>{
        "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-stream_loop",
        std::to_string(frames - 1), "-f", "rawvideo", "-pix_fmt", "bgr24", "-s",
        std::to_string(w) + "x" + std::to_string(h), "-i", "bench_frame.raw", "-vf",
        "scale=" + std::to_string(W) + ":" + std::to_string(H) + ":flags=" + flags, "-pix_fmt",
        "bgr24", "-f", "null", "-"};
  };
  Pairs pairs;
  for (auto _ : state) {
    HBITMAP scaled = nullptr;
    const Timing mine = TimingOf(
        [&] { scaled = ScaleBitmap(source, static_cast<WORD>(W), static_cast<WORD>(H)); });
    if (!scaled) return state.SkipWithError("ScaleBitmap failed");
    DeleteObject(scaled);
    state.SetIterationTime(mine.seconds);
    pairs.AddOurs(mine);
    if (!ffmpeg) continue;
    std::optional<NetToolTime> net = RunNetOfStart(ffmpegRun(kToolFrames), ffmpegRun(1));
    if (!net) return state.SkipWithError("ffmpeg failed");
    pairs.AddTheirs(net->seconds / (kToolFrames - 1), net->cpuSeconds / (kToolFrames - 1));
  }
  DeleteObject(source);
  state.SetItemsProcessed(state.iterations() * W * H);
  Report(state, "swscale_net", pairs);
}

void BM_ScaleDownAgainstSwscaleArea(benchmark::State& state) {
  ScaleAgainstSwscale(state, 1280, 720, 320, 180, "area");
}
void BM_ScaleUpAgainstSwscaleBilinear(benchmark::State& state) {
  ScaleAgainstSwscale(state, 320, 240, 1280, 960, "bilinear");
}
BENCHMARK(BM_ScaleDownAgainstSwscaleArea)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_ScaleUpAgainstSwscaleBilinear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace
