#pragma once
// How jovreg reads values from its arguments and writes them as text: the TYPE names, dword
// numbers, hex bytes and string lists of its command line, its get output and its listings.
// Plain functions without state.
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace jovreg {

// Turns the TYPE and VALUE arguments of set into the type and bytes to store: strings with their
// terminating NUL, a list of strings each terminated plus a final NUL. Answers "" on success,
// else what is wrong with the arguments.
std::string EncodeValue(const std::string& typeName, const std::vector<std::string>& values,
                        DWORD* type, std::vector<BYTE>* bytes);

// sz, expand_sz, dword, binary, multi_sz, or type<N> for any other type.
std::string TypeName(DWORD type);

// Alone is how get prints one value (a list one string a line); Listing keeps a value on one
// line, joining a list's strings with the two characters \0.
enum class Layout { Alone, Listing };
std::string FormatValue(DWORD type, const std::vector<BYTE>& bytes, Layout layout);

}  // namespace jovreg
