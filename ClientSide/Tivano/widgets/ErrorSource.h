#pragma once
// What the error dialog reads from the record it is bound to, and clears when it closes. The
// control's error record is one; the dialog knows only this, so the widgets need nothing of the
// control's. Window thread only, as the dialog.
#include "platform/core/CString.h"

class ErrorSource {
 public:
  virtual CString GetText() const = 0;
  virtual CString GetDetails() const = 0;
  virtual void Clear() = 0;

 protected:
  ~ErrorSource() = default;
};
