#include "host/jovplayer/LineAssembler.h"

#include <cstring>

namespace jovplayer {

void LineAssembler::Emit(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.find_first_not_of(" \t") == std::string::npos) return;
  m_handler(std::move(line), false);
}

void LineAssembler::Feed(const char* bytes, size_t count) {
  const char* end = bytes + count;
  while (bytes < end) {
    const char* newline = static_cast<const char*>(memchr(bytes, '\n', static_cast<size_t>(end - bytes)));
    const char* stop = newline ? newline : end;
    if (!m_skipping) {
      m_pending.append(bytes, static_cast<size_t>(stop - bytes));
      if (m_pending.size() > kMaxRequestLine) {
        m_pending.clear();
        m_pending.shrink_to_fit();
        m_skipping = true;
        m_handler({}, true);
      }
    }
    if (!newline) return;
    if (m_skipping)
      m_skipping = false;
    else
      Emit(std::move(m_pending));
    m_pending.clear();
    bytes = newline + 1;
  }
}

void LineAssembler::Finish() {
  if (!m_skipping) Emit(std::move(m_pending));
  m_pending.clear();
  m_skipping = false;
}

}  // namespace jovplayer
