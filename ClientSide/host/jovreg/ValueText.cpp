/*
 * Converts between jovreg's command-line text and the raw bytes of a registry value. EncodeValue
 * works towards the store with ParseDword, ParseHexBytes and WithTerminator; FormatValue works
 * back through StringOf, StringsOf and HexBytes. The reading side is lenient: a missing terminator
 * is accepted, and a type or size without a form of its own is shown as hex.
 */
#include "host/jovreg/ValueText.h"

#include <cstdio>
#include <string_view>

#include "platform/reg/WinReg.h"

namespace jovreg {
namespace {

// Gives -1 for a character that is no hex digit, which both parsers take as a refusal.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal, or hexadecimal after 0x; nothing else, and nothing past 32 bits.
bool ParseDword(const std::string& text, DWORD* value) {
  // A bare 0x is too short to count as hex; it is read as decimal and refused at the x.
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  std::string_view digits = std::string_view(text).substr(hex ? 2 : 0);
  if (digits.empty()) return false;
  uint64_t result = 0;
  for (char c : digits) {
    int digit = hex ? HexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return false;
    result = result * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    // Tested after every digit, so result is at most 0xFFFFFFFF before the next step and the
    // 64-bit product cannot overflow.
    if (result > 0xFFFFFFFFu) return false;
  }
  *value = static_cast<DWORD>(result);
  return true;
}

// Bytes of one or two hex digits, separated by blanks.
bool ParseHexBytes(const std::string& text, std::vector<BYTE>* bytes) {
  // Appends as it goes: "0a 1" adds 0x0a and 0x01, while "100" is refused for its third digit.
  // After a refusal the bytes already added remain, so the caller must not use them.
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    size_t end = text.find_first_of(" \t", i);
    std::string_view token =
        std::string_view(text).substr(i, end == std::string::npos ? end : end - i);
    if (token.size() > 2) return false;
    int value = 0;
    for (char c : token) {
      if (HexDigit(c) < 0) return false;
      value = value * 16 + HexDigit(c);
    }
    bytes->push_back(static_cast<BYTE>(value));
    i += token.size();
  }
  return true;
}

std::vector<BYTE> WithTerminator(const std::string& text) {
  std::vector<BYTE> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

std::string HexBytes(const std::vector<BYTE>& bytes) {
  std::string text;
  for (BYTE b : bytes) {
    char byteText[4];
    // Two digits and the NUL fit the four characters.
    std::snprintf(byteText, sizeof byteText, "%02x", b);
    if (!text.empty()) text += ' ';
    text += byteText;
  }
  return text;
}

// A string value up to its terminator (or all of it, stored without one).
std::string StringOf(const std::vector<BYTE>& bytes) {
  std::string text(bytes.begin(), bytes.end());
  return text.substr(0, text.find('\0'));
}

std::vector<std::string> StringsOf(const std::vector<BYTE>& bytes) {
  std::vector<std::string> strings;
  std::string text(bytes.begin(), bytes.end());
  // For the bytes a, NUL, b, NUL, NUL it takes a from 0 and b from 2, then finds a NUL right at 4
  // and stops. A last string without its NUL is taken to the end.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\0', start);
    if (end == start) break;
    strings.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return strings;
}

}  // namespace

std::string EncodeValue(const std::string& typeName, const std::vector<std::string>& values,
                        DWORD* type, std::vector<BYTE>* bytes) {
  // These types take exactly one value; the check also makes values[0] valid in their branches.
  // *bytes should come in empty, since all but the string types append to it.
  bool single = typeName == "sz" || typeName == "expand_sz" || typeName == "dword";
  if (single && values.size() != 1)
    return values.empty() ? "missing VALUE" : "too many VALUE arguments";
  if (typeName == "sz" || typeName == "expand_sz") {
    *type = typeName == "sz" ? REG_SZ : REG_EXPAND_SZ;
    *bytes = WithTerminator(values[0]);
  } else if (typeName == "dword") {
    DWORD number = 0;
    if (!ParseDword(values[0], &number)) return "bad dword \"" + values[0] + "\"";
    *type = REG_DWORD;
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
      bytes->push_back(static_cast<BYTE>(number >> shift));
  } else if (typeName == "binary") {
    if (values.empty()) return "missing VALUE";
    *type = REG_BINARY;
    // The arguments are joined, so "01 00" and "0a" store the same three bytes as "01 00 0a".
    for (const std::string& value : values)
      if (!ParseHexBytes(value, bytes)) return "bad hex bytes \"" + value + "\"";
  } else if (typeName == "multi_sz") {
    *type = REG_MULTI_SZ;
    // With no strings the loop adds nothing, and the final NUL alone makes the empty list.
    for (const std::string& value : values) {
      // An empty string would end the list early.
      if (value.empty()) return "multi_sz strings cannot be empty";
      std::vector<BYTE> one = WithTerminator(value);
      bytes->insert(bytes->end(), one.begin(), one.end());
    }
    bytes->push_back(0);
  } else {
    return "unknown TYPE \"" + typeName + "\"";
  }
  return "";
}

std::string TypeName(DWORD type) {
  switch (type) {
    case REG_SZ: return "sz";
    case REG_EXPAND_SZ: return "expand_sz";
    case REG_DWORD: return "dword";
    case REG_BINARY: return "binary";
    case REG_MULTI_SZ: return "multi_sz";
    default: return "type" + std::to_string(type);
  }
}

std::string FormatValue(DWORD type, const std::vector<BYTE>& bytes, Layout layout) {
  if (type == REG_SZ || type == REG_EXPAND_SZ) return StringOf(bytes);
  // Reverses the byte order of EncodeValue: 10 00 00 00 in hex gives 16. The casts keep the shift
  // of the top byte unsigned. A dword of another size falls through to the hex form.
  if (type == REG_DWORD && bytes.size() == 4)
    return std::to_string(static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 |
                          static_cast<DWORD>(bytes[2]) << 16 | static_cast<DWORD>(bytes[3]) << 24);
  if (type == REG_MULTI_SZ) {
    std::string text;
    const char* separator = layout == Layout::Alone ? "\n" : "\\0";
    // StringsOf gives no empty strings, so text is empty only before the first one and the
    // separator goes strictly between strings.
    for (const std::string& one : StringsOf(bytes)) text += (text.empty() ? "" : separator) + one;
    return text;
  }
  return HexBytes(bytes);
}

}  // namespace jovreg
