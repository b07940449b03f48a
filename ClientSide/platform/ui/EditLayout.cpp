/*
 * Measures an edit window's text and maps points to byte offsets in it. EditMeasureDC supplies a
 * DC with the dialog font selected, and the line, width and height functions measure through such
 * a DC. OffsetAt ties them together: it reads the window's text, splits it into lines, picks one
 * by the point's height and walks it character by character to the closest caret position. Nothing
 * is cached, so each call measures afresh.
 */
#include "platform/ui/EditLayout.h"

#include <algorithm>

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

constexpr int kMargin = 2;

}  // namespace

EditMeasureDC::EditMeasureDC(HWND window) : m_window(window), m_dc(CDC::FromHandle(GetDC(window))) {
  m_old = m_dc->SelectObject(&DialogFont());
}

EditMeasureDC::~EditMeasureDC() {
  // The earlier font must go back in before the DC is released.
  m_dc->SelectObject(m_old);
  ReleaseDC(m_window, m_dc->GetSafeHdc());
}

CString EditTextOf(HWND window) {
  int length = GetWindowTextLengthA(window);
  if (length <= 0) return CString();
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  GetWindowTextA(window, buffer.data(), length + 1);
  return CString(buffer.data());
}

CRect EditTextArea(HWND window) {
  CRect client;
  GetClientRect(window, &client);
  client.DeflateRect(kMargin, 1);
  return client;
}

int EditLineHeight(CDC& dc) { return dc.GetTextExtent(" ").cy; }

bool IsMultiline(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & ES_MULTILINE) != 0; }

std::vector<TextLine> EditLines(CDC& dc, HWND window, const CString& text) {
  if (IsMultiline(window)) return WrapText(dc, text, EditTextArea(window).Width());
  return {TextLine{0, text.GetLength()}};
}

int LineOfOffset(const std::vector<TextLine>& lines, int offset) {
  // Searching from the end finds the last line starting at or before the offset, so an offset
  // where one line ends and the next starts counts as the later line.
  for (size_t i = lines.size(); i-- > 0;)
    if (offset >= lines[i].start) return static_cast<int>(i);
  return 0;
}

int TextWidth(CDC& dc, const CString& text, int start, int count) {
  return count > 0 ? static_cast<int>(dc.GetTextExtent(text.Mid(start, count)).cx) : 0;
}

int StepLeft(const CString& text, int at) {
  if (at <= 0) return 0;
  // UTF-8 continuation bytes have the form 10xxxxxx. In the bytes 61 C3 A9, stepping left from 3
  // lands on A9, which is skipped, and stops at 1.
  --at;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

int StepRight(const CString& text, int at) {
  int length = text.GetLength();
  if (at >= length) return length;
  ++at;
  while (at < length && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

int OffsetAt(HWND window, int firstLine, int scrollX, CPoint point) {
  EditMeasureDC measure(window);
  CString text = EditTextOf(window);
  CRect area = EditTextArea(window);
  auto lines = EditLines(measure.dc(), window, text);
  int x = point.x - area.left;
  size_t line = 0;
  if (IsMultiline(window)) {
    int below = (point.y - area.top) / EditLineHeight(measure.dc()) + (point.y < area.top ? -1 : 0);
    line = static_cast<size_t>(std::clamp(firstLine + below, 0, static_cast<int>(lines.size()) - 1));
  } else {
    x += scrollX;
  }
  const TextLine& chosen = lines[line];
  int best = chosen.start, bestDistance = x < 0 ? -x : x;
  for (int at = StepRight(text, chosen.start); at <= chosen.start + chosen.length; at = StepRight(text, at)) {
    int distance = TextWidth(measure.dc(), text, chosen.start, at - chosen.start) - x;
    if (distance < 0) distance = -distance;
    // Being strict, the comparison keeps the earlier offset when two are equally near.
    if (distance < bestDistance) {
      best = at;
      bestDistance = distance;
    }
    // StepRight stays at the text's length once there, so without this break the last line would
    // loop forever.
    if (at >= text.GetLength()) break;
  }
  return best;
}

}  // namespace plat
