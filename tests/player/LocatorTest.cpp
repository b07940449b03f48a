// The locator forms the engine recognises and the parameter lookup of the start position and the
// streaming-server step.
#include <gtest/gtest.h>

#include "player/Locators.h"

namespace {

// Tables of inputs are run through the locator functions, which need no player or graph. Each row
// is streamed into its failure message, so a failing entry names itself. The rows pin the edges
// callers depend on: a live form also counts as supported, a marker without "://" is not
// recognised, and an empty locator is neither.
TEST(LocatorTest, StreamingAndLiveFormsAreFoundAnywhereInAnyCase) {
  struct Row {
    const char* locator;
    BOOL supported;
    BOOL live;
  };
  const Row rows[] = {
      {"mms://srv/dir/a.asf", TRUE, FALSE},
      {"HTTP://HOST/CLIP.WMV", TRUE, FALSE},
      {"msbd://host/x", TRUE, FALSE},
      {"ijs://host/x", TRUE, FALSE},
      {"ixs://host/x", TRUE, FALSE},
      {"ijl://host/live", TRUE, TRUE},
      {"IXL://HOST/LIVE", TRUE, TRUE},
      {"prefix ixl://host", TRUE, TRUE},  // the marker need not start the locator
      // The forms the rewriting of "HTTPS" makes.
      {"https://host/x", TRUE, FALSE},
      {"IXSS://HOST/X", TRUE, FALSE},
      {"MMSS://HOST/X.ASF", TRUE, FALSE},
      {"IJLS://HOST/LIVE.IJL", TRUE, TRUE},
      {"ijl:host/live", FALSE, FALSE},    // no "://"
      {"ftp://host/x.asf", FALSE, FALSE},
      {"C:\\MEDIA\\CLIP.MPG", FALSE, FALSE},
      {"", FALSE, FALSE},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsSupportedLocator(row.locator), row.supported) << row.locator;
    EXPECT_EQ(IsLiveLocator(row.locator), row.live) << row.locator;
  }
}

TEST(LocatorTest, ParseDecimalTakesLeadingDigitsOnly) {
  struct Row {
    const char* text;
    int value;
  };
  // Parsing stops at the first character that is no digit, so a sign or leading space gives 0,
  // where atoi would read " 5" as 5.
  const Row rows[] = {{"1755", 1755}, {"12ab", 12}, {"", 0}, {"-5", 0}, {"+5", 0}, {" 5", 0}, {"007", 7}};
  for (const Row& row : rows) EXPECT_EQ(ParseDecimal(row.text), row.value) << row.text;
  EXPECT_EQ(ParseDecimal(nullptr), 0);
}

TEST(LocatorTest, ParamValueSkipsSeparatorsAndStopsAtDelimiters) {
  struct Row {
    const char* key;
    const char* text;
    BOOL found;
    const char* value;
  };
  // Spaces, semicolons and equals signs after the key are skipped, so "POSITION= ;=12,13" yields
  // "12", ended by the comma. An ampersand is not skipped: "PORT=&Y" is found with an empty value.
  const Row rows[] = {
      {"PORT=", "/DIR/A.ASF?PORT=1755&SERVERMGR=MGR", TRUE, "1755"},
      {"SERVERMGR=", "/DIR/A.ASF?PORT=1755&SERVERMGR=MGR", TRUE, "MGR"},
      {"POSITION=", "X?POSITION=0:1:30", TRUE, "0:1:30"},
      {"POSITION=", "X?POSITION= ;=12,13", TRUE, "12"},
      {"PORT=", "X?PORT=&Y", TRUE, ""},
      {"PORT=", "X?PORT=8/9", TRUE, "8"},
      {"PORT=", "X?PORT=8 9", TRUE, "8"},
      {"PORT=", "X?port=8", FALSE, "untouched"},  // the key is case-sensitive
      {"PORT=", "X?PORT=", FALSE, ""},            // nothing follows the key: emptied
  };
  for (const Row& row : rows) {
    // Set afresh for each row, so a value left alone by a missing key can be told from one emptied
    // because the text ends at the key; both return FALSE.
    CString value("untouched");
    EXPECT_EQ(GetParamValue(row.key, row.text, value), row.found) << row.text;
    EXPECT_STREQ(value, row.value) << row.text;
  }
}

}  // namespace
