/*
 * Counts nested locks, so that the owner is recorded on the first and cleared, before the mutex is
 * released, on the last.
 */
#include "platform/core/CCriticalSection.h"

BOOL CCriticalSection::Lock() {
  m_mutex.lock();
  if (m_depth++ == 0) m_owner.store(std::this_thread::get_id());
  return TRUE;
}

BOOL CCriticalSection::Unlock() {
  if (m_owner.load() != std::this_thread::get_id()) return FALSE;
  if (--m_depth == 0) m_owner.store(std::thread::id());
  m_mutex.unlock();
  return TRUE;
}
