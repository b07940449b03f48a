#pragma once
// COleControl: the base of an embeddable control. It is a COM object (IDispatch served from the
// class's dispatch map, connection points for its event map, persistence through property bags
// and streams, in-place activation, its type library) and a CWnd: activated in place, its window
// is a child of the host's window at the rectangle the host gives, and it paints through OnDraw.
// The reference count owns the object; the host closes it (IOleObject::Close) before the last
// Release. Everything runs on the thread that owns the host window, except FireEvent, which may
// be called from any thread and always reaches the sinks on the window's thread.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/com/CPropExchange.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComVariant.h"
#include "platform/com/ConnectionPoints.h"
#include "platform/com/EventConnection.h"
#include "platform/com/OleObject.h"
#include "platform/com/Persistence.h"
#include "platform/com/TypeLibrary.h"
#include "platform/ui/CWnd.h"

class CDC;

typedef CLSID* LPCLSID;

class COleControl : public CWnd,
                    public plat::ComObject<IDispatch, IConnectionPointContainer, IPersistPropertyBag,
                                           IPersistStreamInit, IOleObject, IProvideTypeLibrary> {
 public:
  // Bits of GetControlFlags.
  enum ControlFlags {
    fastBeginPaint = 0x1,
    clipPaintDC = 0x2,
    pointerInactive = 0x4,
    // Activating does not make the host repaint the control's area first.
    noFlickerActivate = 0x8,
    windowlessActivate = 0x10,
    canOptimizeDraw = 0x20,
  };

  // The persistence version a control starts from: major in the high word, minor in the low.
  static constexpr DWORD kDefaultVersion = 0x00010000;

  static const plat::DispatchMap& GetThisDispatchMap() { return plat::RootDispatchMap(); }
  virtual const plat::DispatchMap& GetDispatchMap() const { return GetThisDispatchMap(); }
  static const plat::EventMap& GetThisEventMap() { return plat::RootEventMap(); }
  virtual const plat::EventMap& GetEventMap() const { return GetThisEventMap(); }
  // The library, interface and coclass names and identifiers of the control's type library.
  virtual plat::TypeLibraryHeader GetTypeLibraryHeader() const = 0;

  // Persistence: the control exchanges its properties; OnResetState runs it with the reset
  // exchange, so every property takes its default.
  virtual void DoPropExchange(CPropExchange* exchange);
  virtual void OnResetState();
  BOOL ExchangeVersion(CPropExchange* exchange, DWORD defaultVersion, BOOL convert = TRUE);
  void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
  BOOL IsModified() const { return m_bModified; }

  // Paints the control into dc: bounds is the whole client area, invalid the part to redraw.
  virtual void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) = 0;
  // The client area, also while the control has no window (from the rectangle it was given).
  void GetClientRect(LPRECT rect) const;
  // Repaints the control: the whole of it for a NULL rect.
  void InvalidateControl(LPCRECT rect = nullptr, BOOL erase = TRUE);
  virtual DWORD GetControlFlags();
  // The OLEMISC_ bits the control's registration reports.
  virtual DWORD GetMiscStatus();
  // The property pages the "properties" verb shows; count receives their number.
  virtual LPCLSID GetPropPageIDs(ULONG& count);

  // Fires an event to every connected sink, in the order they connected, on the window's
  // thread: paramTypes is a VTS_ list with one type per argument.
  template <typename... Args>
  void FireEvent(DISPID dispid, const char* paramTypes, Args&&... args) {
    std::vector<CComVariant> values(sizeof...(Args));
    size_t index = 0;
    ((EventArgument(std::forward<Args>(args), paramTypes, index++, values)), ...);
    FireEventValues(dispid, paramTypes, values);
  }

  // IUnknown: also answers the control's own dispatch and event interface IIDs with IDispatch.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;

  // IDispatch.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

  // IConnectionPointContainer.
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

  // IPersistPropertyBag and IPersistStreamInit.
  HRESULT STDMETHODCALLTYPE InitNew() override;
  HRESULT STDMETHODCALLTYPE Load(IPropertyBag* bag, IErrorLog* log) override;
  HRESULT STDMETHODCALLTYPE Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
  HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clearDirty) override;

  // IOleObject.
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, HWND parent, LPCRECT position) override;
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position) override;
  HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) override;

  // IProvideTypeLibrary.
  HRESULT STDMETHODCALLTYPE GetTypeLibrary(std::shared_ptr<const plat::TypeLibrary>* library) override;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  COleControl();
  ~COleControl() override;

  // Binds the control's dispatch interface and event interface; the constructor calls it.
  void InitializeIIDs(const IID* dispatchIid, const IID* eventsIid);
  // The control is a simple frame: it reports OLEMISC_SIMPLEFRAME.
  void EnableSimpleFrame() { m_bSimpleFrame = TRUE; }

  // The verbs. "edit" (the primary verb) activates the control and gives it the focus;
  // "properties" shows its property pages.
  virtual HRESULT OnEdit(HWND parent, LPCRECT position);
  virtual HRESULT OnProperties(HWND parent);

  // Base handlers the control chains to.
  int OnCreate(LPCREATESTRUCT create) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;

 private:
  struct FireRequest;

  template <typename Arg>
  static void EventArgument(Arg&& arg, const char* paramTypes, size_t index, std::vector<CComVariant>& values) {
    const VARTYPE type = static_cast<VARTYPE>(static_cast<unsigned char>(paramTypes[index]));
    if constexpr (std::is_same_v<std::decay_t<Arg>, VARIANT>) {
      // The caller keeps its VARIANT: the event gets a copy.
      CComVariant copy(arg);
      plat::ValueCodec<VARIANT>::ToVariant(copy, type, &values[index]);
    } else {
      plat::ValueCodec<std::decay_t<Arg>>::ToVariant(arg, type, &values[index]);
    }
  }
  void FireEventValues(DISPID dispid, const char* paramTypes, std::vector<CComVariant>& values);
  void FireOnThisThread(DISPID dispid, std::vector<CComVariant>& values);
  HRESULT ActivateInPlace(HWND parent, LPCRECT position);
  HRESULT LoadFrom(IPropertyBag& bag);
  HRESULT SaveTo(IPropertyBag& bag, BOOL clearDirty);

  IID m_dispatchIid = IID_NULL;
  IID m_eventsIid = IID_NULL;
  CComPtr<plat::EventConnection> m_events;
  std::shared_ptr<const plat::TypeLibrary> m_typeLibrary;  // built on first request
  BOOL m_bSimpleFrame = FALSE;
  BOOL m_bModified = FALSE;
  CRect m_rcPos;  // where the host put the control, in its parent's client coordinates
  // --- Guarded by m_windowMutex: FireEvent reads them on any thread to decide where the sinks
  // are called. The window and its thread, both null while the control has no window.
  std::mutex m_windowMutex;
  HWND m_eventWindow = nullptr;
  DWORD m_windowThread = 0;
};
