#pragma once
// IOleObject as the layer's hosts use it: the verbs that activate a control in place inside a
// window of the host (which makes the control's own window there), show its property pages or
// hide it, moving it, and closing it (which destroys its window). The verb numbers and the
// miscellaneous status bits (which a control's registration reports) are the platform's.
// Called on the thread that owns the host window.
#include "platform/com/Unknown.h"
#include "platform/core/Geometry.h"

constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_OPEN = -2;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;
constexpr LONG OLEIVERB_PROPERTIES = -7;

// DoVerb's answer to a verb the object does not know.
constexpr HRESULT OLEOBJ_S_INVALIDVERB = 0x00040180;

constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
constexpr DWORD OLEMISC_SIMPLEFRAME = 0x10000;
constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;

constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
constexpr DWORD OLECLOSE_NOSAVE = 1;

inline constexpr IID IID_IOleObject = {
    0x00000112, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IOleObject : IUnknown {
  // parent and position (in parent's client coordinates) say where an activating verb puts the
  // control's window; the other verbs ignore them.
  virtual HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, HWND parent, LPCRECT position) = 0;
  // Moves the active control's window; its rectangle is remembered when it has none.
  virtual HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position) = 0;
  // Deactivates: the control's window is destroyed. The object stays usable.
  virtual HRESULT STDMETHODCALLTYPE Close(DWORD saveOption) = 0;

 protected:
  ~IOleObject() = default;
};

PLAT_DECLARE_INTERFACE(IOleObject, IID_IOleObject, IUnknown);
