#include "platform/reg/KeyHandleTable.h"

#include "platform/core/Immortal.h"

namespace plat {
namespace {

// Tokens step like aligned pointers, start well above null and step over the predefined roots'
// values, so the two can never meet.
constexpr uintptr_t kFirstToken = 0x10000;
constexpr uintptr_t kTokenStep = 0x10;

uintptr_t TokenOf(HKEY handle) { return reinterpret_cast<uintptr_t>(handle); }

}  // namespace

KeyHandleTable& KeyHandleTable::Instance() {
  static Immortal<KeyHandleTable> instance;
  return instance.value;
}

HKEY KeyHandleTable::Add(KeyId key) {
  MutexLock lock(m_mutex);
  uintptr_t token = m_lastToken ? m_lastToken + kTokenStep : kFirstToken;
  if (token >= TokenOf(HKEY_CLASSES_ROOT) && token <= TokenOf(HKEY_LOCAL_MACHINE))
    token += kTokenStep;
  m_lastToken = token;
  m_open.emplace(token, key);
  return reinterpret_cast<HKEY>(token);
}

bool KeyHandleTable::Lookup(HKEY handle, KeyId* key) {
  MutexLock lock(m_mutex);
  auto found = m_open.find(TokenOf(handle));
  if (found == m_open.end()) return false;
  *key = found->second;
  return true;
}

bool KeyHandleTable::Remove(HKEY handle) {
  MutexLock lock(m_mutex);
  return m_open.erase(TokenOf(handle)) > 0;
}

}  // namespace plat
