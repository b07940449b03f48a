#pragma once
// The graph's own words on its last failure, asked for on the graph with QueryInterface once
// RenderFile has failed: an HRESULT says what kind of failure it was, not which element was
// missing or why. The engine hands the text to the user as the error's details. Any thread.
#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

inline constexpr IID IID_IMediaErrorDetail = {
    0x2AE38DAD, 0x3B7B, 0x4245, {0xB5, 0x25, 0x1F, 0xCA, 0x7B, 0xEA, 0xDA, 0x74}};

struct IMediaErrorDetail : IUnknown {
  // *text = a new BSTR (the caller frees it) naming what failed last, or NULL when the graph
  // has nothing to add to its HRESULT.
  virtual HRESULT STDMETHODCALLTYPE get_ErrorDetail(BSTR* text) = 0;

 protected:
  ~IMediaErrorDetail() = default;
};
PLAT_DECLARE_INTERFACE(IMediaErrorDetail, IID_IMediaErrorDetail, IUnknown);
