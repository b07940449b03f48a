#pragma once
// Splits the bytes of one client's stream into request lines, each at most kMaxRequestLine bytes:
// a longer line is given as one refusal and the rest of it up to its newline is skipped, so a
// client cannot make the container hold an unbounded line. Used by one reading thread.
#include <cstddef>
#include <functional>
#include <string>

namespace jovplayer {

constexpr size_t kMaxRequestLine = 1 << 20;
// What one read of a client's stream takes at most: a long line comes in a few dozen reads, not
// hundreds.
constexpr size_t kReadChunk = 64 << 10;

class LineAssembler {
 public:
  // A whole line (without its newline), or `tooLong` for a line over the bound.
  using LineHandler = std::function<void(std::string line, bool tooLong)>;

  explicit LineAssembler(LineHandler handler) : m_handler(std::move(handler)) {}

  void Feed(const char* bytes, size_t count);
  // The end of the stream: a last line without its newline still counts.
  void Finish();

 private:
  void Emit(std::string line);

  const LineHandler m_handler;
  std::string m_pending;
  bool m_skipping = false;  // inside a refused line, until its newline
};

}  // namespace jovplayer
