#include "platform/com/EventConnection.h"

#include <utility>

#include "platform/com/AutomationErrors.h"

namespace plat {

HRESULT EventConnection::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = m_events;
  return S_OK;
}

HRESULT EventConnection::Advise(IUnknown* sink, DWORD* cookie) {
  if (!cookie) return E_POINTER;
  *cookie = 0;
  if (!sink) return E_POINTER;
  CComPtr<IDispatch> dispatch;
  // A sink for an event interface is an IDispatch that answers the interface's own IID too.
  if (FAILED(sink->QueryInterface(m_events, reinterpret_cast<void**>(&dispatch))) &&
      FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) {
    return CONNECT_E_CANNOTCONNECT;
  }
  MutexLock lock(m_mutex);
  *cookie = m_nextCookie++;
  m_sinks.push_back(Sink{*cookie, std::move(dispatch)});
  return S_OK;
}

HRESULT EventConnection::Unadvise(DWORD cookie) {
  CComPtr<IDispatch> released;
  {
    MutexLock lock(m_mutex);
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
      if (it->cookie == cookie) {
        // Released after the lock: the sink's destructor may call back into this point.
        released = std::move(it->dispatch);
        m_sinks.erase(it);
        return S_OK;
      }
    }
  }
  return CONNECT_E_NOCONNECTION;
}

std::vector<CComPtr<IDispatch>> EventConnection::Sinks() const {
  MutexLock lock(m_mutex);
  std::vector<CComPtr<IDispatch>> sinks;
  sinks.reserve(m_sinks.size());
  for (const Sink& sink : m_sinks) sinks.push_back(sink.dispatch);
  return sinks;
}

void EventConnection::DisconnectAll() {
  std::vector<Sink> released;
  {
    MutexLock lock(m_mutex);
    released.swap(m_sinks);
  }
}

}  // namespace plat

