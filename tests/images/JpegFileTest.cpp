// The JPEG reader and writer on files the tests make with libjpeg, and on broken copies of them.
// The writer's files are decoded with the library again; at quality 100 they must equal what
// the library's own cjpeg makes of the same pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "images/MessageBoxAnswerer.h"
#include "ImageTestSupport.h"
#include "images/JpegFile.h"
#include "platform/os/Process.h"

namespace {

using imagetest::Bytes;
using imagetest::JpegLayout;
using imagetest::TestDib;

// A picture of four flat quadrants, so that lossy coding keeps every colour near its value.
const COLORREF kQuadrants[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                RGB(255, 255, 0)};

COLORREF QuadrantAt(int x, int y, int width, int height) {
  return kQuadrants[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
}

Bytes QuadrantPixels(int width, int height) {
  Bytes pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      COLORREF c = QuadrantAt(x, y, width, height);
      pixels.insert(pixels.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  return pixels;
}

TestDib QuadrantDib(int width, int height) {
  TestDib dib(width, height, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) dib.Put24(x, y, QuadrantAt(x, y, width, height));
  return dib;
}

struct Read {
  std::unique_ptr<BYTE[]> pixels;
  UINT width = 99;
  UINT height = 99;
};

Read ReadFile(const std::string& path) {
  Read r;
  r.pixels.reset(ReadJpegFile(path.c_str(), &r.width, &r.height));
  return r;
}

TEST(JpegRead, ColourAndGreyFilesComeOutAsRgbTopDown) {
  const std::string colour = imagetest::PathOf("quadrants.jpg");
  imagetest::WriteBytes(colour, imagetest::EncodeJpeg({32, 16, 3, 95}, QuadrantPixels(32, 16)));
  Read r = ReadFile(colour);
  ASSERT_TRUE(r.pixels);
  EXPECT_EQ(r.width, 32u);
  EXPECT_EQ(r.height, 16u);
  for (int y : {2, 13})
    for (int x : {3, 28}) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_TRUE(imagetest::Near(&r.pixels[(y * 32 + x) * 3], QuadrantAt(x, y, 32, 16), 8));
    }

  Bytes grey(16 * 8);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = i < grey.size() / 2 ? 40 : 200;
  const std::string greyPath = imagetest::PathOf("grey.jpg");
  imagetest::WriteBytes(greyPath, imagetest::EncodeJpeg({16, 8, 1, 95}, grey));
  Read g = ReadFile(greyPath);
  ASSERT_TRUE(g.pixels);
  for (UINT i = 0; i < g.width * g.height; ++i) {
    const BYTE* p = &g.pixels[i * 3];
    ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "pixel " << i;
  }
  EXPECT_NEAR(g.pixels[0], 40, 4);
  EXPECT_NEAR(g.pixels[(16 * 8 - 1) * 3], 200, 4);
}

TEST(JpegRead, AMissingFileTellsTheUserAndAnswersNull) {
  imagetest::MessageBoxAnswerer user;
  Read r = ReadFile(imagetest::PathOf("nowhere.jpg"));
  EXPECT_FALSE(r.pixels);
  EXPECT_EQ(r.width, 0u);
  EXPECT_EQ(r.height, 0u);
  std::vector<std::string> boxes = user.Boxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(boxes[0].find("JPEG :\nCan't open " + imagetest::PathOf("nowhere.jpg") + "\n"),
            std::string::npos)
      << boxes[0];
}

// Each broken copy must give null and 0 x 0, without a message and without leaking (ASan).
TEST(JpegRead, TruncatedCorruptAndOutsizedFilesAreRefused) {
  const Bytes good = imagetest::EncodeJpeg({64, 48, 3, 90}, QuadrantPixels(64, 48));
  const Bytes progressive =
      imagetest::EncodeJpeg({64, 48, 3, 90, true}, QuadrantPixels(64, 48));
  struct Case {
    std::string name;
    Bytes file;
  };
  std::vector<Case> cases;
  for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, size_t{20}, good.size() / 3,
                     good.size() / 2, good.size() - 3})
    cases.push_back({"cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});
  cases.push_back({"progressive cut in half",
                   Bytes(progressive.begin(), progressive.begin() + progressive.size() / 2)});
  Bytes noMarker = good;
  noMarker[0] = 0x00;
  cases.push_back({"no start marker", noMarker});
  // Scrambled entropy-coded data: found markers and bad codes, which the library only warns of.
  Bytes scrambled = good;
  for (size_t i = good.size() / 2; i < good.size() - 2; i += 7) scrambled[i] = 0xFF;
  cases.push_back({"scrambled data", scrambled});
  // The frame header's height and width are the 4 bytes after its length and precision.
  auto resized = [&](int width, int height) {
    Bytes file = good;
    for (size_t i = 0; i + 9 < file.size(); ++i)
      if (file[i] == 0xFF && file[i + 1] == 0xC0) {
        file[i + 5] = static_cast<uint8_t>(height >> 8);
        file[i + 6] = static_cast<uint8_t>(height);
        file[i + 7] = static_cast<uint8_t>(width >> 8);
        file[i + 8] = static_cast<uint8_t>(width);
        break;
      }
    return file;
  };
  cases.push_back({"65000 x 65000 declared in a small file", resized(65000, 65000)});
  cases.push_back({"4000 x 4000 declared in a small file", resized(4000, 4000)});
  cases.push_back({"zero width", resized(0, 48)});
  cases.push_back({"CMYK", imagetest::EncodeJpeg({8, 8, 4, 90}, Bytes(8 * 8 * 4, 100))});

  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string path = imagetest::PathOf("broken" + std::to_string(i) + ".jpg");
    imagetest::WriteBytes(path, cases[i].file);
    imagetest::MessageBoxAnswerer user;
    Read r = ReadFile(path);
    EXPECT_TRUE(user.Boxes().empty());
    EXPECT_FALSE(r.pixels);
    EXPECT_EQ(r.width, 0u);
    EXPECT_EQ(r.height, 0u);
  }
}

// The pixels djpeg writes for a file as a binary PPM, or nothing when it fails to decode it (a
// warning is exit status 2 and still a picture).
std::optional<Bytes> DjpegPixels(const std::string& path) {
  const std::string ppm = path + ".ppm";
  std::unique_ptr<plat::Process> djpeg = plat::Process::Start({"djpeg", "-pnm", "-outfile", ppm, path});
  if (!djpeg || !djpeg->Wait(30000) || (djpeg->ExitCode() != 0 && djpeg->ExitCode() != 2)) return std::nullopt;
  const Bytes file = imagetest::ReadBytes(ppm);
  // "P6\n<w> <h>\n255\n": the pixels follow the third line end.
  size_t at = 0;
  for (int lines = 0; lines < 3 && at < file.size(); ++at)
    if (file[at] == '\n') ++lines;
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
}

// Warnings about bytes the library skips or markers of a revision it does not know leave the
// picture whole: such a file decodes to the pixels djpeg gives for it, where every warning about
// damaged data (see above) refuses the file.
TEST(JpegRead, FilesWithHarmlessWarningsDecodeAsDjpegDecodesThem) {
  const Bytes good = imagetest::EncodeJpeg({64, 48, 3, 90}, QuadrantPixels(64, 48));
  ASSERT_GE(good.size(), 20u);
  ASSERT_EQ(std::string(good.begin() + 6, good.begin() + 11), std::string("JFIF\0", 5));
  struct Case {
    std::string name;
    Bytes file;
  };
  std::vector<Case> cases;
  Bytes stray = good;
  // The first marker after the JFIF segment: two stray bytes before it.
  const size_t afterApp0 = 4 + (static_cast<size_t>(good[4]) << 8 | good[5]);
  ASSERT_EQ(stray[afterApp0], 0xFF);
  stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(afterApp0), {0x12, 0x34});
  cases.push_back({"two stray bytes before a marker", stray});
  Bytes revision = good;
  revision[11] = 2;
  revision[12] = 1;
  cases.push_back({"JFIF revision 2.01", revision});

  const bool haveDjpeg = std::system("command -v djpeg >/dev/null 2>&1") == 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string path = imagetest::PathOf("harmless" + std::to_string(i) + ".jpg");
    imagetest::WriteBytes(path, cases[i].file);
    imagetest::MessageBoxAnswerer user;
    Read r = ReadFile(path);
    EXPECT_TRUE(user.Boxes().empty());
    ASSERT_TRUE(r.pixels);
    ASSERT_EQ(r.width, 64u);
    ASSERT_EQ(r.height, 48u);
    const Bytes ours(r.pixels.get(), r.pixels.get() + 64 * 48 * 3);
    std::optional<imagetest::Decoded> library = imagetest::DecodeJpeg(cases[i].file);
    ASSERT_TRUE(library);
    EXPECT_EQ(ours, library->pixels);
    if (haveDjpeg) {
      std::optional<Bytes> theirs = DjpegPixels(path);
      ASSERT_TRUE(theirs) << "djpeg decodes it";
      EXPECT_EQ(ours, *theirs);
    }
  }
}

TEST(JpegRead, AProgressiveFileWithTooManyScansIsRefused) {
  const Bytes grey(16 * 16, 128);
  struct Case {
    int acCoefficients;
    bool decodes;
  };
  // 11 scans per coefficient: 231 scans decode, 704 are refused.
  for (Case c : {Case{20, true}, Case{63, false}}) {
    SCOPED_TRACE(c.acCoefficients);
    JpegLayout layout{16, 16, 1, 90};
    layout.scans = imagetest::BitByBitScans(c.acCoefficients);
    const std::string path = imagetest::PathOf("scans.jpg");
    imagetest::WriteBytes(path, imagetest::EncodeJpeg(layout, grey));
    ASSERT_TRUE(imagetest::DecodeJpeg(imagetest::ReadBytes(path))) << "the library reads it";
    Read r = ReadFile(path);
    EXPECT_EQ(r.pixels != nullptr, c.decodes);
  }
}

TEST(JpegWrite, TheFileDecodesToTheDibsPixelsAtEveryDepth) {
  for (int bits : {8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    TestDib dib(16, 16, bits);
    // Top half one colour, bottom half another, in the DIB's own encoding.
    for (int stored = 0; stored < 16; ++stored) {
      bool top = stored >= 8;
      for (int x = 0; x < 16; ++x) {
        uint8_t* p = dib.Row(stored);
        switch (bits) {
          case 8:
            dib.Table()[1] = {0, 0, 255, 0};
            dib.Table()[2] = {255, 0, 0, 0};
            p[x] = top ? 1 : 2;
            break;
          case 16:
            p[2 * x] = top ? 0x00 : 0x1F;  // 0x7C00 red, 0x001F blue
            p[2 * x + 1] = top ? 0x7C : 0x00;
            break;
          default:
            p[x * bits / 8 + (top ? 2 : 0)] = 255;
        }
      }
    }
    const std::string path = imagetest::PathOf("depth.jpg");
    CString error = "untouched";
    ASSERT_TRUE(WriteDibAsJpeg(dib.bytes.data(), dib.bytes.size(), 100, path.c_str(), &error));
    EXPECT_TRUE(error.IsEmpty());
    std::optional<imagetest::Decoded> decoded = imagetest::DecodeJpeg(imagetest::ReadBytes(path));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 16);
    EXPECT_EQ(decoded->height, 16);
    const int red = bits == 16 ? 248 : 255;
    EXPECT_TRUE(imagetest::Near(&decoded->pixels[(2 * 16 + 4) * 3], RGB(red, 0, 0), 6));
    EXPECT_TRUE(imagetest::Near(&decoded->pixels[(13 * 16 + 4) * 3], RGB(0, 0, red), 6));
  }
}

TEST(JpegWrite, BadArgumentsAndBadDibsAreRefusedBeforeTheFileIsTouched) {
  TestDib dib = QuadrantDib(8, 8);
  const std::string path = imagetest::PathOf("kept.jpg");
  imagetest::WriteBytes(path, Bytes{1, 2, 3});
  struct Case {
    const char* name;
    const BYTE* dib;
    size_t bytes;
    int quality;
    const char* path;
    const char* error;
  };
  TestDib fourBits = QuadrantDib(8, 8);
  fourBits.Header().biBitCount = 2;
  TestDib tall = QuadrantDib(8, 8);
  tall.Header().biHeight = 9;
  const Case cases[] = {
      {"quality 101", dib.bytes.data(), dib.bytes.size(), 101, path.c_str(), "Invalid input data"},
      {"quality -1", dib.bytes.data(), dib.bytes.size(), -1, path.c_str(), "Invalid input data"},
      {"no DIB", nullptr, 0, 100, path.c_str(), "Invalid input data"},
      {"empty path", dib.bytes.data(), dib.bytes.size(), 100, "", "Invalid input data"},
      {"2 bits", fourBits.bytes.data(), fourBits.bytes.size(), 100, path.c_str(),
       "Invalid bitmap bit count"},
      {"a row more than the block", tall.bytes.data(), tall.bytes.size(), 100, path.c_str(),
       "Invalid input data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString error;
    EXPECT_FALSE(WriteDibAsJpeg(c.dib, c.bytes, c.quality, c.path, &error));
    EXPECT_EQ(error.str(), c.error);
    EXPECT_EQ(imagetest::ReadBytes(path), (Bytes{1, 2, 3}));
  }
  EXPECT_FALSE(WriteDibAsJpeg(dib.bytes.data(), dib.bytes.size(), 100, path.c_str(), nullptr));

  const std::string unreachable = imagetest::PathOf("no/such/folder/x.jpg");
  CString error;
  EXPECT_FALSE(WriteDibAsJpeg(dib.bytes.data(), dib.bytes.size(), 100, unreachable.c_str(), &error));
  EXPECT_EQ(error.str(), "Cannot open " + unreachable);

  // Wider than the format allows: the library fails, and no half-written file is left.
  TestDib wide(70000, 1, 24);
  const std::string widePath = imagetest::PathOf("wide.jpg");
  EXPECT_FALSE(WriteDibAsJpeg(wide.bytes.data(), wide.bytes.size(), 100, widePath.c_str(), &error));
  EXPECT_FALSE(imagetest::Exists(widePath));

  // A write that fails on the way ends the writing; a device named as the target stays.
  if (imagetest::Exists("/dev/full")) {
    TestDib large = QuadrantDib(256, 256);
    EXPECT_FALSE(WriteDibAsJpeg(large.bytes.data(), large.bytes.size(), 100, "/dev/full", &error));
    EXPECT_TRUE(imagetest::Exists("/dev/full"));
  }
}

// Both are libjpeg with its defaults, baseline tables at quality 100: the same bytes.
TEST(JpegWrite, MatchesCjpegAtQuality100Baseline) {
  if (std::system("command -v cjpeg >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "cjpeg is not installed (libjpeg-turbo-progs)";
  const int width = 40, height = 24;
  Bytes rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>((i * 37) ^ (i >> 3));
  TestDib dib(width, height, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(y * width + x) * 3];
      dib.Put24(x, y, RGB(p[0], p[1], p[2]));
    }
  Bytes ppm;
  const std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  ppm.assign(head.begin(), head.end());
  ppm.insert(ppm.end(), rgb.begin(), rgb.end());
  const std::string ppmPath = imagetest::PathOf("same.ppm");
  const std::string theirs = imagetest::PathOf("cjpeg.jpg");
  const std::string ours = imagetest::PathOf("ours.jpg");
  imagetest::WriteBytes(ppmPath, ppm);
  std::unique_ptr<plat::Process> cjpeg = plat::Process::Start(
      {"cjpeg", "-quality", "100", "-baseline", "-outfile", theirs, ppmPath});
  ASSERT_TRUE(cjpeg);
  ASSERT_TRUE(cjpeg->Wait(30000));
  ASSERT_EQ(cjpeg->ExitCode(), 0u);
  CString error;
  ASSERT_TRUE(WriteDibAsJpeg(dib.bytes.data(), dib.bytes.size(), 100, ours.c_str(), &error));
  EXPECT_EQ(imagetest::ReadBytes(ours), imagetest::ReadBytes(theirs));
}

}  // namespace
