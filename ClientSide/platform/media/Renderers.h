#pragma once
// The renderers' interfaces, obtained with QueryInterface from the graph: audio level and
// balance, the video's size and current frame, and the video window. A graph without
// audio fails the audio calls; one without video fails the video window's calls. Any thread.
#include "platform/com/Unknown.h"
#include "platform/media/MediaTypes.h"

inline constexpr IID IID_IBasicAudio = {
    0x56A868B3, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IVideoWindow = {
    0x56A868B4, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IBasicVideo = {
    0x56A868B5, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

struct IBasicAudio : IUnknown {
  // Hundredths of a decibel: 0 is full level, -10000 silence.
  virtual HRESULT STDMETHODCALLTYPE put_Volume(LONG volume) = 0;
  // -10000 plays the left channel only, 10000 the right only, 0 both at full level.
  virtual HRESULT STDMETHODCALLTYPE put_Balance(LONG balance) = 0;

 protected:
  ~IBasicAudio() = default;
};
PLAT_DECLARE_INTERFACE(IBasicAudio, IID_IBasicAudio, IUnknown);

struct IBasicVideo : IUnknown {
  // The picture's size as it is meant to be seen: its pixel shape and orientation applied.
  virtual HRESULT STDMETHODCALLTYPE get_VideoWidth(LONG* width) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VideoHeight(LONG* height) = 0;
  // With a NULL image: *bufferSize = the bytes the current frame needs. Otherwise copies the
  // frame as a packed DIB (a BITMAPINFOHEADER, then bottom-up rows) into image, which holds
  // *bufferSize bytes; E_OUTOFMEMORY when that is too small.
  virtual HRESULT STDMETHODCALLTYPE GetCurrentImage(LONG* bufferSize, LONG* image) = 0;

 protected:
  ~IBasicVideo() = default;
};
PLAT_DECLARE_INTERFACE(IBasicVideo, IID_IBasicVideo, IUnknown);

struct IVideoWindow : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE put_Visible(LONG visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_WindowStyle(LONG style) = 0;
  // The window that receives the video window's mouse and key messages; NULL for none.
  virtual HRESULT STDMETHODCALLTYPE put_MessageDrain(OAHWND drain) = 0;
  // The parent of the video window; NULL makes it a top-level window again.
  virtual HRESULT STDMETHODCALLTYPE put_Owner(OAHWND owner) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Left(LONG left) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Top(LONG top) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Width(LONG width) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Height(LONG height) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_FullScreenMode(LONG fullScreen) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FullScreenMode(LONG* fullScreen) = 0;

 protected:
  ~IVideoWindow() = default;
};
PLAT_DECLARE_INTERFACE(IVideoWindow, IID_IVideoWindow, IUnknown);
