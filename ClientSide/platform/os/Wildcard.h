#pragma once
// File-name wildcards as the platform's find-file matches them: '*' any run of characters, '?'
// exactly one character, everything else itself ignoring case; a pattern ending in ".*" also
// matches a name without any dot, so "*.*" matches every name. Pure text work, any thread.
#include <string_view>

namespace plat {

bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace plat
