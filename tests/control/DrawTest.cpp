// The idle picture: the countdown font sized from the picture area, the logo scaled and centred,
// the countdown below the logo or in the centre, read from the pixels of one paint. The idle
// picture of each case is written as a PNG into the sandbox for a look.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "control/ControlFixture.h"
#include "net/ScriptedHttpServer.h"
#include "platform/display/SurfacePng.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/SurfaceDC.h"
#include "support/TestSandbox.h"

namespace {

using controltest::ControlTest;

constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A 24-bit BMP file of one colour.
void WriteBmp(const std::string& path, int width, int height, COLORREF colour) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16, a
  // width of 200 needs exactly 600.
  const int stride = (width * 3 + 3) & ~3;
  // The pixels follow a 14-byte file header and a 40-byte info header, 54 bytes together. Fields
  // and padding not written below stay zero.
  const uint32_t size = 54 + static_cast<uint32_t>(stride * height);
  std::vector<unsigned char> file(size, 0);
  // Writes little-endian, low byte first, whatever the byte order of the machine: 54 becomes 54,
  // 0, 0, 0.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  // A positive height means that rows are stored bottom up. With one colour that makes no
  // difference, but a test that patches rows has to count from the bottom.
  put32(22, static_cast<uint32_t>(height));
  file[26] = 1;
  file[28] = 24;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* pixel = &file[54 + y * stride + x * 3];
      // BMP stores a pixel as blue, green, red.
      pixel[0] = GetBValue(colour);
      pixel[1] = GetGValue(colour);
      pixel[2] = GetRValue(colour);
    }
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
}

std::string BmpBytes(int width, int height, COLORREF colour) {
  const std::string path = jovtest::SandboxDir() + "/cwd/bytes.bmp";
  WriteBmp(path, width, height, colour);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  std::string bytes;
  if (!in) return bytes;
  char block[4096];
  for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) bytes.append(block, got);
  std::fclose(in);
  std::remove(path.c_str());
  return bytes;
}

// The files of the sandbox's temporary folder.
int TemporaryFiles() {
  const std::string tmp = jovtest::SandboxDir() + "/tmp";
  int count = 0;
  if (std::filesystem::exists(tmp))
    for (const auto& entry : std::filesystem::directory_iterator(tmp)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

class DrawTest : public ControlTest {
 protected:
  // One paint of the control into a surface of its size; written to `png` in the sandbox.
  std::shared_ptr<plat::Surface> Paint(int width, int height, const char* png) {
    std::shared_ptr<plat::Surface> surface = plat::Surface::Create(width, height);
    plat::SurfaceTarget target;
    target.surface = surface;
    target.clip = {CRect(0, 0, width, height)};
    // The lock is moved into the DC together with the target, so the surface stays locked while
    // the control draws on it.
    target.hold = std::unique_lock<std::recursive_mutex>(surface->Mutex());
    HDC dc = plat::CreateSurfaceDC(std::move(target));
    const CRect bounds(0, 0, width, height);
    // Draws by a direct call instead of waiting for a paint message, so the picture is that of
    // this very moment. The DC is deleted before the pixels are read.
    Ctrl().OnDraw(CDC::FromHandle(dc), bounds, bounds);
    EXPECT_TRUE(plat::DeleteSurfaceDC(dc));
    plat::WriteSurfacePng(*surface, jovtest::SandboxDir() + "/" + png);
    return surface;
  }
  // The rows of the picture area that hold a pixel of the colour.
  static std::pair<int, int> RowsOf(const plat::Surface& surface, int height, COLORREF colour) {
    // Both stay -1 when no row has the colour. The comparison is exact, so blended edge pixels of
    // text do not count, and the height given keeps the control bar below the picture out of the
    // search.
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < surface.Width(); ++x)
        if (surface.PixelAt(x, y) == colour) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return {first, last};
  }
};

TEST(CountdownFontTest, TheCellIsATenthOfThePictureArea) {
  struct Case {
    int width, pictureHeight;
    LONG height, cellWidth;
  } const cases[] = {{400, 300, 30, 13}, {100, 300, 22, 10}, {135, 300, 30, 13}, {134, 300, 29, 13}};
  for (const Case& c : cases) {
    const LOGFONT font = CountdownFont(c.width, c.pictureHeight);
    EXPECT_EQ(font.lfHeight, c.height) << c.width << "x" << c.pictureHeight;
    EXPECT_EQ(font.lfWidth, c.cellWidth) << c.width << "x" << c.pictureHeight;
    EXPECT_EQ(font.lfWeight, 100);
    EXPECT_STREQ(font.lfFaceName, "Arial");
  }
}

TEST_F(DrawTest, TheLogoIsScaledIntoThePictureAreaAndCentred) {
  struct Case {
    int logoWidth, logoHeight;
    CRect drawn;  // in the 400 x 300 picture area above the bar
  } const cases[] = {
      {200, 100, CRect(100, 100, 300, 200)},
      {800, 200, CRect(0, 100, 400, 200)},
      {100, 600, CRect(175, 0, 225, 300)},
  };
  // Black makes the pixels just outside the logo checkable. Of the 316 rows the upper 300 are the
  // picture area.
  Create({{"BackgroundColor", CComVariant("#000000")}}, CRect(0, 0, 400, 316));
  int index = 0;
  for (const Case& c : cases) {
    const std::string name = "logo" + std::to_string(index++) + ".bmp";
    // The file goes into the sandbox's cwd directory because the property is given the bare name.
    // Each case has a new name, so each Put names another file.
    WriteBmp(jovtest::SandboxDir() + "/cwd/" + name, c.logoWidth, c.logoHeight, kGreen);
    Put("Logo", CComVariant(name.c_str()));
    // A local name reads back in upper case.
    EXPECT_EQ(GetText("Logo"), std::string(static_cast<const char*>(CString(name.c_str()).MakeUpper())));
    const auto surface = Paint(400, 316, ("idle_" + name + ".png").c_str());
    const CRect& d = c.drawn;
    EXPECT_EQ(surface->PixelAt(d.left, d.top), kGreen) << name;
    // Right and bottom are exclusive, so the last logo pixel of the first case is (299, 199).
    EXPECT_EQ(surface->PixelAt(d.right - 1, d.bottom - 1), kGreen) << name;
    // Where the logo touches the left edge there is no pixel beside it, and where it reaches row
    // 300 the bar begins; those sides are skipped.
    if (d.left > 0) {
      EXPECT_EQ(surface->PixelAt(d.left - 1, d.top), RGB(0, 0, 0)) << name;
    }
    if (d.bottom < 300) {
      EXPECT_EQ(surface->PixelAt(d.left, d.bottom), RGB(0, 0, 0)) << name;
    }
  }
}

TEST_F(DrawTest, TheCountdownSitsBelowTheLogoOrInTheCentre) {
  // With EventStart given, Open succeeds but the idle picture with its countdown is still what
  // gets painted.
  Create({{"EventStart", CComVariant(3725.0)}}, CRect(0, 0, 400, 316));
  EXPECT_EQ(CallLong("Open", {CComVariant("C:\\MEDIA\\CLIP.MPG")}), 1);
  Tick(1);
  const auto centred = Paint(400, 316, "idle_countdown.png");
  const auto [top, bottom] = RowsOf(*centred, 300, kRed);
  ASSERT_GE(top, 0) << "the countdown is red";
  // The middle of 300 rows is 150. The margin of 10 allows for digits whose ink is not centred in
  // their character cell.
  EXPECT_NEAR((top + bottom) / 2, 150, 10);

  WriteBmp(jovtest::SandboxDir() + "/cwd/logo.bmp", 200, 100, kGreen);
  Put("Logo", CComVariant("logo.bmp"));
  const auto below = Paint(400, 316, "idle_logo_countdown.png");
  const auto [logoTop, logoBottom] = RowsOf(*below, 300, kGreen);
  EXPECT_EQ(logoTop, 100);
  EXPECT_EQ(logoBottom, 199);
  const auto [textTop, textBottom] = RowsOf(*below, 300, kRed);
  // The logo covers rows 100 to 199, so the text has to lie within 200 to 299, above the bar.
  EXPECT_GT(textTop, logoBottom);
  EXPECT_LE(textBottom, 299);
}

}  // namespace

namespace {

// A BMP logo fetched over HTTP is drawn as a local one is, upright; a fetch that fails, or a
// body that is no BMP, keeps the logo drawn before and leaves no temporary file behind.
TEST_F(DrawTest, ABmpLogoOverHttpIsDrawnAndAFailedOneKeepsThePrevious) {
  std::string bmp = BmpBytes(200, 100, kGreen);
  ASSERT_FALSE(bmp.empty());
  // The top half red: a BMP stores its rows bottom up, so the last rows of the file.
  for (int y = 50; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      char* pixel = &bmp[54 + static_cast<size_t>(y) * 600 + static_cast<size_t>(x) * 3];
      pixel[0] = 0;
      pixel[1] = 0;
      pixel[2] = static_cast<char>(255);
    }

  jovtest::ScriptedHttpServer server;
  ASSERT_TRUE(server.IsListening());
  server.SetScript({jovtest::ServerStep::Send(
      jovtest::HttpHeader("HTTP/1.0 200 OK", "Content-Length: " + std::to_string(bmp.size()) + "\r\n") + bmp)});
  Create({{"BackgroundColor", CComVariant("#000000")}}, CRect(0, 0, 400, 316));
  const int filesBefore = TemporaryFiles();
  Put("Logo", CComVariant(server.Url("/pics/Logo.bmp").c_str()));
  ASSERT_TRUE(AwaitLogo());
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].rfind("GET /pics/Logo.bmp ", 0), 0u) << server.Requests()[0];
  EXPECT_EQ(TemporaryFiles(), filesBefore);

  auto expectServedLogo = [&](const char* when) {
    const auto surface = Paint(400, 316, "idle_http_bmp.png");
    EXPECT_EQ(surface->PixelAt(100, 100), kRed) << when;
    EXPECT_EQ(surface->PixelAt(299, 149), kRed) << when;
    EXPECT_EQ(surface->PixelAt(100, 150), kGreen) << when;
    EXPECT_EQ(surface->PixelAt(299, 199), kGreen) << when;
    EXPECT_EQ(surface->PixelAt(99, 100), RGB(0, 0, 0)) << when;
  };
  expectServedLogo("served");

  struct Failure {
    const char* what;
    std::string answer;
  } const failures[] = {
      {"not found", jovtest::HttpHeader("HTTP/1.0 404 Not Found")},
      {"no BMP", jovtest::HttpHeader("HTTP/1.0 200 OK", "Content-Length: 10\r\n") + "BMxxxxxxxx"},
  };
  for (const Failure& failure : failures) {
    jovtest::ScriptedHttpServer other;
    other.SetScript({jovtest::ServerStep::Send(failure.answer)});
    Put("Logo", CComVariant(other.Url("/pics/Other.bmp").c_str()));
    ASSERT_TRUE(AwaitLogo()) << failure.what;
    EXPECT_EQ(other.Requests().size(), 1u) << failure.what;
    EXPECT_EQ(TemporaryFiles(), filesBefore) << failure.what;
    expectServedLogo(failure.what);
  }
}

}  // namespace

namespace {

// A logo over HTTP is fetched while the window thread goes on: the previous logo stays drawn
// until the new picture has come, and a server that sends its header and then stalls, or one
// that fails, leaves it drawn; nothing stays behind in the temporary folder.
TEST_F(DrawTest, ALogoOverHttpIsDrawnWhenItArrivesAndTheOldOneStaysUntilThen) {
  Create({{"BackgroundColor", CComVariant("#000000")}}, CRect(0, 0, 400, 316));
  const int filesBefore = TemporaryFiles();
  WriteBmp(jovtest::SandboxDir() + "/cwd/first.bmp", 200, 100, kGreen);
  Put("Logo", CComVariant("first.bmp"));
  auto logoAt = [&](const char* png) { return Paint(400, 316, png)->PixelAt(150, 150); };
  ASSERT_EQ(logoAt("idle_first.png"), kGreen);

  const std::string red = BmpBytes(200, 100, kRed);
  const std::string header =
      jovtest::HttpHeader("HTTP/1.0 200 OK", "Content-Length: " + std::to_string(red.size()) + "\r\n");
  jovtest::ScriptedHttpServer slow;
  slow.SetScript({jovtest::ServerStep::Send(header), jovtest::ServerStep::Pause(300), jovtest::ServerStep::Send(red)});
  Put("Logo", CComVariant(slow.Url("/pics/Red.bmp").c_str()));
  EXPECT_TRUE(Ctrl().IsLogoFetchPending()) << "the property returns before the picture has come";
  EXPECT_EQ(logoAt("idle_while_fetching.png"), kGreen);
  ASSERT_TRUE(AwaitLogo());
  EXPECT_EQ(logoAt("idle_arrived.png"), kRed);

  auto stalled = std::make_unique<jovtest::ScriptedHttpServer>();
  stalled->SetScript({jovtest::ServerStep::Send(header), jovtest::ServerStep::Pause(60000)});
  Put("Logo", CComVariant(stalled->Url("/pics/Never.bmp").c_str()));
  ASSERT_TRUE(PumpUntil([&] { return stalled->Requests().size() == 1; }, 10000));
  EXPECT_TRUE(Ctrl().IsLogoFetchPending());
  EXPECT_EQ(GetText("ShowControlBar"), "TRUE") << "the host's calls are answered meanwhile";
  EXPECT_EQ(logoAt("idle_stalled.png"), kRed);
  stalled.reset();  // the connection goes with the body unsent
  ASSERT_TRUE(AwaitLogo());
  EXPECT_EQ(logoAt("idle_after_stall.png"), kRed);
  EXPECT_EQ(TemporaryFiles(), filesBefore);
}

}  // namespace
