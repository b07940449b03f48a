#pragma once
// How much of a client's own text an error reply quotes back. A request line may hold up to a
// megabyte, and so may a name inside it; a reply that echoed it whole would hand a careless or
// hostile client its own flood back (to every reader of a log of the replies, too). Pure; any
// thread.
#include <cstddef>
#include <string>

namespace jovplayer {

constexpr size_t kExcerptBytes = 64;

// `text` as it is when it has at most kExcerptBytes bytes; else its first bytes up to that
// bound, never cutting a UTF-8 sequence in two, then "..." and how long the whole was.
std::string Excerpt(const std::string& text);

}  // namespace jovplayer
