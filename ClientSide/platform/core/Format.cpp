/*
 * Expands a printf format one conversion at a time. The main loop copies plain text, parses each
 * directive into its parts, takes the next captured argument and hands both to a printer that
 * rebuilds a small format for snprintf. Decimal, hex and octal values are first cut to the width
 * the directive names and then printed as 64-bit numbers, so the host's own size of long never
 * matters. One reader serves the whole call, so arguments are consumed strictly from left to
 * right.
 */
#include "platform/core/Format.h"

#include <cstdio>
#include <cstring>

namespace plat {
namespace {

struct Directive {
  std::string flags;
  std::string width;      // digits, or "*" resolved before printing
  std::string precision;  // without the dot; empty with hasPrecision means ".0"
  bool hasPrecision = false;
  int lengthBits = 32;  // the platform's int and long are 32 bits
  char conversion = 0;
};

// Returns null once the arguments run out, which the printers turn into 0 or a null. It keeps a
// reference, so the vector must outlive it.
class ArgReader {
 public:
  explicit ArgReader(const std::vector<FormatArg>& args) : m_args(args) {}
  const FormatArg* Next() { return m_next < m_args.size() ? &m_args[m_next++] : nullptr; }

 private:
  const std::vector<FormatArg>& m_args;
  size_t m_next = 0;
};

// Parses the conversion after a '%' at format[pos]; returns the position after it.
size_t ParseDirective(const char* format, size_t pos, Directive& directive, ArgReader& args) {
  while (format[pos] && std::strchr("-+ #0", format[pos])) directive.flags += format[pos++];
  // A star takes its argument before the value itself does. A negative one becomes text such as
  // "-5", which snprintf reads as the minus flag and width 5.
  if (format[pos] == '*') {
    const FormatArg* a = args.Next();
    directive.width = std::to_string(a ? static_cast<int>(a->i) : 0);
    ++pos;
  } else {
    while (format[pos] >= '0' && format[pos] <= '9') directive.width += format[pos++];
  }
  if (format[pos] == '.') {
    directive.hasPrecision = true;
    ++pos;
    if (format[pos] == '*') {
      const FormatArg* a = args.Next();
      directive.precision = std::to_string(a ? static_cast<int>(a->i) : 0);
      ++pos;
    } else {
      while (format[pos] >= '0' && format[pos] <= '9') directive.precision += format[pos++];
    }
  }
  if (format[pos] == 'h') {
    directive.lengthBits = 16;
    ++pos;
    if (format[pos] == 'h') {
      directive.lengthBits = 8;
      ++pos;
    }
  } else if (format[pos] == 'l') {
    // A single l changes nothing, since long is 32 bits here; ll widens to 64.
    ++pos;
    if (format[pos] == 'l') {
      directive.lengthBits = 64;
      ++pos;
    }
  } else if (std::strncmp(format + pos, "I64", 3) == 0) {
    directive.lengthBits = 64;
    pos += 3;
  } else if (format[pos] == 'z' || format[pos] == 'j' || format[pos] == 't') {
    directive.lengthBits = 64;
    ++pos;
  }
  // At the end of the string the conversion is 0 and the position stays on the NUL, so the caller
  // cannot step past it.
  directive.conversion = format[pos];
  return format[pos] ? pos + 1 : pos;
}

std::string Printf(const std::string& conversion, auto value) {
  char small[128];
  int n = std::snprintf(small, sizeof small, conversion.c_str(), value);
  if (n < 0) return {};
  // snprintf returns the full length without the NUL, so 127 characters fit here and 128 need the
  // second pass.
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, n);
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), conversion.c_str(), value);
  big.resize(n);
  return big;
}

std::string BuildConversion(const Directive& directive, const char* length, char conversion) {
  std::string c = "%" + directive.flags + directive.width;
  if (directive.hasPrecision) c += "." + directive.precision;
  return c + length + conversion;
}

// Keeps the low bits and reads the top one as the sign: 4294967295 at 32 bits becomes -1.
int64_t SignExtend(int64_t v, int bits) {
  switch (bits) {
    case 8: return static_cast<int8_t>(v);
    case 16: return static_cast<int16_t>(v);
    case 32: return static_cast<int32_t>(v);
    default: return v;
  }
}

// Clears the bits above the width: -1 at 32 bits becomes 4294967295, so %x prints ffffffff, and
// %hx prints ffff.
uint64_t ZeroExtend(int64_t v, int bits) {
  switch (bits) {
    case 8: return static_cast<uint8_t>(v);
    case 16: return static_cast<uint16_t>(v);
    case 32: return static_cast<uint32_t>(v);
    default: return static_cast<uint64_t>(v);
  }
}

int64_t IntegerOf(const FormatArg* a) {
  if (!a) return 0;
  switch (a->kind) {
    case FormatArg::Kind::Float: return static_cast<int64_t>(a->f);
    case FormatArg::Kind::Pointer: return static_cast<int64_t>(reinterpret_cast<uintptr_t>(a->p));
    case FormatArg::Kind::Text: return static_cast<int64_t>(reinterpret_cast<uintptr_t>(a->s));
    default: return a->i;
  }
}

std::string FormatOne(const Directive& directive, const FormatArg* a) {
  switch (directive.conversion) {
    case 'd':
    case 'i':
      return Printf(BuildConversion(directive, "ll", 'd'),
                    static_cast<long long>(SignExtend(IntegerOf(a), directive.lengthBits)));
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      return Printf(BuildConversion(directive, "ll", directive.conversion),
                    static_cast<unsigned long long>(ZeroExtend(IntegerOf(a), directive.lengthBits)));
    case 'c':
      return Printf(BuildConversion(directive, "", 'c'), static_cast<int>(static_cast<char>(IntegerOf(a))));
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
      double v = !a ? 0.0 : a->kind == FormatArg::Kind::Float ? a->f : static_cast<double>(a->i);
      return Printf(BuildConversion(directive, "", directive.conversion), v);
    }
    case 's': {
      // Only a captured text is followed as a string; a number given to %s prints (null) instead
      // of being read as an address.
      const char* text = a && a->kind == FormatArg::Kind::Text ? a->s : nullptr;
      return Printf(BuildConversion(directive, "", 's'), text ? text : "(null)");
    }
    case 'p':
      return Printf("%p", a && a->kind == FormatArg::Kind::Pointer ? a->p : nullptr);
    default:
      // An unknown conversion prints nothing, though its argument has been consumed by then.
      return {};
  }
}

}  // namespace

std::string FormatWithArgs(const char* format, const std::vector<FormatArg>& args) {
  std::string out;
  if (!format) return out;
  ArgReader reader(args);
  for (size_t pos = 0; format[pos];) {
    if (format[pos] != '%') {
      out += format[pos++];
      continue;
    }
    if (format[pos + 1] == '%') {
      out += '%';
      pos += 2;
      continue;
    }
    Directive directive;
    pos = ParseDirective(format, pos + 1, directive, reader);
    // The format ended inside a directive, which is dropped: "50%" gives "50".
    if (!directive.conversion) break;
    out += FormatOne(directive, reader.Next());
  }
  return out;
}

}  // namespace plat
