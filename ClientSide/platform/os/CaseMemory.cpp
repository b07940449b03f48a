/*
 * Keeps the entries in a list ordered by age, with a hash index into its nodes, so finding,
 * renewing and dropping an entry need no scan.
 */
#include "platform/os/CaseMemory.h"

namespace plat {

CaseMemory::CaseMemory(size_t capacity) : m_capacity(capacity > 0 ? capacity : 1) {}

void CaseMemory::Remember(std::string_view key, std::string_view original) {
  MutexLock hold(m_lock);
  if (auto found = m_index.find(key); found != m_index.end()) {
    auto node = found->second;
    // The index key views the string inside the node, so the index entry must go first; erasing
    // the node first would leave that key dangling.
    m_index.erase(found);
    m_entries.erase(node);
  }
  m_entries.emplace_back(std::string(key), std::string(original));
  auto newest = std::prev(m_entries.end());
  // Keyed by the node's own copy, since the caller's view may not outlive this call.
  m_index.emplace(newest->first, newest);
  if (m_entries.size() > m_capacity) {
    m_index.erase(m_entries.front().first);
    m_entries.pop_front();
  }
}

std::optional<std::string> CaseMemory::Lookup(std::string_view key) const {
  MutexLock hold(m_lock);
  auto found = m_index.find(key);
  if (found == m_index.end()) return std::nullopt;
  return found->second->second;
}

CaseMemory& CaseMemory::Shared() {
  static CaseMemory table;
  return table;
}

void RememberOriginalCase(std::string_view upperKey, std::string_view original) {
  CaseMemory::Shared().Remember(upperKey, original);
}

std::optional<std::string> LookupOriginalCase(std::string_view key) {
  return CaseMemory::Shared().Lookup(key);
}

}  // namespace plat
