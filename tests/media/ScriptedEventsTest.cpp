// The scripted graph's events: queued per graph, taken one a call in order, each posting the
// notify message to the registered window, and waited for across threads by GetEvent.
#include <gmock/gmock.h>

#include <vector>

#include "core/CoreTestSupport.h"
#include "media/NotifyWindow.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjBase.h"
#include "platform/core/ManualClock.h"
#include "platform/media/FilterGraph.h"
#include "support/graph/ScopedScriptedGraph.h"

namespace {

using ::testing::ElementsAre;
using plat::GraphAnswer;
using plat::GraphCall;
using plat::GraphEvent;
using plat::GraphScript;

using mediatest::kGraphNotify;
using mediatest::NotifyWindow;

// Each test gets its own script and installs it before creating a graph, so the graph from
// CoCreateInstance is driven by that script. The test raises events and queues answers on the
// script, then observes them through the graph's COM interfaces.
class ScriptedEventsTest : public coretest::WatchedTest {
 protected:
  CComPtr<IMediaEventEx> MakeEvents() {
    CComPtr<IMediaEventEx> events;
    // EXPECT is used because an ASSERT cannot return from a function with a result; on failure the
    // test carries on with whatever the pointer holds.
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IMediaEventEx,
                               reinterpret_cast<void**>(&events)),
              S_OK);
    return events;
  }

  static std::vector<GraphEvent> Drain(IMediaEventEx* events) {
    std::vector<GraphEvent> taken;
    GraphEvent event;
    // A time-out of 0 makes GetEvent return at once when the queue is empty, which ends the loop.
    // Draining removes the events, and each one taken also adds a FreeEventParams entry to the
    // script's call log.
    while (events->GetEvent(&event.code, &event.param1, &event.param2, 0) == S_OK) {
      taken.push_back(event);
      EXPECT_EQ(events->FreeEventParams(event.code, event.param1, event.param2), S_OK);
    }
    return taken;
  }

  std::shared_ptr<GraphScript> m_script = std::make_shared<GraphScript>();
  // Must stay declared after m_script: members are initialised in declaration order, and this one
  // is built from it.
  plat::ScopedScriptedGraph m_installed{m_script};
};

TEST_F(ScriptedEventsTest, EachEventPostsTheNotifyMessageAndComesOutInOrder) {
  NotifyWindow window;
  // Declared after the window, so the graph registered with that window is released before the
  // window is destroyed.
  CComPtr<IMediaEventEx> events = MakeEvents();
  ASSERT_EQ(events->SetNotifyWindow(window.Handle(), kGraphNotify, 77), S_OK);

  EXPECT_TRUE(m_script->RaiseEvent({EC_BUFFERING_DATA, 1, 0}));
  EXPECT_TRUE(m_script->RaiseEvent({EC_COMPLETE, VFW_E_TIMEOUT, 6}));
  // The messages reach the window when this thread dispatches them. Two events must give two
  // messages, each carrying the registered 77 as its lParam.
  window.PumpUntil(2);
  EXPECT_THAT(window.Notified(), ElementsAre(77, 77));
  EXPECT_THAT(Drain(events), ElementsAre(GraphEvent{EC_BUFFERING_DATA, 1, 0},
                                         GraphEvent{EC_COMPLETE, VFW_E_TIMEOUT, 6}));
  LONG code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  EXPECT_EQ(events->GetEvent(&code, &p1, &p2, 0), E_ABORT);
  EXPECT_EQ(events->GetEvent(nullptr, &p1, &p2, 0), E_POINTER);
  // The log shows the freed parameters as signed decimals, so VFW_E_TIMEOUT appears as
  // -2147220946. The GetEvent calls made above leave no entry, and the registration is matched by
  // its prefix because the window handle varies.
  EXPECT_THAT(m_script->CallLog(),
              ElementsAre("CoCreateInstance()", ::testing::StartsWith("SetNotifyWindow("),
                          "FreeEventParams(17, 1, 0)", "FreeEventParams(1, -2147220946, 6)"));
}

TEST_F(ScriptedEventsTest, EventsCarriedByAnAnswerAreRaisedByTheCall) {
  NotifyWindow window;
  CComPtr<IMediaEventEx> events = MakeEvents();
  ASSERT_EQ(events->SetNotifyWindow(window.Handle(), kGraphNotify, 0), S_OK);
  GraphAnswer run;
  run.events = {{EC_SLIDER, 0, 0}, {EC_CHANGE_STATE, 1, 0}};
  // The answer has to be queued before Run is called; Run then raises both events itself, without
  // any RaiseEvent from the test.
  m_script->Queue(GraphCall::Run, run);
  CComPtr<IMediaControl> control;
  ASSERT_EQ(events.QueryInterface(&control), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  window.PumpUntil(2);
  EXPECT_THAT(Drain(events),
              ElementsAre(GraphEvent{EC_SLIDER, 0, 0}, GraphEvent{EC_CHANGE_STATE, 1, 0}));
}

TEST_F(ScriptedEventsTest, WithoutANotifyWindowEventsStillQueue) {
  NotifyWindow window;
  CComPtr<IMediaEventEx> events = MakeEvents();
  ASSERT_EQ(events->SetNotifyWindow(window.Handle(), kGraphNotify, 0), S_OK);
  // A zero handle removes the registration made on the line before.
  ASSERT_EQ(events->SetNotifyWindow(0, kGraphNotify, 0), S_OK);
  EXPECT_TRUE(m_script->RaiseEvent({EC_FULLSCREEN_LOST, 0, 0}));
  // PumpPending returns once the queue is empty, whereas PumpUntil would wait for a message that
  // is not expected.
  window.PumpPending();
  EXPECT_TRUE(window.Notified().empty());
  EXPECT_THAT(Drain(events), ElementsAre(GraphEvent{EC_FULLSCREEN_LOST, 0, 0}));

  // A refused registration changes nothing.
  m_script->Queue(GraphCall::SetNotifyWindow, E_FAIL);
  EXPECT_EQ(events->SetNotifyWindow(window.Handle(), kGraphNotify, 0), E_FAIL);
  // The registration was cleared above and the refused call did not restore it, so this event is
  // queued without posting a message.
  EXPECT_TRUE(m_script->RaiseEvent({EC_FULLSCREEN_LOST, 0, 0}));
  window.PumpPending();
  EXPECT_TRUE(window.Notified().empty());
}

TEST_F(ScriptedEventsTest, EventsGoToTheNewestLiveGraphAndDieWithIt) {
  CComPtr<IMediaEventEx> first = MakeEvents();
  CComPtr<IMediaEventEx> second = MakeEvents();
  EXPECT_TRUE(m_script->RaiseEvent({EC_ASF_RECONNECTED, 0, 0}));
  // Both graphs are alive, yet the event is found in the second one's queue alone.
  EXPECT_TRUE(Drain(first).empty());
  EXPECT_THAT(Drain(second), ElementsAre(GraphEvent{EC_ASF_RECONNECTED, 0, 0}));

  EXPECT_TRUE(m_script->RaiseEvent({EC_ERRORABORT, E_FAIL, 0}));
  // Drops the test's reference while EC_ERRORABORT is still undrained. The first graph stays
  // alive, so the false result below shows that raising does not fall back to it.
  second = nullptr;
  // Events still queued for a released graph are lost with it; the older graph never sees them.
  EXPECT_FALSE(m_script->RaiseEvent({EC_COMPLETE, 0, 0}));
  EXPECT_TRUE(Drain(first).empty());
}

TEST_F(ScriptedEventsTest, GetEventWaitsForAnEventFromAnotherThread) {
  CComPtr<IMediaEventEx> events = MakeEvents();
  LONG code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  HRESULT hr = E_FAIL;
  {
    // The waiter writes its results by reference on its own thread, so they are read after this
    // block has ended.
    coretest::TestThread waiter([&] {
      hr = events->GetEvent(&code, &p1, &p2, static_cast<LONG>(INFINITE));
      return 0;
    });
    // Raising the event before the waiter is parked could let GetEvent find it already queued, and
    // the test would pass without any waiting.
    plat::WaitUntilParked(waiter.Token());
    EXPECT_TRUE(m_script->RaiseEvent({EC_MPEG_CONNECTION, 1, 0}));
  }
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(code, EC_MPEG_CONNECTION);
  EXPECT_EQ(p1, 1);
}

TEST_F(ScriptedEventsTest, GetEventGivesUpAfterItsTimeOutOrWhenCancelled) {
  CComPtr<IMediaEventEx> events = MakeEvents();
  LONG code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  {
    // With nothing else running, the manual clock jumps to the wait's deadline at once.
    plat::ScopedManualClock clock;
    EXPECT_EQ(events->GetEvent(&code, &p1, &p2, 500), E_ABORT);
  }
  // Starts at S_OK so that the E_ABORT checked at the end must have come from GetEvent.
  HRESULT hr = S_OK;
  {
    coretest::TestThread waiter([&] {
      hr = events->GetEvent(&code, &p1, &p2, static_cast<LONG>(INFINITE));
      return 0;
    });
    plat::WaitUntilParked(waiter.Token());
    // The thread is cancelled while parked inside GetEvent. The call still returns, with E_ABORT,
    // and the lambda goes on to store that in hr.
    TerminateThread(waiter.Handle(), 0);
  }
  EXPECT_EQ(hr, E_ABORT);
}

}  // namespace
