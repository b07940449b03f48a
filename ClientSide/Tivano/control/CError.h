#pragma once
// The control's record of the error it last reported: a code, a message and the distinct detail
// lines gathered since. The control owns one for its whole life and its error dialog reads and
// clears it; everything runs on the control's window thread.
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "widgets/ErrorSource.h"

class CError : public CObject, public ErrorSource {
 public:
  CError();

  // Code 0, message and details empty.
  void Clear() override;
  // Stores the code and the message (a null text is an empty one); the details stay.
  void Set(long nCode, LPCSTR lpszText);
  // Appends the line and "\r\n" unless the line already occurs somewhere in the details; with
  // bReset the details are emptied first. A null line only resets.
  void AddDetail(LPCSTR lpszLine, BOOL bReset);
  CString GetText() const override;
  CString GetDetails() const override;

  long m_nCode;            // the player's error code of the last error shown
  CString m_strText;       // its message
  CString m_strDetails;    // detail lines, each ended by "\r\n", without duplicates
};
