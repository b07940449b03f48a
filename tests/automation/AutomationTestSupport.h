#pragma once
// Shared pieces of the automation tests: a host's view of a control (calls by name through
// IDispatch, arguments in their natural order), an event sink that records what reached it and
// on which thread, and message-queue helpers for the control's window.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComVariant.h"
#include "platform/com/Dispatch.h"
#include "platform/core/Geometry.h"

namespace autotest {

using coretest::TestThread;
using coretest::WatchedTest;

// The DISPID of a name, or DISPID_UNKNOWN.
DISPID DispidOf(IDispatch* object, const char* name);

// Calls by name; args in the order the member declares them. The HRESULT of Invoke; argError
// receives the failing argument's index in the order given here.
HRESULT Call(IDispatch* object, const char* name, std::initializer_list<CComVariant> args, CComVariant* result = nullptr,
             int* argError = nullptr);
HRESULT Put(IDispatch* object, const char* name, const CComVariant& value, int* argError = nullptr);
HRESULT Get(IDispatch* object, const char* name, CComVariant* value);

// The value as text, for comparing: "I4:5", "BSTR:abc", "BOOL:-1", "R8:2.5", "EMPTY".
std::string Describe(const VARIANT& value);

struct ReceivedEvent {
  std::string sink;
  DISPID dispid;
  std::vector<std::string> args;  // Describe of each, in declaration order
  DWORD thread;
};

// Everything the sinks of one test got, in order.
class EventLog {
 public:
  void Add(ReceivedEvent event);
  std::vector<ReceivedEvent> Take();

 private:
  std::mutex m_mutex;
  std::vector<ReceivedEvent> m_events;  // guarded by m_mutex
};

class EventSink : public plat::ComObject<IDispatch> {
 public:
  EventSink(std::string name, EventLog& log) : m_name(std::move(name)), m_log(log) {}

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override;

 private:
  std::string m_name;
  EventLog& m_log;
};

// Dispatches what the calling thread's queue holds now, without waiting.
void PumpPending();

// A top-level window of the host on the calling thread, destroyed with the object. It paints
// itself white and counts its WM_PAINTs.
class HostWindow {
 public:
  explicit HostWindow(const CRect& rect);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND get() const { return m_window; }
  static int Paints();

 private:
  HWND m_window;
};

// The colour the presenter shows at a point of a window's client area.
COLORREF ShownPixel(HWND window, int x, int y);

}  // namespace autotest
