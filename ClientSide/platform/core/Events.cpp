#include "platform/core/Events.h"

#include <memory>

#include "platform/core/HandleTable.h"
#include "platform/core/KernelObject.h"

namespace {

class EventObject final : public plat::KernelObject {
 public:
  EventObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

  void Set() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_signalled = true;
    }
    SignalChanged();
  }

  void Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
  }

 protected:
  // Every waiter is woken; the first to get here takes an auto-reset signal and the others find
  // the event reset and wait on.
  bool TryAcquireLocked() override {
    if (!m_signalled) return false;
    if (!m_manualReset) m_signalled = false;
    return true;
  }

 private:
  const bool m_manualReset;
  bool m_signalled;  // guarded by m_mutex
};

}  // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  if (name) return nullptr;
  return plat::HandleTable::Instance().Insert(std::make_shared<EventObject>(manualReset, initialState));
}

BOOL SetEvent(HANDLE event) {
  auto object = plat::HandleTable::Instance().ResolveAs<EventObject>(event);
  if (!object) return FALSE;
  object->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto object = plat::HandleTable::Instance().ResolveAs<EventObject>(event);
  if (!object) return FALSE;
  object->Reset();
  return TRUE;
}
