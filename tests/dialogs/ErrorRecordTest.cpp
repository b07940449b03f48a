// The error record: what each operation leaves in it, as a table of operation sequences.
#include <gtest/gtest.h>

#include <functional>

#include "control/CError.h"

namespace {

// One row: the operations run on a fresh record, and the other fields are what it must hold
// afterwards.
struct Case {
  const char* name;
  std::function<void(CError&)> operations;
  long code;
  const char* text;
  const char* details;
};

TEST(ErrorRecord, EachSequenceOfOperationsLeavesItsRecord) {
  // Every stored detail line ends in a carriage return and line feed, the last one too, so even an
  // empty line leaves those two characters.
  const Case cases[] = {
      {"new record", [](CError&) {}, 0, "", ""},
      {"set", [](CError& e) { e.Set(-2147220890, "File or Object not found"); }, -2147220890,
       "File or Object not found", ""},
      {"set keeps the details",
       [](CError& e) {
         // Set replaces the code and the text only, so details added before it survive.
         e.AddDetail("Internal Error 0x80040216", FALSE);
         e.Set(7, "Network Error");
       },
       7, "Network Error", "Internal Error 0x80040216\r\n"},
      {"set with a null text", [](CError& e) { e.Set(3, nullptr); }, 3, "", ""},
      {"first detail", [](CError& e) { e.AddDetail("Cannot play", FALSE); }, 0, "", "Cannot play\r\n"},
      {"distinct details in order",
       [](CError& e) {
         e.AddDetail("Cannot play", FALSE);
         e.AddDetail("Operation timed out", FALSE);
       },
       0, "", "Cannot play\r\nOperation timed out\r\n"},
      {"a repeated detail is kept once",
       [](CError& e) {
         e.AddDetail("Cannot play", FALSE);
         e.AddDetail("Operation timed out", FALSE);
         // The repeated line is not moved to the end either: the order of first arrival stays.
         e.AddDetail("Cannot play", FALSE);
       },
       0, "", "Cannot play\r\nOperation timed out\r\n"},
      {"a line found inside an earlier one counts as there",
       [](CError& e) {
         e.AddDetail("Internal Error 0x80040216", FALSE);
         // The check looks for the new line anywhere in the stored text, not for an equal line, so
         // a mere beginning of an earlier line is dropped.
         e.AddDetail("Internal Error 0x8004", FALSE);
       },
       0, "", "Internal Error 0x80040216\r\n"},
      {"a longer line holding an earlier one is new",
       [](CError& e) {
         e.AddDetail("Internal Error 0x8004", FALSE);
         // The search goes one way only. The longer line does not occur in the stored shorter one,
         // so both are kept.
         e.AddDetail("Internal Error 0x80040216", FALSE);
       },
       0, "", "Internal Error 0x8004\r\nInternal Error 0x80040216\r\n"},
      {"reset starts the details again",
       [](CError& e) {
         e.AddDetail("Cannot play", FALSE);
         e.AddDetail("Cannot stop", TRUE);
       },
       0, "", "Cannot stop\r\n"},
      {"reset with a repeated line keeps it",
       [](CError& e) {
         e.AddDetail("Cannot play", FALSE);
         // The reset has to come before the search for repeats; the other way round, the line
         // would be found, skipped and then wiped, leaving nothing.
         e.AddDetail("Cannot play", TRUE);
       },
       0, "", "Cannot play\r\n"},
      {"an empty first line", [](CError& e) { e.AddDetail("", FALSE); }, 0, "", "\r\n"},
      {"a null line adds nothing", [](CError& e) { e.AddDetail(nullptr, FALSE); }, 0, "", ""},
      {"a null line with reset only empties",
       [](CError& e) {
         e.AddDetail("Cannot play", FALSE);
         // The reset takes effect although there is no line to add.
         e.AddDetail(nullptr, TRUE);
       },
       0, "", ""},
      {"clear empties everything",
       [](CError& e) {
         e.Set(5, "Cannot pause");
         e.AddDetail("Cannot pause", FALSE);
         e.Clear();
       },
       0, "", ""},
  };
  for (const Case& c : cases) {
    // A new record for each row keeps the rows independent of their order.
    CError error;
    c.operations(error);
    EXPECT_EQ(error.m_nCode, c.code) << c.name;
    EXPECT_EQ(error.GetText(), CString(c.text)) << c.name;
    EXPECT_EQ(error.GetDetails(), CString(c.details)) << c.name;
  }
}

}  // namespace
