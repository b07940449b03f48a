#pragma once
// The class library's trackbar object: a CWnd on a window of the trackbar class. Used on the
// trackbar's thread.
#include "platform/ui/CWnd.h"

class CSliderCtrl : public CWnd {
 public:
  // The window-class form stays callable beside the class's own.
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
  void GetRange(int& minimum, int& maximum) const;
  int GetRangeMin() const;
  int GetRangeMax() const;
  int GetPos() const;
  void SetPos(int position);
  int SetPageSize(int size);
  int GetPageSize() const;
  int SetLineSize(int size);
  int GetLineSize() const;
};
