/*
 * Turns a property bag into a flat byte sequence and back. WritePropertyStream and
 * ReadPropertyStream walk the same layout through paired helpers for bytes, values, texts and
 * variants, so a change to one side needs the same change on the other. The first failure ends the
 * work and is returned; what was written to the stream or added to the bag by then stays there.
 */
#include "platform/com/PropertyStream.h"

#include <cstring>
#include <string>

#include "platform/com/AutomationErrors.h"

namespace plat {
namespace {

constexpr char kTag[4] = {'J', 'P', 'X', '1'};
// Larger texts are refused on reading, so a damaged length cannot make a huge allocation.
constexpr uint32_t kMaxText = 1u << 20;

HRESULT WriteBytes(IStream& stream, const void* data, size_t size) {
  ULONG done = 0;
  const HRESULT hr = stream.Write(data, static_cast<ULONG>(size), &done);
  if (FAILED(hr)) return hr;
  return done == size ? S_OK : STG_E_READFAULT;
}

template <typename T>
HRESULT WriteValue(IStream& stream, T value) {
  unsigned char bytes[sizeof(T)];
  // The bytes are copied in the machine's own order, which gives the little-endian layout on a
  // little-endian machine.
  std::memcpy(bytes, &value, sizeof(T));
  return WriteBytes(stream, bytes, sizeof(T));
}

HRESULT WriteText(IStream& stream, std::string_view text) {
  // The length in bytes goes first and no terminator follows: "Ab" takes 4 + 2 = 6 bytes, an empty
  // text just the 4.
  const HRESULT hr = WriteValue<uint32_t>(stream, static_cast<uint32_t>(text.size()));
  return FAILED(hr) ? hr : WriteBytes(stream, text.data(), text.size());
}

HRESULT ReadBytes(IStream& stream, void* data, size_t size) {
  ULONG done = 0;
  const HRESULT hr = stream.Read(data, static_cast<ULONG>(size), &done);
  if (FAILED(hr)) return hr;
  return done == size ? S_OK : STG_E_READFAULT;
}

template <typename T>
HRESULT ReadValue(IStream& stream, T& value) {
  return ReadBytes(stream, &value, sizeof(T));
}

HRESULT ReadText(IStream& stream, std::string& text) {
  uint32_t size = 0;
  HRESULT hr = ReadValue(stream, size);
  if (FAILED(hr)) return hr;
  // This must come before the resize, which would otherwise allocate whatever length the stream
  // claims. A length of exactly 1,048,576 still passes.
  if (size > kMaxText) return STG_E_READFAULT;
  text.resize(size);
  return ReadBytes(stream, text.data(), size);
}

HRESULT WriteVariant(IStream& stream, const VARIANT& value) {
  HRESULT hr = WriteValue<uint16_t>(stream, value.vt);
  if (FAILED(hr)) return hr;
  switch (value.vt) {
    case VT_EMPTY: return S_OK;
    case VT_I2: return WriteValue(stream, value.iVal);
    case VT_I4: return WriteValue(stream, value.lVal);
    case VT_R8: return WriteValue(stream, value.dblVal);
    case VT_BOOL: return WriteValue(stream, value.boolVal);
    case VT_BSTR:
      // SysStringLen gives 0 for a null string, so null is written as an empty text and reads back
      // as an empty string.
      return WriteText(stream, std::string_view(value.bstrVal ? value.bstrVal : "", SysStringLen(value.bstrVal)));
    default: return DISP_E_BADVARTYPE;
  }
}

HRESULT ReadVariant(IStream& stream, CComVariant& value) {
  uint16_t type = 0;
  HRESULT hr = ReadValue(stream, type);
  if (FAILED(hr)) return hr;
  // Releases what the value held before the VT_BSTR case overwrites its fields directly.
  value.Clear();
  switch (type) {
    case VT_EMPTY: return S_OK;
    // Assigning a zero first sets the type, so the read only has to fill the matching member.
    case VT_I2: value = CComVariant(int16_t{0}); return ReadValue(stream, value.iVal);
    case VT_I4: value = CComVariant(int32_t{0}); return ReadValue(stream, value.lVal);
    case VT_R8: value = CComVariant(0.0); return ReadValue(stream, value.dblVal);
    case VT_BOOL: value = CComVariant(false); return ReadValue(stream, value.boolVal);
    case VT_BSTR: {
      std::string text;
      hr = ReadText(stream, text);
      if (FAILED(hr)) return hr;
      value.vt = VT_BSTR;
      value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      return value.bstrVal ? S_OK : E_OUTOFMEMORY;
    }
    default: return STG_E_READFAULT;
  }
}

}  // namespace

HRESULT WritePropertyStream(IStream& stream, const MemoryPropertyBag& bag) {
  // The count and the loop both use this one local list, so they agree. A bag with one VT_I4
  // property named "Zoom" gives 4 tag + 4 count + 4 length + 4 name + 2 type + 4 value = 22 bytes.
  const std::vector<MemoryPropertyBag::Property> properties = bag.Contents();
  HRESULT hr = WriteBytes(stream, kTag, sizeof kTag);
  if (SUCCEEDED(hr)) hr = WriteValue<uint32_t>(stream, static_cast<uint32_t>(properties.size()));
  for (const MemoryPropertyBag::Property& property : properties) {
    if (SUCCEEDED(hr)) hr = WriteText(stream, property.name);
    if (SUCCEEDED(hr)) hr = WriteVariant(stream, property.value);
  }
  return hr;
}

HRESULT ReadPropertyStream(IStream& stream, MemoryPropertyBag& bag) {
  char tag[sizeof kTag];
  HRESULT hr = ReadBytes(stream, tag, sizeof tag);
  if (FAILED(hr)) return hr;
  if (std::memcmp(tag, kTag, sizeof tag) != 0) return STG_E_READFAULT;
  uint32_t count = 0;
  hr = ReadValue(stream, count);
  // Nothing is allocated from count, so one that is too large just runs until a read comes up
  // short.
  for (uint32_t i = 0; SUCCEEDED(hr) && i < count; ++i) {
    std::string name;
    CComVariant value;
    hr = ReadText(stream, name);
    if (SUCCEEDED(hr)) hr = ReadVariant(stream, value);
    if (SUCCEEDED(hr)) hr = bag.Write(name.c_str(), &value);
  }
  return hr;
}

}  // namespace plat
