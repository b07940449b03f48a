/*
 * Cuts a comma-separated text into trimmed pieces for the lookup of named parameters.
 */
#include "platform/com/DispatchEntry.h"

namespace plat {

// The views point into names, which must outlive them. "a,,b" keeps its empty middle item, so b
// stays at position 2.
std::vector<std::string_view> SplitParamNames(const char* names) {
  std::vector<std::string_view> split;
  std::string_view rest = names ? names : "";
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    split.push_back(item);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return split;
}

}  // namespace plat
