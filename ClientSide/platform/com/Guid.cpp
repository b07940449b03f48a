/*
 * Converts GUIDs to and from their registry text and builds the platform's string calls on that.
 * Both directions rely on one fixed layout: writing appends the groups in order, while parsing
 * checks length, braces and dashes before it reads digits at fixed positions. CLSIDFromString and
 * IIDFromString share one helper and differ in the error they give for badly formed text.
 */
#include "platform/com/Guid.h"

#include <cstring>

#include "platform/com/HResult.h"

namespace plat {
namespace {

// Offsets of the dashes in "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
constexpr size_t kDashes[] = {9, 14, 19, 24};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads digits hex digits at pos; false on any other character.
bool ReadHex(std::string_view text, size_t pos, size_t digits, uint32_t& value) {
  // There is no bounds check here, so pos + digits must lie within text; ParseGuid checks the
  // length before it calls.
  value = 0;
  for (size_t i = 0; i < digits; ++i) {
    int digit = HexValue(text[pos + i]);
    if (digit < 0) return false;
    // Each new digit moves the earlier ones up four bits: "1F" gives 1, then 0x1F.
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return true;
}

// Keeps leading zeros, since the shift starts at the highest digit: 0x1A with 4 digits shifts by
// 12, 8, 4 and 0 and appends "001A".
void AppendHex(std::string& out, uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

std::string GuidToString(const GUID& guid) {
  std::string out;
  out.reserve(kGuidTextLength);
  out += '{';
  AppendHex(out, guid.Data1, 8);
  out += '-';
  AppendHex(out, guid.Data2, 4);
  out += '-';
  AppendHex(out, guid.Data3, 4);
  out += '-';
  AppendHex(out, guid.Data4[0], 2);
  AppendHex(out, guid.Data4[1], 2);
  out += '-';
  for (int i = 2; i < 8; ++i) AppendHex(out, guid.Data4[i], 2);
  out += '}';
  return out;
}

bool ParseGuid(std::string_view text, GUID& guid) {
  // The size test comes first, so front() is not reached with empty text and the fixed offsets
  // below stay in range.
  if (text.size() != static_cast<size_t>(kGuidTextLength) || text.front() != '{' ||
      text.back() != '}') {
    return false;
  }
  for (size_t dash : kDashes) {
    if (text[dash] != '-') return false;
  }
  // Digits are gathered in a local, so guid keeps its old value when a later group turns out to be
  // bad.
  GUID parsed{};
  uint32_t value = 0;
  if (!ReadHex(text, 1, 8, value)) return false;
  parsed.Data1 = value;
  if (!ReadHex(text, 10, 4, value)) return false;
  parsed.Data2 = static_cast<WORD>(value);
  if (!ReadHex(text, 15, 4, value)) return false;
  parsed.Data3 = static_cast<WORD>(value);
  // The fourth group holds the first two bytes of Data4, the last group the other six.
  constexpr size_t kBytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, kBytePositions[i], 2, value)) return false;
    parsed.Data4[i] = static_cast<BYTE>(value);
  }
  guid = parsed;
  return true;
}

}  // namespace plat

namespace {

HRESULT GuidFromString(LPCOLESTR text, GUID* guid, HRESULT badForm) {
  if (!guid) return E_INVALIDARG;
  if (!text) {
    *guid = GUID_NULL;
    return S_OK;
  }
  return plat::ParseGuid(text, *guid) ? S_OK : badForm;
}

}  // namespace

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  return GuidFromString(text, clsid, CO_E_CLASSSTRING);
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) { return GuidFromString(text, iid, E_INVALIDARG); }

int StringFromGUID2A(REFGUID guid, char* buffer, int cchMax) {
  constexpr int kNeeded = plat::kGuidTextLength + 1;
  if (!buffer || cchMax < kNeeded) return 0;
  // kNeeded is 38 + 1, so the copy takes in the NUL that c_str() supplies.
  std::memcpy(buffer, plat::GuidToString(guid).c_str(), kNeeded);
  return kNeeded;
}
