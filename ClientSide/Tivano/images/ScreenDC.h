#pragma once
// The screen's device context for one conversion: taken on construction, given back on
// destruction. One object per use, on the thread that made it.
#include "platform/core/Types.h"

class CScreenDC {
 public:
  CScreenDC();
  ~CScreenDC();
  CScreenDC(const CScreenDC&) = delete;
  CScreenDC& operator=(const CScreenDC&) = delete;

  // Null when no DC could be had.
  HDC GetSafeHdc() const { return m_hDC; }

 private:
  HDC m_hDC = nullptr;
};
