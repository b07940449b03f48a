#pragma once
// The persistence interfaces of a control: property bags (name to value, the parameters of a
// page) and streams, and the IPersist interfaces through which a host loads and saves an object
// with them. Interfaces only; the layer's own bag and stream are MemoryPropertyBag and
// MemoryStream. Which thread may call an object is up to its class.
#include "platform/com/Variant.h"

struct IErrorLog;

inline constexpr IID IID_IPropertyBag = {
    0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
inline constexpr IID IID_IPersistPropertyBag = {
    0x37D84F60, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
inline constexpr IID IID_IStream = {
    0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPersistStreamInit = {
    0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};

struct IPropertyBag : IUnknown {
  // value comes in with the type wanted (VT_EMPTY: as stored) and goes out as an owning copy.
  // E_INVALIDARG when the bag has no such name, the conversion's error when it does not convert.
  virtual HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) = 0;
  virtual HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) = 0;

 protected:
  ~IPropertyBag() = default;
};

PLAT_DECLARE_INTERFACE(IPropertyBag, IID_IPropertyBag, IUnknown);

struct IPersistPropertyBag : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE InitNew() = 0;
  virtual HRESULT STDMETHODCALLTYPE Load(IPropertyBag* bag, IErrorLog* log) = 0;
  virtual HRESULT STDMETHODCALLTYPE Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) = 0;

 protected:
  ~IPersistPropertyBag() = default;
};

PLAT_DECLARE_INTERFACE(IPersistPropertyBag, IID_IPersistPropertyBag, IUnknown);

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

struct IStream : IUnknown {
  // *done (may be NULL) is the bytes read; fewer than asked only at the end.
  virtual HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* done) = 0;
  virtual HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG size, ULONG* done) = 0;
  virtual HRESULT STDMETHODCALLTYPE Seek(LONGLONG move, DWORD origin, ULONGLONG* position) = 0;

 protected:
  ~IStream() = default;
};

PLAT_DECLARE_INTERFACE(IStream, IID_IStream, IUnknown);

struct IPersistStreamInit : IUnknown {
  // S_OK when the object changed since it was last saved or loaded, S_FALSE when not.
  virtual HRESULT STDMETHODCALLTYPE IsDirty() = 0;
  virtual HRESULT STDMETHODCALLTYPE Load(IStream* stream) = 0;
  virtual HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT STDMETHODCALLTYPE InitNew() = 0;

 protected:
  ~IPersistStreamInit() = default;
};

PLAT_DECLARE_INTERFACE(IPersistStreamInit, IID_IPersistStreamInit, IUnknown);
