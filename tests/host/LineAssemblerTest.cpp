// The split of a client's bytes into request lines: lines that arrive in pieces, the end of the
// stream, and the bound that refuses a line too long to hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/jovplayer/LineAssembler.h"

namespace {

using jovplayer::kMaxRequestLine;
using jovplayer::LineAssembler;

// What the assembler gave for `pieces` fed one by one and then ended: each line, or "<refused>".
std::vector<std::string> Assemble(const std::vector<std::string>& pieces) {
  std::vector<std::string> lines;
  LineAssembler assembler([&](std::string line, bool tooLong) { lines.push_back(tooLong ? "<refused>" : line); });
  for (const std::string& piece : pieces) assembler.Feed(piece.data(), piece.size());
  assembler.Finish();
  return lines;
}

TEST(LineAssemblerTest, LinesComeWholeAndTooLongOnesAreRefusedOnce) {
  const std::string atBound(kMaxRequestLine, 'a');
  const std::string half(kMaxRequestLine / 2 + 1, 'b');
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
  } cases[] = {
      {"lines in one piece, CR LF ends and blank lines", {"one\r\ntwo\n \t\n\nthree\n"}, {"one", "two", "three"}},
      {"a line split over pieces", {"o", "n", "e\ntw", "o\n"}, {"one", "two"}},
      {"a last line without its newline", {"one\nlast"}, {"one", "last"}},
      {"a line exactly at the bound", {atBound + "\nnext\n"}, {atBound, "next"}},
      {"one byte over, then the next line", {atBound + "x\nnext\n"}, {"<refused>", "next"}},
      {"over the bound across pieces, its rest skipped", {half, half, half, "tail\nnext\n"}, {"<refused>", "next"}},
      {"over the bound at the end of the stream", {atBound, "x"}, {"<refused>"}},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    const std::vector<std::string> lines = Assemble(entry.pieces);
    EXPECT_EQ(lines, entry.lines);
  }
}

}  // namespace
