// Frames for the host on the scripted graph: the address handed out in the value field, the
// JPEG save with its status text, and a failed save that leaves the existing file alone.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "control/ControlFixture.h"
#include "support/ReplacedPaths.h"
#include "support/TestSandbox.h"

namespace {

using controltest::ControlTest;
using controltest::Text;
using ::testing::ElementsAre;
using plat::GraphCall;

// Checks how the control hands out video frames, as a memory address and as a JPEG file, against
// one fixed picture. The setup builds that picture as a bitmap header followed by its pixels and
// makes it the scripted graph's default answer to an image request. Each test then creates the
// control, opens a clip and calls the capture methods by name; the save tests inspect the files
// left in the sandbox.
class CaptureTest : public ControlTest {
 protected:
  // The renderer's image: a 32 x 24 picture of 24 bits, bottom-up, one grey.
  void SetUp() override {
    // A row takes 32 * 3 = 96 bytes, already a multiple of four as bitmap rows require, so no
    // padding is needed. The whole image is 40 + 96 * 24 = 2344 bytes.
    const int width = 32, height = 24, stride = width * 3;
    m_image.assign(40 + static_cast<size_t>(stride * height), 0x80);
    // Stores the low byte first, as bitmap headers do: a width of 32 becomes 20 00 00 00 in hex.
    auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) m_image[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    std::memset(m_image.data(), 0, 40);
    put32(0, 40);
    put32(4, width);
    put32(8, height);
    // The plane count and the bits per pixel are 16-bit fields; their high bytes stay zero from
    // the memset.
    m_image[12] = 1;
    m_image[14] = 24;
    plat::GraphAnswer answer;
    answer.image = m_image;
    m_script->SetDefault(GraphCall::GetCurrentImage, answer);
  }
  // A file that cannot be opened reads as an empty string, which the size check in the save test
  // would catch.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<BYTE> m_image;
};

TEST_F(CaptureTest, TheFrameAddressTravelsInTheValueFieldOfAnEmptyVariant) {
  Create();
  CComVariant none = Call("GetCurrentFrame");
  EXPECT_EQ(none.vt, VT_EMPTY);
  EXPECT_EQ(none.byref, nullptr) << "nothing open";
  OpenClip();
  CComVariant frame = Call("GetCurrentFrame");
  EXPECT_EQ(frame.vt, VT_EMPTY);
  // Fatal, because the comparison below reads through this pointer.
  ASSERT_NE(frame.byref, nullptr);
  EXPECT_EQ(std::memcmp(frame.byref, m_image.data(), m_image.size()), 0);
  CComVariant at = Call("GetFrameAt", {CComVariant(10.0)});
  EXPECT_NE(at.byref, nullptr);
}

TEST_F(CaptureTest, SaveAsJpgWritesTheFrameAndNamesThePosition) {
  Create();
  const std::string path = jovtest::SandboxDir() + "/cwd/frame.jpg";
  EXPECT_EQ(Text(Call("SaveAsJpg", {CComVariant(-1.0), CComVariant(16L), CComVariant(12L), CComVariant(path.c_str())})),
            "FALSE")
      << "nothing open";
  OpenClip("C:\\MEDIA\\CLIP.MPG", 30);
  // Position 99 lies beyond the 30 the clip was opened with; the status text must name 29 seconds,
  // not 99. The size 16 x 12 halves both sides of the picture.
  EXPECT_EQ(Text(Call("SaveAsJpg", {CComVariant(99.0), CComVariant(16L), CComVariant(12L), CComVariant(path.c_str())})),
            "TRUE");
  const std::vector<std::string> events = Events();
  EXPECT_THAT(events, ::testing::Contains("StatusChange(Image captured at 29 sec)"));
  const std::string saved = Contents(path);
  ASSERT_GT(saved.size(), 2u);
  // FF D8 opens every JPEG file. The cast matters where char is signed, since 0xFF would otherwise
  // compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(saved[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(saved[1]), 0xD8);

  // Growing one side while shrinking the other cannot be scaled: the save fails and the file
  // from before is still there, whole.
  EXPECT_EQ(Text(Call("SaveAsJpg", {CComVariant(-1.0), CComVariant(64L), CComVariant(12L), CComVariant(path.c_str())})),
            "FALSE");
  EXPECT_EQ(Contents(path), saved);
  for (const auto& entry : std::filesystem::directory_iterator(jovtest::SandboxDir() + "/cwd"))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << "no partial file is left behind";
}

TEST_F(CaptureTest, SaveAsJpgReplacesOnlyARegularFileAndKeepsItsMode) {
  Create();
  OpenClip("C:\\MEDIA\\CLIP.MPG", 30);
  int round = 0;
  for (const jovtest::ReplacedPathCase& c : jovtest::ReplacedPathCases()) {
    SCOPED_TRACE(c.label);
    // Each case gets a numbered directory of its own, so nothing left by one case can affect the
    // next.
    const std::string path = jovtest::SandboxDir() + "/kinds" + std::to_string(round++) + "/frame.jpg";
    const jovtest::PathBefore before = jovtest::MakePath(path, c.kind);
    // A kind of path that could not be set up here is skipped, not counted as a failure.
    if (!before.made) continue;
    EXPECT_EQ(Text(Call("SaveAsJpg", {CComVariant(5.0), CComVariant(16L), CComVariant(12L), CComVariant(path.c_str())})),
              c.replaced ? "TRUE" : "FALSE");
    if (c.replaced)
      jovtest::ExpectReplaced(path, before, "\xFF\xD8");
    else
      jovtest::ExpectUntouched(path, before);
    // Runs after refused saves as well as successful ones.
    jovtest::ExpectNoPartialFiles(path);
  }
}

}  // namespace
