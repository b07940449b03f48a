// The reference of the control's surface: the committed docs/control.md is what the control the
// build made describes, `jovplayer --help-params` lists the page parameters with the types and
// defaults a load from an empty page gives, and a stale reference is refused with the way out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/CoreTestSupport.h"
#include "host/ProgramRun.h"
#include "support/TestSandbox.h"

namespace {

using hosttest::Result;

class ReferenceTest : public coretest::WatchedTest {};

Result RunReference(const std::vector<std::string>& args) {
  return hosttest::Run(jovtest::ProgramDir() + "/jovref", args);
}

// The rows --help-params prints for each name, spaces squeezed.
std::string RowOf(const std::string& listing, const std::string& name) {
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first, word, row;
    words >> first;
    if (first != name) continue;
    row = first;
    while (words >> word) row += " " + word;
    return row;
  }
  return "";
}

TEST_F(ReferenceTest, TheCommittedReferenceMatchesTheControl) {
  const Result check = RunReference({"--check", JOV_CONTROL_DOC});
  EXPECT_EQ(check.status, 0) << check.err;
}

TEST_F(ReferenceTest, AStaleReferenceIsRefusedWithHowToRefreshIt) {
  const std::string stale = jovtest::SandboxDir() + "/control.md";
  std::string text = hosttest::ReadFile(JOV_CONTROL_DOC);
  const size_t volume = text.find("`Volume`");
  ASSERT_NE(volume, std::string::npos);
  text.replace(volume, 8, "`Loudness`");
  std::ofstream(stale, std::ios::binary) << text;
  const Result check = RunReference({"--check", stale});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.err.find("cmake --build build --target control_doc"), std::string::npos) << check.err;
  EXPECT_EQ(RunReference({"--check", jovtest::SandboxDir() + "/missing.md"}).status, 1);
}

TEST_F(ReferenceTest, HelpParamsListsEachPageParameterWithTypeAndDefault) {
  const Result listing = hosttest::Start({"--help-params"});
  ASSERT_EQ(listing.status, 0) << listing.err;
  const struct {
    const char* name;
    const char* row;  // "" when loading the control does not read it
  } cases[] = {
      {"ShowControlBar", "ShowControlBar VARIANT_BOOL true"},
      {"Repeat", "Repeat VARIANT_BOOL false"},
      {"MediaURL", "MediaURL BSTR \"\""},
      {"SelectionEnd", "SelectionEnd double -1.0"},
      {"BackgroundColor", "BackgroundColor BSTR \"#000000\""},
      {"Volume", "Volume long 50"},
      {"KaraokeTrack", "KaraokeTrack long 0"},
      // Set only by a script, never read from a page.
      {"CodePage", ""},
      {"CursorType", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RowOf(listing.out, c.name), c.row) << c.name << "\n" << listing.out;
  EXPECT_EQ(listing.out.rfind("NAME", 0), 0u) << listing.out;
}

}  // namespace
