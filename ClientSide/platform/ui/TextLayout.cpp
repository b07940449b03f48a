/*
 * Splits text into paragraphs at line breaks and paragraphs into lines that fit, giving byte
 * offsets rather than copies. WrapText selects the dialog font for all measuring and restores the
 * old one afterwards.
 */
#include "platform/ui/TextLayout.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/ControlLook.h"

namespace plat {
namespace {

int WidthOf(CDC& dc, const CString& text, int start, int length) {
  if (length <= 0) return 0;
  return dc.GetTextExtent(text.Mid(start, length)).cx;
}

// Cuts one paragraph (no breaks inside) into lines.
void WrapParagraph(CDC& dc, const CString& text, int start, int end, int width, std::vector<TextLine>& lines) {
  if (width < 1 || WidthOf(dc, text, start, end - start) <= width) {
    lines.push_back({start, end - start});
    return;
  }
  int lineStart = start;
  while (lineStart < end) {
    int fit = lineStart;       // the longest prefix that fits
    int lastSpace = -1;
    for (int at = lineStart + 1; at <= end; ++at) {
      if (WidthOf(dc, text, lineStart, at - lineStart) > width) break;
      fit = at;
      if (at < end && text[at] == ' ') lastSpace = at;
    }
    if (fit == end) {
      lines.push_back({lineStart, end - lineStart});
      return;
    }
    // If 8 bytes of "hello world" fit, the last space is at 5, so the line is "hello" and the next
    // starts at 6. With no space the cut is at `fit`, and when nothing fits one byte is taken so
    // the loop advances.
    int lineEnd = lastSpace > lineStart ? lastSpace : (fit > lineStart ? fit : lineStart + 1);
    lines.push_back({lineStart, lineEnd - lineStart});
    lineStart = lineEnd;
    while (lineStart < end && text[lineStart] == ' ') ++lineStart;
  }
}

}  // namespace

std::vector<TextLine> WrapText(CDC& dc, const CString& text, int width) {
  std::vector<TextLine> lines;
  CFont* old = dc.SelectObject(&DialogFont());
  int length = text.GetLength();
  int start = 0;
  // Runs to `length` itself to close the last paragraph, so "a\n" gives two lines, the second
  // empty.
  for (int at = 0; at <= length; ++at) {
    if (at < length && text[at] != '\n') continue;
    int end = at;
    if (end > start && text[end - 1] == '\r') --end;
    WrapParagraph(dc, text, start, end, width, lines);
    start = at + 1;
  }
  dc.SelectObject(old);
  if (lines.empty()) lines.push_back({0, 0});
  return lines;
}

}  // namespace plat
