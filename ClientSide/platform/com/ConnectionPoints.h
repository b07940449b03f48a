#pragma once
// Connection points: how a host hands an object the sink that receives its events. The object
// answers FindConnectionPoint for its event interface; the host Advises its sink (an IDispatch
// that answers the event DISPIDs) and gets a cookie to Unadvise with. Which thread may call is
// up to the object's class; the layer's own connection point may be called from any thread.
#include "platform/com/Dispatch.h"

inline constexpr IID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

struct IConnectionPoint : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) = 0;
  // The sink must answer the event interface or IDispatch, else CONNECT_E_CANNOTCONNECT.
  virtual HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) = 0;
  // CONNECT_E_NOCONNECTION for a cookie that is not connected.
  virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) = 0;

 protected:
  ~IConnectionPoint() = default;
};

PLAT_DECLARE_INTERFACE(IConnectionPoint, IID_IConnectionPoint, IUnknown);

struct IConnectionPointContainer : IUnknown {
  // CONNECT_E_NOCONNECTION when the object fires no events of interface iid.
  virtual HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

PLAT_DECLARE_INTERFACE(IConnectionPointContainer, IID_IConnectionPointContainer, IUnknown);
