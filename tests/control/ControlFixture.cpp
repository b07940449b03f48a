/*
 * Plays the container for one control: it creates the object by CLSID, loads it, connects an event
 * sink, activates it in a host window and then drives it by name through IDispatch. Call, Put and
 * Notify end in Pump, which runs the thread's message loop until the open worker has finished, so
 * their effects and events are complete when they return. The events collect in the recorder until
 * Take empties it. Create must come before the calls, and Destroy closes the control and allows
 * another Create in the same test.
 */
#include "control/ControlFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "control/TivanoGuids.h"
#include "net/CDownloadFile.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/MemoryPropertyBag.h"
#include "platform/com/ObjBase.h"
#include "platform/com/OleObject.h"
#include "platform/com/Persistence.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowStyles.h"
#include "player/PlayerTypes.h"

namespace controltest {

namespace {

// An event missing from this table is still recorded, as "Event" followed by its DISPID.
const std::map<DISPID, const char*> kEventNames = {
    {EVENTID_OPEN, "Open"},         {EVENTID_PAUSE, "Pause"},
    {EVENTID_PLAY, "Play"},         {EVENTID_STOP, "Stop"},
    {EVENTID_REPEAT, "Repeat"},     {EVENTID_REPEATCOUNT, "RepeatCount"},
    {EVENTID_SETPOS, "SetPos"},     {EVENTID_STATUSCHANGE, "StatusChange"},
    {EVENTID_SCREENCLICK, "ScreenClick"}, {EVENTID_CLOSE, "Close"},
    {EVENTID_FINISHED, "Finished"}, {EVENTID_ERRORS, "Errors"},
    {EVENTID_OPENING, "Opening"},
};

// A name the control does not know fails the expectation but does not end the test, and the caller
// still goes on to Invoke with the returned id.
DISPID DispidOf(IDispatch* object, const char* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << name;
  return id;
}

template <typename Itf>
CComPtr<Itf> As(IDispatch* control) {
  CComPtr<Itf> itf;
  EXPECT_EQ(CComPtr<IDispatch>(control).QueryInterface(&itf), S_OK);
  return itf;
}

}  // namespace

std::string Text(const VARIANT& value) {
  char buffer[64];
  switch (value.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_I2: return std::to_string(value.iVal);
    case VT_I4: return std::to_string(value.lVal);
    case VT_R8: std::snprintf(buffer, sizeof buffer, "%g", value.dblVal); return buffer;
    case VT_BOOL: return value.boolVal ? "TRUE" : "FALSE";
    case VT_BSTR: return value.bstrVal ? value.bstrVal : "";
    default: return "VT" + std::to_string(value.vt);
  }
}

HRESULT EventRecorder::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT EventRecorder::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  const auto name = kEventNames.find(member);
  std::string event = name == kEventNames.end() ? "Event" + std::to_string(member) : name->second;
  event += "(";
  // IDispatch passes arguments last first, so walking the array from its end restores the written
  // order. With two arguments i is 1, then 0, and the comma follows only the first; with none the
  // body never runs.
  for (UINT i = params->cArgs; i-- > 0;) {
    event += Text(params->rgvarg[i]);
    if (i > 0) event += ",";
  }
  m_events.push_back(event + ")");
  if (onEvent) onEvent(m_events.back());
  return S_OK;
}

std::vector<std::string> EventRecorder::Take() { return std::exchange(m_events, {}); }

ControlHost::ControlHost(DWORD hostStyle) {
  EXPECT_TRUE(m_hostWindow.CreateEx(0, nullptr, "host", hostStyle, 0, 0, 640, 480, nullptr, nullptr));
  m_host = m_hostWindow.GetSafeHwnd();
}

// After ControlTest's destructor this is a second Destroy, which finds m_control null and returns
// early.
ControlHost::~ControlHost() { Destroy(); }

ControlTest::ControlTest() {
  plat::GraphAnswer length;
  length.time = 30;
  m_script->SetDefault(plat::GraphCall::get_Duration, length);
}

// The control goes while the manual clock is still installed, so its closing sleeps take no time.
ControlTest::~ControlTest() { Destroy(); }

// A failed ASSERT leaves only this function, not the test that called it. An earlier control must
// have been destroyed first, since m_control is filled anew.
void ControlHost::Create(std::initializer_list<PageParam> page, const CRect& rect) {
  ASSERT_EQ(CoCreateInstance(CLSID_JOVPlayer1Ctrl, nullptr, CLSCTX_INPROC_SERVER, IID_DTivano,
                             reinterpret_cast<void**>(&m_control)),
            S_OK);
  // m_ctrl is a borrowed pointer to the same object, valid only while m_control holds its
  // reference.
  m_ctrl = &static_cast<CTivanoCtrl&>(*m_control);
  // The control is initialised exactly once, either from the bag or by InitNew.
  if (page.size() > 0) {
    CComPtr<plat::MemoryPropertyBag> bag = plat::MakeComObject<plat::MemoryPropertyBag>();
    for (const PageParam& param : page) {
      CComVariant value = param.second;
      bag->Write(param.first, &value);
    }
    ASSERT_EQ(As<IPersistPropertyBag>(m_control)->Load(bag, nullptr), S_OK);
  } else {
    ASSERT_EQ(As<IPersistStreamInit>(m_control)->InitNew(), S_OK);
  }
  // The sink is connected after loading and before activation, so events fired during activation
  // are recorded and those fired while loading are not.
  CComPtr<IConnectionPoint> point;
  ASSERT_EQ(As<IConnectionPointContainer>(m_control)->FindConnectionPoint(IID_DTivanoEvents, &point), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(m_recorder->GetUnknown(), &cookie), S_OK);
  CRect position = rect;
  ASSERT_EQ(As<IOleObject>(m_control)->DoVerb(OLEIVERB_INPLACEACTIVATE, m_host, &position), S_OK);
  Pump();
  ASSERT_TRUE(m_ctrl->IsControlReady());
}

void ControlHost::Destroy() {
  // The test's handler is dropped first so that closing cannot run it; events fired while closing
  // are still recorded.
  m_recorder->onEvent = nullptr;
  if (!m_control) return;
  As<IOleObject>(m_control)->Close(OLECLOSE_NOSAVE);
  // Pump still asks m_ctrl about the worker, so the pointer is cleared and the reference released
  // only afterwards.
  Pump();
  m_ctrl = nullptr;
  m_control.Release();
}

CComVariant ControlHost::Call(const char* name, std::initializer_list<CComVariant> args) {
  CComVariant result = CallOnly(name, args);
  Pump();
  return result;
}

CComVariant ControlHost::CallOnly(const char* name, std::initializer_list<CComVariant> args) {
  std::vector<CComVariant> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  // These are plain copies that own nothing; `reversed` keeps the texts alive until Invoke has
  // returned.
  std::vector<VARIANTARG> raw(reversed.begin(), reversed.end());
  DISPPARAMS params{raw.data(), nullptr, static_cast<UINT>(raw.size()), 0};
  CComVariant result;
  EXPECT_EQ(m_control->Invoke(DispidOf(m_control, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                              &result, nullptr, nullptr),
            S_OK)
      << name;
  return result;
}

long ControlHost::CallLong(const char* name, std::initializer_list<CComVariant> args) {
  const CComVariant result = Call(name, args);
  EXPECT_EQ(result.vt, VT_I4) << name;
  return result.lVal;
}

void ControlHost::Put(const char* name, const CComVariant& value) {
  VARIANTARG raw = value;
  // A property put must pass its value as an argument named DISPID_PROPERTYPUT, hence one argument
  // and one named argument.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&raw, &named, 1, 1};
  EXPECT_EQ(m_control->Invoke(DispidOf(m_control, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params,
                              nullptr, nullptr, nullptr),
            S_OK)
      << name;
  Pump();
}

// Does not pump, so it reads the property as it stands, even while an open worker runs.
CComVariant ControlHost::Get(const char* name) {
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  CComVariant value;
  EXPECT_EQ(m_control->Invoke(DispidOf(m_control, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params,
                              &value, nullptr, nullptr),
            S_OK)
      << name;
  return value;
}

void ControlHost::Pump() {
  // Real-time pauses between rounds, never clock-aware waits: the manual clock must not jump
  // to a timer while the test only waits for the worker.
  for (;;) {
    MSG message;
    bool any = false;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // Both conditions are needed: a quiet queue alone does not mean the worker has finished.
    // m_ctrl is tested each round because a dispatched message may have destroyed the control.
    // There is no time limit, so a worker held inside a graph call keeps this loop going; use
    // CallOnly and PumpUntil for that.
    if (!any && (!m_ctrl || !m_ctrl->IsOpenWorkerRunning())) return;
    if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// `done` is tested before anything is dispatched, so a condition that already holds returns true
// at once. The limit is real time, whatever the manual clock says, and is checked only between
// rounds.
bool ControlHost::PumpUntil(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MSG message;
    bool any = false;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      any = true;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (!any) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool ControlHost::AwaitLogo(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  auto pending = [this] { return m_ctrl && m_ctrl->IsLogoFetchPending(); };
  while (pending()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Each round moves the manual clock by one full response pause, then gives the fetcher up to
    // 20 ms of real time to act on it. The clock may therefore advance by several pauses in one
    // call.
    if (plat::IsManualClockInstalled()) plat::AdvanceClock(CDownloadFile::kResponsePauseMs);
    PumpUntil([&] { return !pending(); }, 20);
  }
  Pump();
  return true;
}

void ControlTest::Tick(int seconds) {
  for (int i = 0; i < seconds; ++i) {
    // Tick(3) makes three steps of 1000 ms rather than one jump, so what one second's timers start
    // is dispatched before the next second begins.
    plat::AdvanceClock(1000);
    Pump();
  }
}

// SendMessage returns after the window has handled the notification; the pump then delivers
// whatever that handling posted.
void ControlHost::Notify(int code, LONG value) {
  ::SendMessageA(Window(), WM_PLAYERNOTIFY, static_cast<WPARAM>(code), value);
  Pump();
}

std::vector<std::string> ControlTest::Calls() const {
  std::vector<std::string> calls;
  for (const plat::GraphCallRecord& call : m_script->Calls())
    if (call.call != plat::GraphCall::GetState) calls.push_back(call.Describe());
  return calls;
}

// Reads the log without clearing it, and can also return the GetState queries that Calls leaves
// out.
std::vector<std::string> ControlTest::CallsOf(plat::GraphCall kind) const {
  std::vector<std::string> calls;
  for (const plat::GraphCallRecord& call : m_script->Calls())
    if (call.call == kind) calls.push_back(call.Describe());
  return calls;
}

void ControlTest::ClearLogs() {
  m_script->ClearCalls();
  Events();
}

// The duration is set before the open so that the graph can already answer with it, and it stays
// the default for later opens. CallLong waits for the worker, so the logs cleared at the end hold
// the whole open.
void ControlTest::OpenClip(const char* locator, double duration) {
  plat::GraphAnswer length;
  length.time = duration;
  m_script->SetDefault(plat::GraphCall::get_Duration, length);
  EXPECT_EQ(CallLong("Open", {CComVariant(locator)}), 1);
  ClearLogs();
}

}  // namespace controltest
