#pragma once
// The control as a container holds it, on the scripted graph with the manual clock: created by
// its CLSID, loaded from page parameters, activated in a host window of the test thread, called
// by name through IDispatch, with every event it fires recorded as text ("Open(CLIP.MPG)").
// The test thread is the control's window thread; the open worker is the only other thread.
#include <gmock/gmock.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "control/CTivanoCtrl.h"
#include "player/CPlayer.h"
#include "core/CoreTestSupport.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComVariant.h"
#include "platform/com/Dispatch.h"
#include "platform/core/ManualClock.h"
#include "support/graph/GraphScript.h"
#include "support/graph/ScopedScriptedGraph.h"
#include "platform/ui/CWnd.h"

namespace controltest {

// Records the events of one control as "Name(arg,arg)".
class EventRecorder : public plat::ComObject<IDispatch> {
 public:
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override;
  std::vector<std::string> Take();
  // Runs after each event is recorded, on the thread the event reached (the window's).
  std::function<void(const std::string&)> onEvent;

 private:
  std::vector<std::string> m_events;  // the test thread's only: events reach sinks on it
};

// The value as the events and tests show it: texts as they are, numbers in decimal, BOOL as
// TRUE/FALSE, an empty value as "EMPTY".
std::string Text(const VARIANT& value);

// A page parameter: a name and its value as the host's property bag holds it.
using PageParam = std::pair<const char*, CComVariant>;

// The host's side, on whatever graph and clock the test installs.
class ControlHost : public coretest::WatchedTest {
 protected:
  static constexpr DWORD kPlainHost = WS_POPUP | WS_VISIBLE;
  // The host window is 640 x 480 at the screen's origin, frameless unless `hostStyle` says more.
  explicit ControlHost(DWORD hostStyle = kPlainHost);
  ~ControlHost() override;

  // Creates, loads (when the page has parameters) and activates the control at `rect` in the
  // host window, then lets it apply its properties.
  void Create(std::initializer_list<PageParam> page = {}, const CRect& rect = CRect(0, 0, 400, 316));
  // Closes the control as the host would (its window goes) and releases it.
  void Destroy();

  CComVariant Call(const char* name, std::initializer_list<CComVariant> args = {});
  // Calls the method without pumping afterwards, so the call returns while an open worker still
  // runs (Call waits for it).
  CComVariant CallOnly(const char* name, std::initializer_list<CComVariant> args = {});
  long CallLong(const char* name, std::initializer_list<CComVariant> args = {});
  void Put(const char* name, const CComVariant& value);
  CComVariant Get(const char* name);
  std::string GetText(const char* name) { return Text(Get(name)); }

  // Dispatches what the window thread has, until the open worker has finished too.
  void Pump();
  // Dispatches messages, pausing in real time between rounds, until `done` or `ms` have
  // passed; whether `done` came true.
  bool PumpUntil(const std::function<bool()>& done, int ms);
  // Dispatches messages until the logo fetches the control runs have ended (and their pictures,
  // if any, are drawn), letting the fetcher's pause before it reads an answer pass on the manual
  // clock; FALSE when they have not ended within `ms` of real time.
  bool AwaitLogo(int ms = 10000);
  // Sends an engine notification to the control window.
  void Notify(int code, LONG value = 0);
  // The events since the last call.
  std::vector<std::string> Events() { return m_recorder->Take(); }

  CTivanoCtrl& Ctrl() { return *m_ctrl; }
  HWND Window() { return m_ctrl->GetSafeHwnd(); }

  CWnd m_hostWindow;
  HWND m_host = nullptr;
  CComPtr<IDispatch> m_control;
  CTivanoCtrl* m_ctrl = nullptr;
  CComPtr<EventRecorder> m_recorder = plat::MakeComObject<EventRecorder>();
};

// The host on the scripted graph with the manual clock.
class ControlTest : public ControlHost {
 protected:
  ControlTest();
  ~ControlTest() override;

  // Lets `seconds` seconds pass, one at a time, dispatching the timers of each.
  void Tick(int seconds = 1);
  // The graph calls since the last ClearLogs, without the state queries.
  std::vector<std::string> Calls() const;
  std::vector<std::string> CallsOf(plat::GraphCall call) const;
  void ClearLogs();
  // Opens a local clip of `duration` seconds and drops the logs of the open.
  void OpenClip(const char* locator = "C:\\MEDIA\\CLIP.MPG", double duration = 30);

  plat::ScopedManualClock m_clock;
  std::shared_ptr<plat::GraphScript> m_script = std::make_shared<plat::GraphScript>();
  plat::ScopedScriptedGraph m_installed{m_script};
};

}  // namespace controltest
