#pragma once
// printf-style formatting without C varargs. The system formats with the 32-bit platform's rules
// ("%ld" and "%lx" take a 32-bit LONG, "%x" of -1 is "ffffffff"); passing a 32-bit value through
// a Linux varargs "%ld" would read 64 bits. Each argument is captured with its type here and
// converted to the width its conversion asks for, then printed one conversion at a time.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class CString;

namespace plat {

struct FormatArg {
  enum class Kind { Signed, Unsigned, Float, Text, Pointer };
  Kind kind;
  int64_t i = 0;
  double f = 0.0;
  const char* s = nullptr;
  const void* p = nullptr;
};

template <typename T>
FormatArg MakeFormatArg(const T& value) {
  using U = std::decay_t<T>;
  if constexpr (std::is_same_v<U, CString>) {
    return FormatArg{FormatArg::Kind::Text, 0, 0.0, static_cast<const char*>(value), nullptr};
  } else if constexpr (std::is_same_v<U, std::string>) {
    return FormatArg{FormatArg::Kind::Text, 0, 0.0, value.c_str(), nullptr};
  } else if constexpr (std::is_same_v<U, char*> || std::is_same_v<U, const char*>) {
    return FormatArg{FormatArg::Kind::Text, 0, 0.0, value, nullptr};
  } else if constexpr (std::is_pointer_v<U> || std::is_null_pointer_v<U>) {
    return FormatArg{FormatArg::Kind::Pointer, 0, 0.0, nullptr, value};
  } else if constexpr (std::is_floating_point_v<U>) {
    return FormatArg{FormatArg::Kind::Float, 0, static_cast<double>(value), nullptr, nullptr};
  } else if constexpr (std::is_enum_v<U>) {
    return FormatArg{FormatArg::Kind::Signed, static_cast<int64_t>(value), 0.0, nullptr, nullptr};
  } else {
    static_assert(std::is_integral_v<U>, "this type cannot be formatted");
    return FormatArg{std::is_signed_v<U> ? FormatArg::Kind::Signed : FormatArg::Kind::Unsigned,
                     static_cast<int64_t>(value), 0.0, nullptr, nullptr};
  }
}

// Formats with a printf format; a missing argument prints as 0 or "", never reads garbage.
std::string FormatWithArgs(const char* format, const std::vector<FormatArg>& args);

template <typename... Args>
std::string FormatText(const char* format, const Args&... args) {
  return FormatWithArgs(format, std::vector<FormatArg>{MakeFormatArg(args)...});
}

}  // namespace plat

// The platform's wsprintfA: output is cut to 1024 characters, as the platform's is; the result is
// the number of characters written, without the terminating NUL.
template <typename... Args>
int wsprintfA(char* buffer, const char* format, const Args&... args) {
  std::string text = plat::FormatText(format, args...);
  if (text.size() > 1023) text.resize(1023);
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  return static_cast<int>(text.size());
}
