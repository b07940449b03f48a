#pragma once
// Standard output as JSON lines: one whole line per write, flushed at once, so a reader sees
// events and replies in the order they happened. Any thread may write. When a write fails (the
// reader has gone: EPIPE, as SIGPIPE is ignored during a run; or the disk is full) nothing more
// is written, and `failed` is called once, on the writing thread, to end the run.
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/ThreadSafety.h"

namespace jovplayer {

// One protocol line with its newline; invalid UTF-8 in a control's text is replaced rather
// than ending the program.
std::string JsonLine(const nlohmann::json& line);

class LineWriter {
 public:
  explicit LineWriter(std::FILE* out, std::function<void()> failed = nullptr)
      : m_out(out), m_failed(std::move(failed)) {}
  void Write(const nlohmann::json& line);
  // The errno of the write that failed; 0 while every write has gone through.
  int Failure();

 private:
  plat::Mutex m_mutex;
  std::FILE* m_out GUARDED_BY(m_mutex);
  const std::function<void()> m_failed;
  int m_failure GUARDED_BY(m_mutex) = 0;
};

}  // namespace jovplayer
