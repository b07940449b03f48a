// The image object: a JPEG decoded into BGR bottom-up rows and written as a 24-bit BMP file, the
// logo from a local path and over HTTP, and a frame saved as a JPEG file at a new size.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "images/MessageBoxAnswerer.h"
#include "ImageTestSupport.h"
#include "images/CDrawJpeg.h"
#include "images/JpegFile.h"
#include "images/RgbRows.h"
#include "platform/os/Process.h"
#include "support/Loopback.h"
#include "support/GccFalsePositive.h"

namespace {

namespace fs = std::filesystem;
using imagetest::Bytes;
using imagetest::TestDib;

TEST(DrawJpeg, ADecodedPictureIsBgrBottomUp) {
  // Top half red, bottom half blue, large enough for the lossy coding to keep both flat.
  Bytes rgb;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) rgb.insert(rgb.end(), {BYTE(y < 8 ? 250 : 0), 0, BYTE(y < 8 ? 0 : 250)});
  const std::string jpeg = imagetest::PathOf("halves.jpg");
  imagetest::WriteBytes(jpeg, imagetest::EncodeJpeg({16, 16, 3, 100}, rgb));
  CDrawJpeg image(nullptr);
  image.LoadJpeg(jpeg.c_str());
  ASSERT_TRUE(image.m_pBuffer);
  EXPECT_EQ(image.m_nWidth, 16);
  EXPECT_EQ(image.m_nHeight, 16);
  // Stored row 2 is picture row 13, in the blue half, and stored row 13 is picture row 2, in the
  // red half. Both lie well away from the colour change at row 8, where lossy coding blurs.
  const BYTE* bottom = image.m_pBuffer.get() + 2 * 16 * 3;  // the first row is the bottom one
  const BYTE* top = image.m_pBuffer.get() + 13 * 16 * 3;
  EXPECT_TRUE(bottom[0] > 240 && bottom[2] < 10) << "blue first in BGR";
  EXPECT_TRUE(top[0] < 10 && top[2] > 240);

  {
    // The answerer has to exist before the load, because a file that can't be opened raises a
    // message box. The same image object is reused on purpose: the failed load must drop the
    // picture it held and reset both sizes, not leave the old one behind.
    imagetest::MessageBoxAnswerer user;
    image.LoadJpeg(imagetest::PathOf("missing.jpg").c_str());
    EXPECT_EQ(1u, user.Boxes().size());
  }
  EXPECT_FALSE(image.m_pBuffer);
  EXPECT_EQ(image.m_nWidth, 0);
  EXPECT_EQ(image.m_nHeight, 0);
  const std::string none = imagetest::PathOf("none.bmp");
  // With no picture held, saving must not even create the file.
  image.SaveBmp(none.c_str());
  EXPECT_FALSE(imagetest::Exists(none));
}

// g++ 12 at -O3 warns on the vector's resize here: a false positive (support/GccFalsePositive.h).
JOV_GCC_FALSE_POSITIVE_BEGIN("-Warray-bounds")
TEST(DrawJpeg, A3x2PictureBecomesThe78ByteBmpLayout) {
  // Rows top-down: (1 2 3)(4 5 6)(7 8 9) over (10 11 12)(13 14 15)(16 17 18), as read.
  CDrawJpeg image(nullptr);
  image.m_pBuffer.reset(new BYTE[18]);
  for (int i = 0; i < 18; ++i) image.m_pBuffer[i] = static_cast<BYTE>(i + 1);
  image.m_nWidth = 3;
  image.m_nHeight = 2;
  // These two steps bring the rows into the form LoadJpeg leaves in the buffer, BGR and bottom-up.
  // The first pixel 1 2 3 becomes 3 2 1, then the flip puts the row starting 12 11 10 in front.
  // The 9 is the bytes in a row of three pixels, without padding.
  ASSERT_TRUE(SwapRedBlue(image.m_pBuffer.get(), 3, 2));
  ASSERT_TRUE(FlipRows(image.m_pBuffer.get(), 9, 2));
  const std::string bmp = imagetest::PathOf("tiny.bmp");
  // The old content is longer than the 78 bytes to come, so a save that didn't empty the file
  // would leave 122 bytes of 0xAA behind them.
  imagetest::WriteBytes(bmp, Bytes(200, 0xAA));  // emptied first
  image.SaveBmp(bmp.c_str());

  // 78 is 54 bytes of headers plus two rows of 12, and 54 is where the pixels start.
  Bytes expected = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                    40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
  // The list above gives 30 bytes; the 24 added here are the info header's last six fields, all
  // expected to be zero.
  expected.resize(54, 0);
  // Each row is 9 colour bytes and 3 zero bytes, which pad it to a multiple of 4.
  for (BYTE b : {12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0, 3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0})
    expected.push_back(b);
  EXPECT_EQ(imagetest::ReadBytes(bmp), expected);
}
JOV_GCC_FALSE_POSITIVE_END()

TEST(DrawJpeg, ALocalLogoBecomesATemporaryBmpAndABrokenOneGivesNothing) {
  const std::string jpeg = imagetest::PathOf("LOGO.JPG");
  imagetest::WriteBytes(jpeg, imagetest::EncodeJpeg({8, 8, 3, 90}, Bytes(8 * 8 * 3, 60)));
  CDrawJpeg image(nullptr);
  CString bmp = image.LoadLogoBitmap(jpeg.c_str());
  ASSERT_FALSE(bmp.IsEmpty());
  EXPECT_EQ(image.m_strFile, bmp);
  const Bytes file = imagetest::ReadBytes(bmp.str());
  // A row of 8 pixels is 24 bytes and needs no padding, so the file is 54 + 192 = 246 bytes.
  EXPECT_EQ(file.size(), 54u + 24 * 8);
  EXPECT_NE(bmp.str().find(".BMP"), std::string::npos);
  // The temporary BMP outlives the call, and removing it is left to the caller.
  fs::remove(bmp.str());

  const std::string broken = imagetest::PathOf("BROKEN.JPG");
  // A start-of-image marker and the first byte of another: the file opens and begins like a JPEG
  // but holds no picture.
  imagetest::WriteBytes(broken, Bytes{0xFF, 0xD8, 0xFF});
  // Counted after the broken file is written and the first BMP removed, so only what the next call
  // leaves behind can change the number. TMPDIR must be set, since a path can't be built from
  // null.
  const size_t before = std::distance(fs::directory_iterator(getenv("TMPDIR")),
                                      fs::directory_iterator());
  EXPECT_TRUE(image.LoadLogoBitmap(broken.c_str()).IsEmpty());
  EXPECT_EQ(std::distance(fs::directory_iterator(getenv("TMPDIR")), fs::directory_iterator()),
            static_cast<long>(before))
      << "no temporary file is left";
}

// A real HTTP server on a free loopback port, serving one folder.
class FolderServer {
 public:
  explicit FolderServer(const std::string& folder) {
    // The port is chosen first because the server takes it on its command line.
    m_port = jovtest::UnusedLoopbackPort();
    m_process = plat::Process::Start({"python3", "-m", "http.server", "--bind", "127.0.0.1",
                                      "--directory", folder, std::to_string(m_port)});
  }
  ~FolderServer() {
    // The process is null when it couldn't be started. Otherwise the server runs until this object
    // goes out of scope, so it must outlive the downloads.
    if (m_process) m_process->Terminate(0);
  }
  // True once the server takes connections, within a few seconds.
  bool WaitReady() {
    // Up to 100 tries with 50 ms between them, about 5 seconds; without a process the loop ends at
    // once with false.
    for (int attempt = 0; m_process && attempt < 100; ++attempt) {
      if (jovtest::LoopbackAccepts(m_port)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The path must begin with a slash. The scheme is in capitals, so the loader has to recognise
  // that spelling.
  std::string Url(const std::string& path) const {
    return "HTTP://127.0.0.1:" + std::to_string(m_port) + path;
  }

 private:
  int m_port = 0;
  std::unique_ptr<plat::Process> m_process;
};

TEST(DrawJpeg, AnHttpLogoIsFetchedConvertedAndTheFetchedFileDeleted) {
  const std::string folder = imagetest::PathOf("served");
  fs::create_directory(folder);
  imagetest::WriteBytes(folder + "/LOGO.JPG",
                        imagetest::EncodeJpeg({16, 8, 3, 90}, Bytes(16 * 8 * 3, 200)));
  FolderServer server(folder);
  // A machine without a working python3 skips the test instead of failing it.
  if (!server.WaitReady()) GTEST_SKIP() << "python3 -m http.server could not be started";

  const fs::path temp = getenv("TMPDIR");
  CDrawJpeg image(nullptr);
  CString bmp = image.LoadLogoBitmap(server.Url("/LOGO.JPG").c_str());
  ASSERT_FALSE(bmp.IsEmpty());
  EXPECT_EQ(imagetest::ReadBytes(bmp.str()).size(), 54u + 48 * 8);
  // The BMP is removed first, so that anything still in the folder is a leftover download.
  fs::remove(bmp.str());
  EXPECT_TRUE(fs::is_empty(temp)) << "the fetched JPEG is gone";

  // A failed download must leave neither a fetched file nor a BMP.
  EXPECT_TRUE(image.LoadLogoBitmap(server.Url("/MISSING.JPG").c_str()).IsEmpty());
  EXPECT_TRUE(fs::is_empty(temp));
}

// A 320 x 240 frame of four colour quadrants.
TestDib Frame() {
  const COLORREF quadrants[4] = {RGB(250, 0, 0), RGB(0, 250, 0), RGB(0, 0, 250),
                                 RGB(250, 250, 250)};
  TestDib dib(320, 240, 24);
  // The index is 2 for the lower half plus 1 for the right half: (200, 50) gives 1, green, and
  // (200, 200) gives 3, white.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) dib.Put24(x, y, quadrants[(y >= 120) * 2 + (x >= 160)]);
  return dib;
}

TEST(DrawJpeg, AFrameIsSavedAtTheAskedSizeWithItsColours) {
  TestDib frame = Frame();
  const std::string path = imagetest::PathOf("frame.jpg");
  CDrawJpeg image(nullptr);
  ASSERT_TRUE(image.SaveFrameAsJpeg(frame.bytes.data(), frame.bytes.size(), path.c_str(), 160,
                                    120));
  EXPECT_EQ(image.m_nWidth, 160);
  EXPECT_EQ(image.m_nHeight, 120);
  std::optional<imagetest::Decoded> decoded = imagetest::DecodeJpeg(imagetest::ReadBytes(path));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 160);
  EXPECT_EQ(decoded->height, 120);
  EXPECT_EQ(decoded->components, 3);
  auto at = [&](int x, int y) { return &decoded->pixels[(y * 160 + x) * 3]; };
  // At half size the colours meet at x = 80 and y = 60, so these four points are the quadrants'
  // centres, far from the blurred edges.
  EXPECT_TRUE(imagetest::Near(at(40, 30), RGB(250, 0, 0), 8));
  EXPECT_TRUE(imagetest::Near(at(120, 30), RGB(0, 250, 0), 8));
  EXPECT_TRUE(imagetest::Near(at(40, 90), RGB(0, 0, 250), 8));
  EXPECT_TRUE(imagetest::Near(at(120, 90), RGB(250, 250, 250), 8));
  // This second decoder is optional: without djpeg installed the libjpeg checks above stand alone.
  if (std::system("command -v djpeg >/dev/null 2>&1") == 0) {
    auto djpeg = plat::Process::Start({"djpeg", "-outfile", imagetest::PathOf("frame.ppm"), path});
    ASSERT_TRUE(djpeg && djpeg->Wait(30000));
    EXPECT_EQ(djpeg->ExitCode(), 0u) << "other tools read the file";
  }

  // 640 is wider than the frame's 320, and enlarging one side is enough to be refused even though
  // the height shrinks.
  const std::string refused = imagetest::PathOf("refused.jpg");
  EXPECT_FALSE(image.SaveFrameAsJpeg(frame.bytes.data(), frame.bytes.size(), refused.c_str(), 640,
                                     120));
  EXPECT_FALSE(imagetest::Exists(refused));
  EXPECT_FALSE(image.SaveFrameAsJpeg(frame.bytes.data(), frame.bytes.size() - 1, refused.c_str(),
                                     160, 120))
      << "a frame larger than its block";
  for (int width : {0, -160}) {
    EXPECT_FALSE(image.SaveFrameAsJpeg(frame.bytes.data(), frame.bytes.size(), refused.c_str(),
                                       width, 120));
  }
  // The refused calls share one path, so this single check covers the short block and both bad
  // widths.
  EXPECT_FALSE(imagetest::Exists(refused));
}

// From a data folder that holds nothing yet, as on a fresh account: drive C and its "Program
// Files" come from the layer, not from the test.
TEST(DrawJpeg, SavingMakesTheFixedFoldersAndOneMissingLevel) {
  // The variable belongs to the whole process, so its value is kept for the tests that run later.
  // It must be set, as a string can't be built from null.
  const std::string previous = getenv("XDG_DATA_HOME");
  const fs::path dataHome = imagetest::PathOf("fresh-data");
  ASSERT_FALSE(fs::exists(dataHome));
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  const fs::path driveC = dataHome / "jov" / "drive_c";
  TestDib frame = Frame();
  CDrawJpeg image(nullptr);

  // The test makes "out" itself, which leaves "new" as the one level the save has to add.
  fs::create_directory(imagetest::PathOf("out"));
  const std::string inNew = imagetest::PathOf("out/new/frame.jpg");
  EXPECT_TRUE(image.SaveFrameAsJpeg(frame.bytes.data(), frame.bytes.size(), inNew.c_str(), 32, 24));
  EXPECT_TRUE(imagetest::Exists(inNew));
  // The fixed folders appear although this save went elsewhere.
  EXPECT_TRUE(fs::is_directory(driveC / "Program Files" / "jov" / "Palisk" / "Tmp"));

  // Two levels are missing here. The save must fail without creating even the first of them.
  const std::string deep = imagetest::PathOf("gone/new/frame.jpg");
  EXPECT_FALSE(image.SaveFrameAsJpeg(frame.bytes.data(), frame.bytes.size(), deep.c_str(), 32, 24));
  EXPECT_FALSE(fs::exists(imagetest::PathOf("gone")));

  // Backslashes and the drive letter go through path resolution.
  const char* windowsPath = "C:\\Program Files\\jov\\Palisk\\Tmp\\Shot\\frame.jpg";
  // "Tmp" exists since the first save, so "Shot" is the one missing level here.
  EXPECT_TRUE(image.SaveFrameAsJpeg(frame.bytes.data(), frame.bytes.size(), windowsPath, 32, 24));
  EXPECT_TRUE(fs::exists(driveC / "Program Files" / "jov" / "Palisk" / "Tmp" / "Shot" / "frame.jpg"));
  // Only EXPECT checks follow the change of the variable, so a failed one still reaches this
  // restore.
  setenv("XDG_DATA_HOME", previous.c_str(), 1);
}

}  // namespace
