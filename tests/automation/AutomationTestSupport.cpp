/*
 * Plays the host's part in the automation tests: it calls an object by member name through
 * IDispatch, records the events that come back, and provides a window to put a control in. Call,
 * Put and Get look up the DISPID afresh and then build the DISPPARAMS that Invoke expects. Events
 * travel the other way, from EventSink::Invoke through Describe into an EventLog, whose lock lets
 * sinks on several threads share it. For drawing, PumpPending lets queued paints run first, and
 * ShownPixel then reads what reached the headless presenter.
 */
#include "automation/AutomationTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

#include "platform/com/AutomationErrors.h"
#include "platform/core/Threads.h"
#include "platform/display/HeadlessPresenter.h"
#include "platform/display/PresenterTable.h"
#include "platform/gdi/WinGdi.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace autotest {

// The id starts as DISPID_UNKNOWN, so a lookup that fails without writing it still gives that
// value.
DISPID DispidOf(IDispatch* object, const char* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

HRESULT Call(IDispatch* object, const char* name, std::initializer_list<CComVariant> args, CComVariant* result,
             int* argError) {
  // Invoke takes its arguments last first: for {a, b}, rgvarg[0] is b. This vector also keeps the
  // values alive until Invoke returns.
  std::vector<CComVariant> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  std::vector<VARIANTARG> raw(reversed.begin(), reversed.end());
  DISPPARAMS params{raw.data(), nullptr, static_cast<UINT>(raw.size()), 0};
  // Invoke treats its result as an empty out-parameter: what it held must be given back first.
  if (result) result->Clear();
  UINT failed = 0;
  const HRESULT hr = object->Invoke(DispidOf(object, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                    result, nullptr, &failed);
  // Turns the index in the reversed array back into the caller's order: with two arguments, failed
  // 0 becomes 2 - 1 - 0 = 1. It means something only when Invoke reports an argument error.
  if (argError) *argError = static_cast<int>(raw.size()) - 1 - static_cast<int>(failed);
  return hr;
}

HRESULT Put(IDispatch* object, const char* name, const CComVariant& value, int* argError) {
  VARIANTARG raw = value;
  // A property put passes its new value as one named argument with this reserved DISPID.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&raw, &named, 1, 1};
  UINT failed = 0;
  const HRESULT hr = object->Invoke(DispidOf(object, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                                    &params, nullptr, nullptr, &failed);
  if (argError) *argError = static_cast<int>(failed);
  return hr;
}

HRESULT Get(IDispatch* object, const char* name, CComVariant* value) {
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  if (value) value->Clear();
  return object->Invoke(DispidOf(object, name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params, value,
                        nullptr, nullptr);
}

// The type prefix makes a right value of the wrong type fail a comparison: I2:2 differs from I4:2.
std::string Describe(const VARIANT& value) {
  char buffer[64];
  switch (value.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I2: return "I2:" + std::to_string(value.iVal);
    case VT_I4: return "I4:" + std::to_string(value.lVal);
    case VT_R8: std::snprintf(buffer, sizeof buffer, "R8:%g", value.dblVal); return buffer;
    case VT_BOOL: return "BOOL:" + std::to_string(value.boolVal);
    case VT_BSTR: return std::string("BSTR:") + (value.bstrVal ? value.bstrVal : "");
    default: return "VT:" + std::to_string(value.vt);
  }
}

void EventLog::Add(ReceivedEvent event) {
  std::lock_guard lock(m_mutex);
  m_events.push_back(std::move(event));
}

std::vector<ReceivedEvent> EventLog::Take() {
  std::lock_guard lock(m_mutex);
  // Leaves the log empty, so the next Take returns only later events.
  return std::exchange(m_events, {});
}

HRESULT EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT EventSink::Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  EXPECT_EQ(flags, DISPATCH_METHOD);
  ReceivedEvent event{m_name, member, {}, GetCurrentThreadId()};
  // Walks from the last element to the first, which restores declaration order; with no arguments
  // the body never runs.
  for (UINT i = params->cArgs; i-- > 0;) event.args.push_back(Describe(params->rgvarg[i]));
  m_log.Add(std::move(event));
  return S_OK;
}

void PumpPending() {
  MSG message;
  // Messages posted by the handlers during the loop are dispatched too.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

namespace {

// One count for all host windows and never reset, so tests compare it before and after a step.
std::atomic<int> g_hostPaints{0};

LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  ++g_hostPaints;
  PAINTSTRUCT paint;
  // BeginPaint validates the update region; without it WM_PAINT would keep coming and PumpPending
  // would not end.
  HDC dc = BeginPaint(window, &paint);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &paint.rcPaint, white);
  DeleteObject(white);
  EndPaint(window, &paint);
  return 0;
}

LPCSTR HostClass() {
  static const LPCSTR name = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &HostProcedure;
    windowClass.lpszClassName = "AutomationTestHost";
    RegisterClassA(&windowClass);
    return "AutomationTestHost";
  }();
  return name;
}

}  // namespace

HostWindow::HostWindow(const CRect& rect)
    : m_window(CreateWindowExA(0, HostClass(), "host", WS_POPUP | WS_VISIBLE, rect.left, rect.top, rect.Width(),
                               rect.Height(), nullptr, nullptr, nullptr, nullptr)) {
  // An ASSERT macro returns from its function, which a constructor does not allow, so this is an
  // EXPECT.
  EXPECT_NE(m_window, nullptr);
}

int HostWindow::Paints() { return g_hostPaints; }

HostWindow::~HostWindow() {
  if (m_window) DestroyWindow(m_window);
}

// On failure returns 0xFFFFFFFF, which no RGB value equals because their top byte is zero.
COLORREF ShownPixel(HWND window, int x, int y) {
  plat::HeadlessPresenter* presenter = plat::CurrentHeadlessPresenter();
  if (!presenter) {
    ADD_FAILURE() << "the tests run on the headless presenter (JOV_DISPLAY=headless)";
    return 0xFFFFFFFFu;
  }
  POINT point{x, y};
  ClientToScreen(window, &point);
  // Snapshots are taken of top-level windows, so the point goes through screen coordinates: (5, 5)
  // in a child at (20, 30) of a host at the origin is read at (25, 35).
  HWND top = window;
  while (GetParent(top)) top = GetParent(top);
  RECT topRect{};
  GetWindowRect(top, &topRect);
  std::shared_ptr<plat::Surface> shot = presenter->Snapshot(top);
  if (!shot) return 0xFFFFFFFFu;
  return shot->PixelAt(point.x - topRect.left, point.y - topRect.top);
}

}  // namespace autotest
