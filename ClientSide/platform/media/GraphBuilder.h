#pragma once
// The filter graph itself: CLSID_FilterGraph, made with CoCreateInstance, answers IGraphBuilder
// and, through QueryInterface, every interface of MediaControl.h and Renderers.h. The caller owns
// its references. A graph may be called from any thread; RenderFile blocks while the medium opens.
#include "platform/com/Unknown.h"
#include "platform/media/MediaTypes.h"

inline constexpr CLSID CLSID_FilterGraph = {
    0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

inline constexpr IID IID_IBaseFilter = {
    0x56A86895, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IFilterGraph = {
    0x56A8689F, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr IID IID_IGraphBuilder = {
    0x56A868A9, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

// One filter of a graph. Callers only ask it, with QueryInterface, for the filter's own
// interfaces (IMpegAudioDecoder), so it adds no methods of its own here.
struct IBaseFilter : IUnknown {
 protected:
  ~IBaseFilter() = default;
};
PLAT_DECLARE_INTERFACE(IBaseFilter, IID_IBaseFilter, IUnknown);

struct IFilterGraph : IUnknown {
  // S_OK and *filter set (a new reference) when the graph holds a filter of that name;
  // VFW_E_NOT_FOUND and *filter NULL otherwise.
  virtual HRESULT STDMETHODCALLTYPE FindFilterByName(LPCOLESTR name, IBaseFilter** filter) = 0;

 protected:
  ~IFilterGraph() = default;
};
PLAT_DECLARE_INTERFACE(IFilterGraph, IID_IFilterGraph, IUnknown);

struct IGraphBuilder : IFilterGraph {
  // Opens the locator (a local path or a network URL, UTF-8) and builds the filters that present
  // it, leaving the graph stopped and ready. playList must be NULL.
  virtual HRESULT STDMETHODCALLTYPE RenderFile(LPCOLESTR file, LPCOLESTR playList) = 0;
  // Ends a RenderFile in progress on another thread and stops the graph before its release.
  virtual HRESULT STDMETHODCALLTYPE Abort() = 0;

 protected:
  ~IGraphBuilder() = default;
};
PLAT_DECLARE_INTERFACE(IGraphBuilder, IID_IGraphBuilder, IFilterGraph);
