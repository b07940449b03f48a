#pragma once
// The server's own reason for the graph's last failure, asked for on the graph with
// QueryInterface once RenderFile has failed: an HTTP server's refusal to authenticate comes back
// as VFW_E_CANNOT_CONNECT, which alone cannot tell it from a failed connection. Any thread.
#include "platform/com/Unknown.h"
#include "platform/core/Types.h"

inline constexpr IID IID_IMediaServerError = {
    0xC52F5859, 0x3793, 0x443E, {0x94, 0x45, 0xB1, 0xA8, 0xE9, 0x6D, 0xB5, 0xDD}};

struct IMediaServerError : IUnknown {
  // *detail = the server error number behind the last failure (47: authentication failed), or 0
  // when the server gave none.
  virtual HRESULT STDMETHODCALLTYPE get_ServerError(LONG* detail) = 0;

 protected:
  ~IMediaServerError() = default;
};
PLAT_DECLARE_INTERFACE(IMediaServerError, IID_IMediaServerError, IUnknown);
