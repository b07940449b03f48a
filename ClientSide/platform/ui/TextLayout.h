#pragma once
// Breaking text into lines that fit a width, in the dialog font, as statics and multiline edits
// show it: words wrap at spaces, a word wider than the line is cut between characters, and
// "\r\n" or "\n" start a new line. Measures through a DC on the calling thread.
#include <vector>

#include "platform/core/CString.h"

class CDC;

namespace plat {

struct TextLine {
  int start = 0;   // byte offset of the line's first character in the text
  int length = 0;  // bytes shown on the line (without the break)
};

// At least one line, also for empty text. `width` below 1 keeps every paragraph on one line.
std::vector<TextLine> WrapText(CDC& dc, const CString& text, int width);

}  // namespace plat
