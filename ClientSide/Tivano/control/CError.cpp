#include "control/CError.h"

CError::CError() { Clear(); }

void CError::Clear() {
  m_nCode = 0;
  m_strText = "";
  m_strDetails = "";
}

void CError::Set(long nCode, LPCSTR lpszText) {
  m_nCode = nCode;
  m_strText = lpszText;
}

void CError::AddDetail(LPCSTR lpszLine, BOOL bReset) {
  if (bReset) m_strDetails = "";
  if (!lpszLine) return;
  // The search is for the text anywhere, not for a whole line: a line that is part of an earlier
  // one is taken as already there.
  if (!m_strDetails.IsEmpty() && m_strDetails.Find(lpszLine) >= 0) return;
  m_strDetails += lpszLine;
  m_strDetails += "\r\n";
}

CString CError::GetText() const { return m_strText; }

CString CError::GetDetails() const { return m_strDetails; }
