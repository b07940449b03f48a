#include "host/jovplayer/LineWriter.h"

#include <cerrno>

namespace jovplayer {

std::string JsonLine(const nlohmann::json& line) {
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

void LineWriter::Write(const nlohmann::json& line) {
  const std::string text = JsonLine(line);
  {
    plat::MutexLock lock(m_mutex);
    if (m_failure) return;
    errno = 0;
    if (std::fputs(text.c_str(), m_out) != EOF && std::fflush(m_out) == 0) return;
    m_failure = errno ? errno : EIO;
  }
  if (m_failed) m_failed();
}

int LineWriter::Failure() {
  plat::MutexLock lock(m_mutex);
  return m_failure;
}

}  // namespace jovplayer
