#pragma once
// The one case-folding rule of the layer, shared by CString::MakeUpper, comparisons that ignore
// case, path lookup and registry key names: ASCII letters and the Unicode letters whose simple case
// mapping (GLib's, from the Unicode tables) is one to one and keeps the UTF-8 length, in UTF-8
// text. Every other byte, valid UTF-8 or not, stays as it is, so folding never changes a length.
#include <string>
#include <string_view>

namespace plat {

std::string FoldUpper(std::string_view text);
std::string FoldLower(std::string_view text);

// <0, 0, >0 comparing the upper-case folds byte by byte.
int CompareIgnoringCase(std::string_view a, std::string_view b);
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return CompareIgnoringCase(a, b) == 0;
}

}  // namespace plat
