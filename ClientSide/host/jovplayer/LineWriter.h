#pragma once
// Standard output as JSON lines: one whole line per write, flushed at once, so a reader sees
// events and replies in the order they happened. Any thread may write.
#include <cstdio>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace jovplayer {

// One protocol line with its newline; invalid UTF-8 in a control's text is replaced rather
// than ending the program.
std::string JsonLine(const nlohmann::json& line);

class LineWriter {
 public:
  explicit LineWriter(std::FILE* out) : m_out(out) {}
  void Write(const nlohmann::json& line);

 private:
  std::mutex m_mutex;
  std::FILE* m_out;  // writes guarded by m_mutex
};

}  // namespace jovplayer
