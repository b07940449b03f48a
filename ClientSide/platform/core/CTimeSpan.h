#pragma once
// A signed span of whole seconds, as the class library's, with its Format directives
// ("%D" days, "%H" hours within the day, "%M" minutes, "%S" seconds, "%%").
#include "platform/core/CString.h"

class CTimeSpan {
 public:
  CTimeSpan() = default;
  explicit CTimeSpan(LONGLONG seconds) : m_seconds(seconds) {}
  CTimeSpan(LONG days, int hours, int minutes, int seconds)
      : m_seconds(((static_cast<LONGLONG>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

  LONGLONG GetDays() const { return m_seconds / (24 * 3600); }
  LONGLONG GetTotalHours() const { return m_seconds / 3600; }
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const { return m_seconds / 60; }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const { return m_seconds; }
  LONG GetSeconds() const { return static_cast<LONG>(m_seconds - GetTotalMinutes() * 60); }

  // Every character other than a directive is copied; an unknown directive is copied whole.
  CString Format(const char* format) const;

  bool operator==(const CTimeSpan& o) const { return m_seconds == o.m_seconds; }
  CTimeSpan operator+(const CTimeSpan& o) const { return CTimeSpan(m_seconds + o.m_seconds); }
  CTimeSpan operator-(const CTimeSpan& o) const { return CTimeSpan(m_seconds - o.m_seconds); }

 private:
  LONGLONG m_seconds = 0;
};
