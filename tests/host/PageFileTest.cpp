// Finding the control in a page: the first <object> naming it by CLSID or ProgID, its size and
// its parameters with entities decoded.
#include <gtest/gtest.h>

#include <string>

#include "host/jovplayer/PageFile.h"

namespace {

using jovplayer::ControlNames;
using jovplayer::ParsePage;

// Matching ignores case, and a page may write the CLSID after "clsid:" without these braces: the
// tests below expect clsid:b8c840ab-c96e-42d2-949f-2d6b8657119a and jovplayer1.jovplayer1ctrl.1 to
// find the control.
const ControlNames kNames{"{B8C840AB-C96E-42D2-949F-2D6B8657119A}", "JOVPlayer1.JOVPlayer1Ctrl.1"};

// The value of one parameter written in a page, as the page reader gives it back.
std::string ValueAsRead(const std::string& written, const std::string& pageFolder = {}) {
  // `written` goes between double quotes as it stands, so a case has to spell a quote as &quot;.
  // The name V marks no locator, so this parse shows the decoding alone.
  const jovplayer::PageObject found = ParsePage(
      "<object classid=\"JOVPlayer1.JOVPlayer1Ctrl.1\"><param name=\"V\" value=\"" + written + "\"></object>", kNames);
  // Only parameters that hold locators are joined to the page's folder, so with a folder the value
  // is parsed again under the name MediaURL: clip.ogv with /pages/site comes back as
  // /pages/site/clip.ogv.
  const jovplayer::PageObject resolved =
      pageFolder.empty() ? found
                         : ParsePage("<object classid=\"JOVPlayer1.JOVPlayer1Ctrl.1\"><param name=\"MediaURL\" value=\"" +
                                         written + "\"></object>",
                                     kNames, pageFolder);
  // Anything but exactly one parameter gives a text that no case expects, so a failed parse shows
  // as a mismatch and the index below stays in range.
  if (!resolved.found || resolved.params.size() != 1) return "<not found>";
  return resolved.params[0].second;
}

// A numeric reference gives a code point in decimal or, after x or X, in hexadecimal, and comes
// back as UTF-8: &#65; is A, &#x42; is B, &#233; becomes the bytes C3 A9. What names no entity
// stays as written, so in &&amp; the first ampersand is kept and the second is decoded, giving &&.
TEST(PageFileTest, EntitiesDecode) {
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
      // Every named entity of HTML, not a handful.
      {"&eacute;&copy;&euro;&hellip;&mdash;", "\xC3\xA9\xC2\xA9\xE2\x82\xAC\xE2\x80\xA6\xE2\x80\x94"},
      {"&Auml;&szlig;&frac12;&alpha;&rarr;", "\xC3\x84\xC3\x9F\xC2\xBD\xCE\xB1\xE2\x86\x92"},
      {"&unknown; & x", "&unknown; & x"},
      {"&&amp;", "&&"},
      {"plain UTF-8 \xC3\xA9", "plain UTF-8 \xC3\xA9"},
  };
  for (const auto& entry : cases) EXPECT_EQ(ValueAsRead(entry.text), entry.decoded) << entry.text;
}

TEST(PageFileTest, AnObjectInsideAScriptOrAStyleIsText) {
  // The script and the style each hold a complete object ahead of the real one. Only the real one
  // has a width, so a parser that looked into either would return script.mp4 or style.mp4 without
  // the 200.
  const char* page = R"(<html><head>
    <script>var s = "<object classid='JOVPlayer1.JOVPlayer1Ctrl.1'><param name='MediaURL' value='script.mp4'></object>";</script>
    <style>/* <object classid="JOVPlayer1.JOVPlayer1Ctrl.1"><param name="MediaURL" value="style.mp4"></object> */</style>
    </head><body>
    <object classid="JOVPlayer1.JOVPlayer1Ctrl.1" width="200" height="100"><param name="MediaURL" value="page.mp4"></object>
    </body></html>)";
  const jovplayer::PageObject found = ParsePage(page, kNames);
  ASSERT_TRUE(found.found);
  EXPECT_EQ(found.width, 200);
  ASSERT_EQ(found.params.size(), 1u);
  EXPECT_EQ(found.params[0].second, "page.mp4");
}

// A leading slash or backslash, a drive letter or a scheme makes a locator absolute, and it stays
// as written. The others get the folder and a slash in front, with .. and backslashes left in
// place. An empty value stays empty and does not turn into the folder.
TEST(PageFileTest, RelativeLocatorsAreTakenFromThePagesFolder) {
  const struct {
    const char* written;
    const char* read;
  } cases[] = {
      {"clip.ogv", "/pages/site/clip.ogv"},
      {"../media/clip.ogv", "/pages/site/../media/clip.ogv"},
      {"media\\clip.ogv", "/pages/site/media\\clip.ogv"},
      {"/srv/clip.ogv", "/srv/clip.ogv"},
      {"\\srv\\clip.ogv", "\\srv\\clip.ogv"},
      {"C:\\media\\clip.ogv", "C:\\media\\clip.ogv"},
      {"c:/media/clip.ogv", "c:/media/clip.ogv"},
      {"http://host/clip.ogv", "http://host/clip.ogv"},
      {"mms://host/live", "mms://host/live"},
      {"file:///srv/clip.ogv", "file:///srv/clip.ogv"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ValueAsRead(c.written, "/pages/site"), c.read) << c.written;

  const jovplayer::PageObject found = ParsePage(
      "<object classid=\"JOVPlayer1.JOVPlayer1Ctrl.1\"><param name=logo value=logo.bmp>"
      "<param name=MediaName value=clip.ogv><param name=BackgroundColor value=\"#102030\"></object>",
      kNames, "/pages/site");
  ASSERT_EQ(found.params.size(), 3u);
  EXPECT_EQ(found.params[0].second, "/pages/site/logo.bmp") << "Logo is a locator too, in any case";
  EXPECT_EQ(found.params[1].second, "clip.ogv") << "other texts stay as written";
  EXPECT_EQ(found.params[2].second, "#102030");
  // Unlike the join above, PageFolder resolves . and .. in the path: /pages/./site/../site comes
  // down to /pages/site.
  EXPECT_EQ(jovplayer::PageFolder("/pages/site/demo.html"), "/pages/site");
  EXPECT_EQ(jovplayer::PageFolder("/pages/./site/../site/demo.html"), "/pages/site");
}

TEST(PageFileTest, TheFirstObjectNamingTheControlGivesSizeAndParameters) {
  // Only the uppercase object may count: the one before it has another CLSID, and the next is
  // commented out. Of its four param tags the one without a name is dropped, which leaves three.
  // 240px is read as 240.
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
  ASSERT_EQ(found.params.size(), 3u);
  EXPECT_EQ(found.params[0], (jovplayer::PageParameter{"MediaURL", "http://host/a.asf?x=1&y=2"}));
  EXPECT_EQ(found.params[1], (jovplayer::PageParameter{"Logo", "logo.bmp"}));
  EXPECT_EQ(found.params[2], (jovplayer::PageParameter{"CompanyName", "\"Acme\" <tv>"}));
}

TEST(PageFileTest, TheProgIdNamesTheControlAndSizesThatAreNotPixelsAreIgnored) {
  const jovplayer::PageObject found =
      ParsePage("<object classid=\"jovplayer1.jovplayer1ctrl.1\" width=\"100%\" height=abc></object>", kNames);
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.width, 0);
  EXPECT_EQ(found.height, 0);
  EXPECT_TRUE(found.params.empty());
}

TEST(PageFileTest, PagesWithoutTheControlOrCutShortFindNothing) {
  // The pages cut short end inside an attribute's quotes or inside a comment, and the parser has
  // to come back from both with nothing found.
  for (const char* page : {"", "<html><object classid=\"clsid:{00000000-0000-0000-0000-000000000001}\"></object>",
                           "<object classid=\"JOVPlayer1.JOVPlayer1Ctrl.1", "<<<>>>&amp;<", "<!-- <object"}) {
    EXPECT_FALSE(ParsePage(page, kNames).found) << page;
  }
}

}  // namespace
