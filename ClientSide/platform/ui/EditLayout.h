#pragma once
// Where an edit's text goes: its text area inside the margins, its lines (wrapped to the width
// when multiline), the byte offsets a caret may stand at (never inside a UTF-8 character), and
// the offset nearest to a point. Pure measuring through a DC of the edit's window, in the dialog
// font; called on the edit's thread.
#include <vector>

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/ui/TextLayout.h"

class CDC;
class CFont;

namespace plat {

// A DC of the window with the dialog font selected, given back when it goes.
class EditMeasureDC {
 public:
  explicit EditMeasureDC(HWND window);
  ~EditMeasureDC();
  EditMeasureDC(const EditMeasureDC&) = delete;
  EditMeasureDC& operator=(const EditMeasureDC&) = delete;
  CDC& dc() { return *m_dc; }

 private:
  HWND m_window;
  CDC* m_dc;
  CFont* m_old;
};

CString EditTextOf(HWND window);
// The client area less the margins.
CRect EditTextArea(HWND window);
int EditLineHeight(CDC& dc);
bool IsMultiline(HWND window);
// The lines as the edit shows them: wrapped to the text area when multiline, one otherwise.
std::vector<TextLine> EditLines(CDC& dc, HWND window, const CString& text);
// The line holding byte offset `offset`.
int LineOfOffset(const std::vector<TextLine>& lines, int offset);
// The width of `count` bytes of `text` from `start`.
int TextWidth(CDC& dc, const CString& text, int start, int count);

// The offset one character before or after `at`, within the text.
int StepLeft(const CString& text, int at);
int StepRight(const CString& text, int at);

// The offset nearest to `point` (client coordinates; it may lie outside the field) with the
// view scrolled to `firstLine` (multiline) or by `scrollX` pixels (one line).
int OffsetAt(HWND window, int firstLine, int scrollX, CPoint point);

}  // namespace plat
