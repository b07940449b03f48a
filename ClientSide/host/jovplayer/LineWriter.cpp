#include "host/jovplayer/LineWriter.h"

namespace jovplayer {

void LineWriter::Write(const nlohmann::json& line) {
  // Invalid UTF-8 in a control's text is replaced rather than ending the program.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::lock_guard<std::mutex> lock(m_mutex);
  std::fputs(text.c_str(), m_out);
  std::fputc('\n', m_out);
  std::fflush(m_out);
}

}  // namespace jovplayer
