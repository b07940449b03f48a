// embed_player CLIP: a program that hosts the JOVPlayer1 control in a window of its own: it makes
// the control by its ProgID, opens CLIP and quits on Finished (status 0) or Errors (status 1).
//   c++ embed_player.cpp $(pkg-config --cflags --libs jovplayer) -o embed_player
// The control's library must be registered first: `jovreg register PREFIX/lib/libJOVPlayer1.so`.
#include <cstdio>

#include "Tivano/control/TivanoGuids.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComVariant.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ObjBase.h"
#include "platform/com/OleObject.h"
#include "platform/com/Persistence.h"
#include "platform/com/TypeLibrary.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace {

int g_status = 0;                // what the run ends with; the event sink sets it
IOleObject* g_placed = nullptr;  // the control once it sits in the window; Play owns it
// The DISPID of the control's event `name`, read from its type library (DISPID_UNKNOWN if absent).
DISPID EventId(IDispatch* control, const char* name) {
  CComPtr<IProvideTypeLibrary> provider;
  std::shared_ptr<const plat::TypeLibrary> library;
  if (FAILED(control->QueryInterface(IID_IProvideTypeLibrary, reinterpret_cast<void**>(&provider))) ||
      FAILED(provider->GetTypeLibrary(&library)))
    return DISPID_UNKNOWN;
  for (const plat::TypeDescription& type : library->Types())
    if (type.kind == plat::TypeKind::Events)
      for (const plat::TypeMember& member : type.members)
        if (member.name == name) return member.dispid;
  return DISPID_UNKNOWN;
}

// Receives the control's events on the window thread; events arrive by DISPID.
class Events : public plat::ComObject<IDispatch> {
 public:
  Events(DISPID finished, DISPID errors) : m_finished(finished), m_errors(errors) {}

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    if (id == m_finished) {
      std::puts("embed_player: Finished");
      PostQuitMessage(0);
    } else if (id == m_errors) {
      // Errors(nCode, szDesc, szDetails): the arguments come last to first.
      const VARIANT* desc = params && params->cArgs == 3 ? &params->rgvarg[1] : nullptr;
      std::fprintf(stderr, "embed_player: error: %s\n", desc && desc->vt == VT_BSTR ? desc->bstrVal : "?");
      g_status = 1;
      PostQuitMessage(0);
    }
    return S_OK;
  }

 private:
  const DISPID m_finished;
  const DISPID m_errors;
};

LRESULT HostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) PostQuitMessage(0);
  // The control fills the client area and follows its size.
  if (message == WM_SIZE && g_placed) {
    const CRect client(0, 0, LOWORD(lParam), HIWORD(lParam));
    g_placed->SetObjectRects(&client);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Calls the method `name` with one argument, late bound as a script would.
HRESULT Call(IDispatch* control, LPCOLESTR name, CComVariant argument) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPPARAMS params{&argument, nullptr, 1, 0};
  CComVariant result;
  return control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
}

int Fail(const char* what, HRESULT hr) {  // status 2: the host could not get as far as playing
  std::fprintf(stderr, "embed_player: %s (0x%08X)\n", what, static_cast<unsigned>(hr));
  return 2;
}

// Everything COM of the run, so its smart pointers are released before COM ends.
int Play(const char* clip) {
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID("JOVPlayer1.JOVPlayer1Ctrl.1", &clsid);
  if (FAILED(hr)) return Fail("the control is not registered; run jovreg register .../libJOVPlayer1.so", hr);
  CComPtr<IDispatch> control;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&control));
  if (FAILED(hr)) return Fail("the control cannot be created", hr);
  // A new control starts from its defaults, as a container initialises it.
  if (CComPtr<IPersistPropertyBag> persist; SUCCEEDED(control.QueryInterface(&persist))) persist->InitNew();
  CComPtr<IConnectionPointContainer> points;
  CComPtr<IConnectionPoint> point;
  DWORD cookie = 0;
  CComPtr<Events> sink = plat::MakeComObject<Events>(EventId(control, "Finished"), EventId(control, "Errors"));
  if (FAILED(hr = control.QueryInterface(&points)) ||
      FAILED(hr = points->FindConnectionPoint(IID_DTivanoEvents, &point)) ||
      FAILED(hr = point->Advise(sink->GetUnknown(), &cookie)))
    return Fail("the control's events cannot be connected", hr);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = HostProcedure;
  windowClass.lpszClassName = "EmbedPlayerHost";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "EmbedPlayerHost", "embed_player", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                480, 360, nullptr, nullptr, nullptr, nullptr);
  if (!window) return Fail("the host window cannot be created", E_FAIL);
  CRect client;
  GetClientRect(window, &client);
  CComPtr<IOleObject> object;
  if (FAILED(hr = control.QueryInterface(&object)) || FAILED(hr = object->DoVerb(OLEIVERB_PRIMARY, window, &client)))
    return Fail("the control cannot be placed in the window", hr);
  g_placed = object;
  ShowWindow(window, SW_SHOW);
  // Open answers at once; the clip's outcome comes as events.
  if (FAILED(hr = Call(control, "Open", CComVariant(clip)))) return Fail("Open cannot be called", hr);
  MSG message{};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  point->Unadvise(cookie);
  g_placed = nullptr;
  object->Close(OLECLOSE_NOSAVE);
  DestroyWindow(window);
  return g_status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: embed_player CLIP\n");
    return 2;
  }
  // COM, the windows and the control's events all live on this one thread.
  CoInitialize(nullptr);
  const int status = Play(argv[1]);
  CoUninitialize();
  return status;
}
