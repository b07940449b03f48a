#pragma once
// The graph's transport, position and event interfaces, obtained with QueryInterface from the
// graph (GraphBuilder.h). Each may be called from any thread; GetState and GetEvent wait at most
// their time-out.
#include "platform/com/Unknown.h"
#include "platform/media/MediaTypes.h"

inline constexpr IID IID_IMediaControl = {
    0x56A868B1, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaPosition = {
    0x56A868B2, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaEvent = {
    0x56A868B6, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IMediaEventEx = {
    0x56A868C0, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

struct IMediaControl : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Run() = 0;
  virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  // S_OK with the state once a transition has finished; VFW_S_STATE_INTERMEDIATE with the target
  // state when it has not within msTimeout (INFINITE waits for it).
  virtual HRESULT STDMETHODCALLTYPE GetState(LONG msTimeout, OAFilterState* state) = 0;
  // Stops once the graph has prerolled, so the current picture stays shown.
  virtual HRESULT STDMETHODCALLTYPE StopWhenReady() = 0;

 protected:
  ~IMediaControl() = default;
};
PLAT_DECLARE_INTERFACE(IMediaControl, IID_IMediaControl, IUnknown);

struct IMediaPosition : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Duration(REFTIME* length) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_CurrentPosition(REFTIME time) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentPosition(REFTIME* time) = 0;

 protected:
  ~IMediaPosition() = default;
};
PLAT_DECLARE_INTERFACE(IMediaPosition, IID_IMediaPosition, IUnknown);

struct IMediaEvent : IUnknown {
  // Takes the oldest queued event: S_OK, or E_ABORT when none comes within msTimeout.
  virtual HRESULT STDMETHODCALLTYPE GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2,
                                             LONG msTimeout) = 0;
  // Gives back what GetEvent handed out with an event, once the caller has handled it.
  virtual HRESULT STDMETHODCALLTYPE FreeEventParams(LONG eventCode, LONG_PTR param1,
                                                    LONG_PTR param2) = 0;

 protected:
  ~IMediaEvent() = default;
};
PLAT_DECLARE_INTERFACE(IMediaEvent, IID_IMediaEvent, IUnknown);

struct IMediaEventEx : IMediaEvent {
  // Every event queued from now on posts `message` (wParam 0, lParam instanceData) to the window;
  // a NULL window stops the posts. Events stay queued either way.
  virtual HRESULT STDMETHODCALLTYPE SetNotifyWindow(OAHWND window, LONG message,
                                                    LONG_PTR instanceData) = 0;

 protected:
  ~IMediaEventEx() = default;
};
PLAT_DECLARE_INTERFACE(IMediaEventEx, IID_IMediaEventEx, IMediaEvent);
