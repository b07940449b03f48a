/*
 * Checks how CTimeSpan splits a count of seconds into days, hours, minutes and seconds, both as
 * formatted text and through its getters.
 */
#include <gtest/gtest.h>

#include "platform/core/CTimeSpan.h"

namespace {

TEST(CTimeSpan, FormatShowsHoursWithinTheDay) {
  struct Case {
    LONGLONG seconds;
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {90000, "%H:%M:%S", "01:00:00"},  // one day and one hour: the day is not shown
      {90000, "%D days %H:%M:%S", "1 days 01:00:00"},
      {3725, "%H:%M:%S", "01:02:05"},
      {59, "%M:%S", "00:59"},
      {0, "%H:%M:%S", "00:00:00"},
      {61, "100%% at %S s", "100% at 01 s"},
      {61, "%Q%S", "%Q01"},  // an unknown directive is copied as it stands
      {61, "trailing %", "trailing %"},
  };
  // The streamed seconds and format name the failing row, and EXPECT lets the rows after it still
  // run.
  for (const Case& c : cases) EXPECT_STREQ(c.expected, CTimeSpan(c.seconds).Format(c.format)) << c.seconds << " " << c.format;
}

TEST(CTimeSpan, PartsAndTotals) {
  CTimeSpan span(2, 3, 4, 5);
  EXPECT_EQ(2, span.GetDays());
  EXPECT_EQ(3, span.GetHours());
  // Total hours fold the days in, 2 * 24 + 3 = 51, while GetHours keeps the 3 left within the day.
  EXPECT_EQ(51, span.GetTotalHours());
  EXPECT_EQ(4, span.GetMinutes());
  EXPECT_EQ(5, span.GetSeconds());
  EXPECT_EQ(((2 * 24 + 3) * 60 + 4) * 60 + 5, span.GetTotalSeconds());
}

}  // namespace
