#pragma once
// Remembers, for a text the system has upper-cased, the text as it was given, so the layer can
// open the original-case form of a locator while the system goes on seeing upper case. A bounded
// table: past its capacity the oldest entry drops out, and recording a key again makes the new
// original the answer and the entry the newest. Safe from any thread: every member is guarded by
// m_lock.
#include <cstddef>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/core/ThreadSafety.h"

namespace plat {

class CaseMemory {
 public:
  static constexpr size_t kDefaultCapacity = 512;

  // A capacity of 0 is taken as 1: the newest entry is always kept.
  explicit CaseMemory(size_t capacity = kDefaultCapacity);
  CaseMemory(const CaseMemory&) = delete;
  CaseMemory& operator=(const CaseMemory&) = delete;

  // The key is matched exactly, byte for byte, as the system will hand the text on later.
  void Remember(std::string_view key, std::string_view original);
  std::optional<std::string> Lookup(std::string_view key) const;

  // The one table of the process, shared by whoever records and whoever opens.
  static CaseMemory& Shared();

 private:
  using Entry = std::pair<std::string, std::string>;

  mutable Mutex m_lock;
  const size_t m_capacity;
  // Guarded by m_lock. Oldest first; m_index maps each key (viewing the key string inside its
  // list node, which never moves) to its node.
  std::list<Entry> m_entries GUARDED_BY(m_lock);
  std::unordered_map<std::string_view, std::list<Entry>::iterator> m_index GUARDED_BY(m_lock);
};

// The shared table's Remember and Lookup.
void RememberOriginalCase(std::string_view upperKey, std::string_view original);
std::optional<std::string> LookupOriginalCase(std::string_view key);

}  // namespace plat
