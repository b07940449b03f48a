#pragma once
// How one trace line looks: the ctime date and time, milliseconds, the year, the caller's text
// and CR LF, built in the log's fixed 2048-byte line buffer. A locator in a text may carry a
// password in its user information (scheme://user:password@host); it never reaches the log.
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

constexpr size_t kTraceLineBufferSize = 2048;

// Replaces the password of every URL user information in the text with "***", whatever the
// scheme and whatever the password holds (':', '@', '/' ...): from the user name's ':' to the
// user information's last '@'.
std::string MaskUrlPasswords(std::string_view text);

// Builds the line for a local time of `seconds` and `milliseconds` into `line`, NUL-terminated;
// returns its length without the NUL, or 0 when the time cannot be shown.
size_t BuildTraceLine(time_t seconds, unsigned short milliseconds, const char* text,
                      char (&line)[kTraceLineBufferSize]);
