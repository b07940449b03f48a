// A program that hosts the control library itself rather than through the container: it
// registers the library it linked, makes the control, places it in a window of its own, opens the clip named on its command line, waits
// until the clip plays, and closes the control. One line per step on standard output.
// Usage: library_host CLIP. Exit status 0 when every step worked.
#include <chrono>
#include <cstdio>
#include <thread>

#include "control/TivanoExports.h"
#include "control/TivanoGuids.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ObjBase.h"
#include "platform/com/OleObject.h"
#include "platform/com/Persistence.h"
#include "platform/display/PresenterTable.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowStyles.h"

namespace {

CComVariant CallByName(IDispatch* control, const char* name, WORD kind, CComVariant* arg = nullptr) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  CComVariant result;
  if (FAILED(control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return result;
  DISPPARAMS params{arg, nullptr, arg ? 1u : 0u, 0};
  control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, &result, nullptr, nullptr);
  return result;
}

// Dispatches messages until `done` holds or `ms` have passed; whether it held.
template <typename Done>
bool PumpUntil(Done done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  CoInitialize(nullptr);
  if (FAILED(DllRegisterServer())) return 1;
  CWnd host;
  if (!host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 316, nullptr, nullptr)) return 1;
  std::printf("presenter %s\n", plat::CurrentHeadlessPresenter() ? "headless" : "real");
  CComPtr<IDispatch> control;
  if (FAILED(CoCreateInstance(CLSID_JOVPlayer1Ctrl, nullptr, CLSCTX_INPROC_SERVER, IID_DTivano,
                              reinterpret_cast<void**>(&control))))
    return 1;
  CComPtr<IPersistStreamInit> init;
  CComPtr<IOleObject> object;
  if (FAILED(control.QueryInterface(&init)) || FAILED(init->InitNew()) || FAILED(control.QueryInterface(&object)))
    return 1;
  CRect rect(0, 0, 400, 316);
  if (FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, host.GetSafeHwnd(), &rect))) return 1;
  CComVariant clip(argv[1]);
  const CComVariant opened = CallByName(control, "Open", DISPATCH_METHOD, &clip);
  std::printf("Open %ld\n", static_cast<long>(opened.lVal));
  const bool plays = PumpUntil([&] { return CallByName(control, "GetPos", DISPATCH_METHOD).dblVal > 0.5; }, 10000);
  std::printf("%s\n", plays ? "plays" : "does not play");
  object->Close(OLECLOSE_NOSAVE);
  PumpUntil([] { return false; }, 50);
  control.Release();
  host.DestroyWindow();
  CoUninitialize();
  return opened.lVal == 1 && plays ? 0 : 1;
}
