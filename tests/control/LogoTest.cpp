// The logo fetched over HTTP: a JPEG picture turned into the idle picture's bitmap, fetched
// under the case the host gave although the property reads back upper-cased, with no
// temporary file left behind; a fetch that fails keeps the previous logo.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "control/ControlFixture.h"
#include "images/JpegFile.h"
#include "net/ScriptedHttpServer.h"
#include "platform/gdi/CBitmap.h"
#include "support/TestSandbox.h"

namespace {

using controltest::ControlTest;

// A JPEG file of 40 x 20 pixels of one colour, as bytes.
std::string GreenJpeg() {
  const int width = 40, height = 20, stride = width * 3;
  std::vector<BYTE> dib(40 + static_cast<size_t>(stride * height));
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, width);
  put32(8, height);
  dib[12] = 1;
  dib[14] = 24;
  for (size_t i = 40; i + 2 < dib.size(); i += 3) {
    dib[i] = 0;
    dib[i + 1] = 200;
    dib[i + 2] = 0;
  }
  const std::string path = jovtest::SandboxDir() + "/cwd/green.jpg";
  CString error;
  EXPECT_TRUE(WriteDibAsJpeg(dib.data(), dib.size(), 100, path.c_str(), &error)) << static_cast<const char*>(error);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  return bytes;
}

int FilesIn(const std::string& dir) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

TEST_F(ControlTest, ALogoFetchedOverHttpBecomesTheIdleBitmap) {
  jovtest::ScriptedHttpServer server;
  ASSERT_TRUE(server.IsListening());
  const std::string jpeg = GreenJpeg();
  server.SetScript({jovtest::ServerStep::Send(
      jovtest::HttpHeader("HTTP/1.0 200 OK", "Content-Type: image/jpeg\r\nContent-Length: " +
                                                  std::to_string(jpeg.size()) + "\r\n") +
      jpeg)});
  Create();
  const std::string tmp = jovtest::SandboxDir() + "/tmp";
  const int filesBefore = std::filesystem::exists(tmp) ? FilesIn(tmp) : 0;
  const std::string url = server.Url("/pics/Logo.jpg");
  Put("Logo", CComVariant(url.c_str()));
  ASSERT_TRUE(AwaitLogo());
  EXPECT_EQ(GetText("Logo"), std::string(static_cast<const char*>(CString(url.c_str()).MakeUpper())));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].rfind("GET /pics/Logo.jpg ", 0), 0u) << server.Requests()[0];
  if (std::filesystem::exists(tmp)) {
    EXPECT_EQ(FilesIn(tmp), filesBefore) << "no temporary file remains";
  }

  // A second logo that cannot be fetched leaves this one in place.
  jovtest::ScriptedHttpServer missing;
  missing.SetScript({jovtest::ServerStep::Send(jovtest::HttpHeader("HTTP/1.0 404 Not Found"))});
  Put("Logo", CComVariant(missing.Url("/none.jpg").c_str()));
  ASSERT_TRUE(AwaitLogo());
  EXPECT_EQ(missing.Requests().size(), 1u);
}

}  // namespace
