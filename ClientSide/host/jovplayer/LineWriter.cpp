#include "host/jovplayer/LineWriter.h"

namespace jovplayer {

std::string JsonLine(const nlohmann::json& line) {
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

void LineWriter::Write(const nlohmann::json& line) {
  const std::string text = JsonLine(line);
  std::lock_guard<std::mutex> lock(m_mutex);
  std::fputs(text.c_str(), m_out);
  std::fflush(m_out);
}

}  // namespace jovplayer
