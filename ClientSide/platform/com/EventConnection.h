#pragma once
// plat::EventConnection: the connection point of one event interface. It keeps the connected
// sinks in the order they were advised and hands out a snapshot of them for firing, so a sink
// may advise or unadvise from inside an event. Every method may be called from any thread.
#include <mutex>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/core/ThreadSafety.h"

namespace plat {

class EventConnection : public ComObject<IConnectionPoint> {
 public:
  explicit EventConnection(const IID& events) : m_events(events) {}

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;

  // The sinks connected now, in the order they were advised.
  std::vector<CComPtr<IDispatch>> Sinks() const;
  // Lets go of every sink (the object is going away).
  void DisconnectAll();

 private:
  struct Sink {
    DWORD cookie;
    CComPtr<IDispatch> dispatch;
  };

  const IID m_events;
  mutable Mutex m_mutex;
  // --- Guarded by m_mutex.
  std::vector<Sink> m_sinks GUARDED_BY(m_mutex);
  DWORD m_nextCookie GUARDED_BY(m_mutex) = 1;
};

}  // namespace plat
