// Finding the control in a page: the first <object> naming it by CLSID or ProgID, its size and
// its parameters with entities decoded.
#include <gtest/gtest.h>

#include "host/jovplayer/PageFile.h"

namespace {

using jovplayer::ControlNames;
using jovplayer::DecodeEntities;
using jovplayer::ParsePage;

// The class id is given in capitals and with braces, while the pages write it after "clsid:",
// without braces and in small letters; matching has to bridge these differences.
const ControlNames kNames{"{B8C840AB-C96E-42D2-949F-2D6B8657119A}", "JOVPlayer1.JOVPlayer1Ctrl.1"};

TEST(PageFileTest, EntitiesDecode) {
  // Numeric references become UTF-8: 233 takes two bytes and 0x1F600 takes four. Whatever is
  // unknown, lacks its semicolon or digits, or names character zero stays as written, and a lone
  // ampersand must not swallow the entity after it.
  const struct {
    const char* text;
    const char* decoded;
  } cases[] = {
      {"a&amp;b", "a&b"},
      {"&lt;tag&gt;", "<tag>"},
      {"&quot;q&quot; &apos;", "\"q\" '"},
      {"&#65;&#x42;&#X43;", "ABC"},
      {"&#233;", "\xC3\xA9"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&nbsp;", "\xC2\xA0"},
      {"&unknown; & &amp", "&unknown; & &amp"},
      {"&#;&#x;&#0;&#xZZ;", "&#;&#x;&#0;&#xZZ;"},
      {"&&amp;", "&&"},
  };
  for (const auto& entry : cases) EXPECT_EQ(DecodeEntities(entry.text), entry.decoded) << entry.text;
}

TEST(PageFileTest, TheFirstObjectNamingTheControlGivesSizeAndParameters) {
  // The wanted object is surrounded by decoys: another class before it, a matching object inside a
  // comment, and a loose parameter and a second match after it. Its own tags mix letter case,
  // quoting styles and a self-closing form.
  const char* page = R"(<html><body>
    <object classid="clsid:00000000-0000-0000-0000-000000000000" width=10 height=10>
      <param name="MediaURL" value="other.mp4">
    </object>
    <!-- <object classid="JOVPlayer1.JOVPlayer1Ctrl.1" width=1 height=1><param name=X value=Y></object> -->
    <OBJECT ID=player CLASSID='CLSID:b8c840ab-c96e-42d2-949f-2d6b8657119a' WIDTH="320" HEIGHT=240px>
      <PARAM NAME="MediaURL" VALUE="http://host/a.asf?x=1&amp;y=2">
      <param name=Logo value=logo.bmp />
      <param name="CompanyName" value="&quot;Acme&quot; &lt;tv&gt;">
      <param value="no name">
    </OBJECT>
    <param name="After" value="ignored">
    <object classid="JOVPlayer1.JOVPlayer1Ctrl.1"><param name="Second" value="ignored"></object>
  </body></html>)";
  const jovplayer::PageObject found = ParsePage(page, kNames);
  ASSERT_TRUE(found.found);
  EXPECT_EQ(found.width, 320);
  EXPECT_EQ(found.height, 240);
  // Of the four parameters inside the object, the one without a name is dropped; those outside it
  // do not count.
  ASSERT_EQ(found.params.size(), 3u);
  EXPECT_EQ(found.params[0], (jovplayer::PageParameter{"MediaURL", "http://host/a.asf?x=1&y=2"}));
  EXPECT_EQ(found.params[1], (jovplayer::PageParameter{"Logo", "logo.bmp"}));
  EXPECT_EQ(found.params[2], (jovplayer::PageParameter{"CompanyName", "\"Acme\" <tv>"}));
}

TEST(PageFileTest, TheProgIdNamesTheControlAndSizesThatAreNotPixelsAreIgnored) {
  // A size that cannot be used becomes 0, but the object itself is still found.
  const jovplayer::PageObject found =
      ParsePage("<object classid=\"jovplayer1.jovplayer1ctrl.1\" width=\"100%\" height=abc></object>", kNames);
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.width, 0);
  EXPECT_EQ(found.height, 0);
  EXPECT_TRUE(found.params.empty());
}

TEST(PageFileTest, PagesWithoutTheControlOrCutShortFindNothing) {
  // The last three pages break off inside a quoted attribute, in stray brackets and inside a
  // comment; the parser must stop at the end of the text without reporting a match.
  for (const char* page : {"", "<html><object classid=\"clsid:{00000000-0000-0000-0000-000000000001}\"></object>",
                           "<object classid=\"JOVPlayer1.JOVPlayer1Ctrl.1", "<<<>>>&amp;<", "<!-- <object"}) {
    EXPECT_FALSE(ParsePage(page, kNames).found) << page;
  }
}

}  // namespace
