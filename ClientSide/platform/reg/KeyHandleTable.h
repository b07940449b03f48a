#pragma once
// The open key handles of the process: each HKEY given out is a token naming a key id in this
// table until RegCloseKey removes it. Tokens are never reused, so a closed or made-up handle is
// told apart from a live one instead of being followed. Safe from any thread.
#include <mutex>
#include <unordered_map>

#include "platform/core/ThreadSafety.h"
#include "platform/reg/KeyRows.h"
#include "platform/reg/WinReg.h"

namespace plat {

template <typename T>
union Immortal;

class KeyHandleTable {
 public:
  static KeyHandleTable& Instance();

  HKEY Add(KeyId key);
  // False for a handle that is not open.
  bool Lookup(HKEY handle, KeyId* key);
  bool Remove(HKEY handle);

 private:
  friend union Immortal<KeyHandleTable>;
  KeyHandleTable() = default;

  Mutex m_mutex;
  // --- The following fields are guarded by m_mutex.
  uintptr_t m_lastToken GUARDED_BY(m_mutex) = 0;
  std::unordered_map<uintptr_t, KeyId> m_open GUARDED_BY(m_mutex);
};

}  // namespace plat
