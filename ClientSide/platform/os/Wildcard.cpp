#include "platform/os/Wildcard.h"

#include <string>

#include "platform/core/CaseFold.h"

namespace plat {
namespace {

// The index after the UTF-8 character at i, so '?' never splits one.
size_t NextCharacter(std::string_view text, size_t i) {
  ++i;
  while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// Both sides folded already. On a mismatch the last '*' takes one more character and the match
// resumes after it, so the loop is linear in practice and never recurses.
bool MatchFolded(std::string_view pattern, std::string_view name) {
  constexpr size_t kNoStar = std::string_view::npos;
  size_t p = 0;
  size_t n = 0;
  size_t star = kNoStar;
  size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n = NextCharacter(name, n);
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != kNoStar) {
      p = star + 1;
      starName = NextCharacter(name, starName);
      n = starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  std::string foldedPattern = FoldUpper(pattern);
  std::string foldedName = FoldUpper(name);
  if (MatchFolded(foldedPattern, foldedName)) return true;
  std::string_view pv = foldedPattern;
  return pv.size() >= 2 && pv.substr(pv.size() - 2) == ".*" &&
         foldedName.find('.') == std::string::npos &&
         MatchFolded(pv.substr(0, pv.size() - 2), foldedName);
}

}  // namespace plat
