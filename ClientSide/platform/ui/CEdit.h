#pragma once
// The class library's edit object: a CWnd on a window of the edit class. Used on the edit's
// thread.
#include "platform/ui/CWnd.h"

class CEdit : public CWnd {
 public:
  // The window-class form stays callable beside the class's own.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Selects from `start` to `end`, the caret at `end` (-1: the end of the text); a start of -1
  // takes the selection away.
  void SetSel(int start, int end);
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  int GetFirstVisibleLine() const;
  int GetLineCount() const;
};
