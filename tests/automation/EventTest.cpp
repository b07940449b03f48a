// Events: sinks connect through the control's connection point and receive what FireEvent
// fires, in the order they connected, on the thread of the control's window, also when the
// event is fired from another thread.
#include <gmock/gmock.h>

#include <atomic>
#include <utility>

#include "automation/AutomationTestSupport.h"
#include "automation/TestControl.h"
#include "platform/com/AutomationErrors.h"
#include "platform/com/MemoryPropertyBag.h"
#include "platform/core/Events.h"
#include "platform/core/Threads.h"
#include "platform/ui/MessageApi.h"

namespace {

using autotest::CTestCtrl;
using autotest::EventLog;
using autotest::EventSink;
using autotest::ReceivedEvent;
using ::testing::ElementsAre;

// Puts sink, DISPID and arguments into one line per event, so a single ElementsAre checks
// receiver, order and values together: FireOpen("CLIP.ASF") at the sink "first" becomes "first 1
// BSTR:CLIP.ASF". The receiving thread is left out; the thread test reads it from the events
// themselves.
std::vector<std::string> Summary(const std::vector<ReceivedEvent>& events) {
  std::vector<std::string> lines;
  for (const ReceivedEvent& event : events) {
    std::string line = event.sink + " " + std::to_string(event.dispid);
    for (const std::string& arg : event.args) line += " " + arg;
    lines.push_back(line);
  }
  return lines;
}

// A sink that disconnects itself when it receives its first event.
class LeavingSink : public EventSink {
 public:
  LeavingSink(EventLog& log, IConnectionPoint* point) : EventSink("leaving", log), m_point(point) {}
  // Advise writes the cookie here through its address. 0 means not connected and keeps Invoke from
  // disconnecting.
  DWORD m_cookie = 0;

  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
    // The base runs first, so the event is logged before the sink leaves.
    const HRESULT hr = EventSink::Invoke(member, riid, lcid, flags, params, result, exception, argError);
    // The cookie is zeroed before Unadvise runs, so another Invoke cannot disconnect a second
    // time. Unadvise may drop the last reference to this sink; after it only the local hr is used.
    if (m_cookie) m_point->Unadvise(std::exchange(m_cookie, 0));
    return hr;
  }

 private:
  CComPtr<IConnectionPoint> m_point;
};

class EventTest : public autotest::WatchedTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(m_control->FindConnectionPoint(autotest::IID_DTestCtrlEvents, &m_point), S_OK);
  }

  // The local reference ends on return, so from then on the connection keeps the sink alive. The
  // cookie stays 0 if Advise fails without writing one.
  DWORD Connect(const char* name) {
    CComPtr<EventSink> sink = plat::MakeComObject<EventSink>(name, m_log);
    DWORD cookie = 0;
    EXPECT_EQ(m_point->Advise(sink->GetUnknown(), &cookie), S_OK);
    return cookie;
  }

  // Declared before the control and the point, so it is destroyed after them and outlives the
  // sinks they hold.
  EventLog m_log;
  CComPtr<CTestCtrl> m_control = plat::MakeComObject<CTestCtrl>();
  CComPtr<IConnectionPoint> m_point;
};

TEST_F(EventTest, EverySinkGetsEachEventInTheOrderItConnected) {
  Connect("first");
  const DWORD second = Connect("second");
  m_control->FireOpen("CLIP.ASF");
  m_control->FirePlay();
  // TRUE travels as VARIANT_TRUE, which is -1, hence BOOL:-1 in the expected lines.
  m_control->FireErrors(61204, "Cannot open", TRUE);
  EXPECT_THAT(Summary(m_log.Take()),
              ElementsAre("first 1 BSTR:CLIP.ASF", "second 1 BSTR:CLIP.ASF", "first 2", "second 2",
                          "first 3 I4:61204 BSTR:Cannot open BOOL:-1", "second 3 I4:61204 BSTR:Cannot open BOOL:-1"));

  EXPECT_EQ(m_point->Unadvise(second), S_OK);
  // A cookie is good for one Unadvise; the second use finds no connection.
  EXPECT_EQ(m_point->Unadvise(second), CONNECT_E_NOCONNECTION);
  m_control->FirePlay();
  EXPECT_THAT(Summary(m_log.Take()), ElementsAre("first 2"));
}

TEST_F(EventTest, ASinkThatDisconnectsDuringAnEventLeavesTheOthersTheirShare) {
  CComPtr<LeavingSink> leaving = plat::MakeComObject<LeavingSink>(m_log, m_point);
  // The cookie goes straight into the sink, which needs it inside Invoke.
  ASSERT_EQ(m_point->Advise(leaving->GetUnknown(), &leaving->m_cookie), S_OK);
  Connect("staying");
  leaving.Release();  // the connection point holds it now
  m_control->FirePlay();
  // The first event reaches both sinks although "leaving" drops out in the middle of it; this one
  // finds only "staying", so three lines are expected in all.
  m_control->FirePlay();
  EXPECT_THAT(Summary(m_log.Take()), ElementsAre("leaving 2", "staying 2", "staying 2"));
}

TEST_F(EventTest, OnlyTheEventInterfaceHasAConnectionPointAndSinksMustBeDispatchable) {
  CComPtr<IConnectionPoint> other;
  EXPECT_EQ(m_control->FindConnectionPoint(autotest::IID_DTestCtrl, &other), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(other.operator IConnectionPoint*(), nullptr);
  IID iid = IID_NULL;
  EXPECT_EQ(m_point->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, autotest::IID_DTestCtrlEvents);

  CComPtr<plat::MemoryPropertyBag> notASink = plat::MakeComObject<plat::MemoryPropertyBag>();
  // Starts non-zero so that the check below shows a refused Advise setting the cookie to 0.
  DWORD cookie = 99;
  EXPECT_EQ(m_point->Advise(notASink->GetUnknown(), &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
}

TEST_F(EventTest, EventsFiredOnAnotherThreadReachTheSinksOnTheWindowThread) {
  Connect("first");
  Connect("second");
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> stop{false};
  std::atomic<HWND> host{nullptr};
  DWORD windowThread = 0;
  {
    autotest::TestThread thread([&]() -> DWORD {
      // Created on this thread, so the loop below dispatches the messages of the host and of the
      // control activated in it.
      autotest::HostWindow window(CRect(0, 0, 200, 150));
      host = window.get();
      CRect position(10, 10, 110, 90);
      EXPECT_EQ(m_control->DoVerb(OLEIVERB_INPLACEACTIVATE, window.get(), &position), S_OK);
      SetEvent(ready);
      // The loop tests stop before it blocks in GetMessageA, so ending it takes both the flag and
      // a message to wake it.
      MSG message;
      while (!stop && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
      // Closed on this thread because a window can be destroyed only by the thread that created
      // it.
      m_control->Close(OLECLOSE_NOSAVE);
      return 0;
    });
    windowThread = thread.Id();
    // Firing waits until the control is active in place; before that it has no window whose thread
    // could receive the event.
    ASSERT_EQ(WaitForSingleObject(ready, INFINITE), WAIT_OBJECT_0);
    m_control->FireOpen("LIVE.NSC");
    // FireEvent hands the event over and returns once the sinks have had it.
    const std::vector<ReceivedEvent> fired = m_log.Take();
    EXPECT_THAT(Summary(fired), ElementsAre("first 1 BSTR:LIVE.NSC", "second 1 BSTR:LIVE.NSC"));
    for (const ReceivedEvent& event : fired) EXPECT_EQ(event.thread, windowThread);
    // Set before the post: if WM_NULL came first, the loop could handle it, still see false and
    // block again.
    stop = true;
    PostMessageA(host, WM_NULL, 0, 0);
  }
  CloseHandle(ready);
  m_control->FirePlay();
  const std::vector<ReceivedEvent> after = m_log.Take();
  ASSERT_EQ(after.size(), 2u) << "without a window the event is fired on the caller's thread";
  EXPECT_EQ(after[0].thread, GetCurrentThreadId());
}

}  // namespace
