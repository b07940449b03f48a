#include <gtest/gtest.h>

#include <string>

#include "platform/core/CString.h"
#include "platform/core/CaseFold.h"

namespace {

TEST(Format, PrintsTheSystemsFormatsWithThirtyTwoBitLongs) {
  struct Case {
    std::string expected;
    CString actual;
  };
  auto format = [](const char* f, auto... args) {
    CString s;
    s.Format(f, args...);
    return s;
  };
  const LONG minusOne = -1;
  const Case cases[] = {
      {" 01:02:03/00:10:59", format(" %0#2ld:%0#2ld:%0#2ld/%0#2ld:%0#2ld:%0#2ld", LONG{1}, LONG{2},
                                     LONG{3}, LONG{0}, LONG{10}, LONG{59})},
      {" 123:04:05 ", format(" %0#2ld:%0#2ld:%0#2ld ", LONG{123}, LONG{4}, LONG{5})},
      // A 32-bit HRESULT prints in 8 hex digits, whatever the width of the host's long.
      {"Internal Error 0x80004005", format("Internal Error %#lx", static_cast<HRESULT>(0x80004005u))},
      {"Internal Error -1", format("Internal Error %ld", minusOne)},
      {"ffffffff", format("%x", -1)},
      {"RepeatCount 3", format("RepeatCount %ld", LONG{3})},
      {"MMS Server media.example, Port 1755, Path /a.wmv",
       format("MMS Server %s, Port %d, Path %s", "media.example", 1755, CString("/a.wmv"))},
      {" 13 sec", format(" %.0f sec", 12.6)},
      {"CLIP.WMV is Playing", format("%s is %s", CString("CLIP.WMV"), "Playing")},
      {"1:2:3", format("%ld:%ld:%ld", LONG{1}, LONG{2}, LONG{3})},
      {"100%", format("%d%%", 100)},
      {"Thu Mar  5 14:07:09.042 1998 ",
       format("%.19s.%#03hu %#4.4s ", "Thu Mar  5 14:07:09 1998\n", static_cast<unsigned short>(42),
              "1998")},
      {"[  ab]", format("[%*s]", 4, "ab")},
      {"(null)", format("%s", static_cast<const char*>(nullptr))},
      // A conversion without its argument prints as zero instead of reading stack garbage.
      {"x=0", format("x=%d")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.actual.str());
}

TEST(Format, WsprintfCutsAtTheBufferLimitOfTheSystem) {
  char buffer[1100];
  std::string longText(1500, 'a');
  EXPECT_EQ(1023, wsprintfA(buffer, "%s", longText.c_str()));
  EXPECT_EQ(std::string(1023, 'a'), buffer);
  EXPECT_EQ(15, wsprintfA(buffer, "%s\\%s", "/tmp", "JOVPlayer1"));
  EXPECT_STREQ("/tmp\\JOVPlayer1", buffer);
}

TEST(CaseFold, FoldsAsciiAndOneToOneUnicodePairsOnly) {
  struct Case {
    const char* in;
    const char* upper;
  };
  const Case cases[] = {
      {"http://host/clip.wmv", "HTTP://HOST/CLIP.WMV"},
      {"caf\xC3\xA9", "CAF\xC3\x89"},                    // é → É
      {"\xC3\xBF", "\xC5\xB8"},                           // ÿ → Ÿ
      {"stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"},           // ß has no one-to-one upper form
      {"\xD0\xB4\xD0\xB0", "\xD0\x94\xD0\x90"},           // Cyrillic да → ДА
      {"\xCE\xB1\xCF\x82", "\xCE\x91\xCF\x82"},           // Greek α → Α, final ς stays
      {"\xC4\xB1", "\xC4\xB1"},                           // dotless ı stays
      {"\xFF\xC3", "\xFF\xC3"},                           // invalid UTF-8 bytes stay
      {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},                   // CJK has no case
      {"\xC2\xB5\xC5\xBF", "\xC2\xB5\xC5\xBF"},           // µ and long ſ fold to letters that fold back elsewhere
      {"\xE2\x84\xAA", "\xE2\x84\xAA"},                   // the Kelvin sign is no K
      {"\xC7\x85", "\xC7\x85"},                           // title-case Dž has no one-to-one upper form
      {"\xC8\xBF", "\xC8\xBF"},                           // ȿ's upper form Ȿ is a byte longer
      {"\xCE\xAC\xD5\xA1\xC6\x80", "\xCE\x86\xD4\xB1\xC9\x83"},  // every script's pairs: ά → Ά, ա → Ա, ƀ → Ƀ
      {"\xEF\xBD\x81", "\xEF\xBC\xA1"},                   // fullwidth ａ → Ａ
      {"\xC3", "\xC3"},                                   // a sequence cut short stays
      {"\xC0\xAF", "\xC0\xAF"},                           // an overlong '/' is no letter and no slash
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.upper, plat::FoldUpper(c.in)) << c.in;
    CString s(c.in);
    EXPECT_EQ(c.upper, s.MakeUpper().str()) << c.in;
  }
  EXPECT_EQ("caf\xC3\xA9", plat::FoldLower("CAF\xC3\x89"));
  EXPECT_EQ("\xC4\xB0i", plat::FoldLower("\xC4\xB0I")) << "dotted İ has no one-to-one lower form";
  EXPECT_EQ("\xC3\xBF\xCF\x83\xD1\x90", plat::FoldLower("\xC5\xB8\xCE\xA3\xD0\x80"));
  EXPECT_TRUE(plat::EqualsIgnoringCase("Caf\xC3\xA9.JPG", "cAF\xC3\x89.jpg"));
  EXPECT_EQ(0, CString("Logo.BMP").CompareNoCase("logo.bmp"));
  EXPECT_LT(CString("a").CompareNoCase("B"), 0);
}

TEST(CString, SearchesAndSlicesClampLikeTheClassLibrary) {
  CString s("mms://host/path/clip.wmv");
  EXPECT_EQ(3, s.Find(':'));
  EXPECT_EQ(6, s.Find("host"));
  EXPECT_EQ(-1, s.Find("host", 7));
  EXPECT_EQ(-1, s.Find('m', 100));
  EXPECT_EQ(15, s.ReverseFind('/'));
  EXPECT_EQ("mms", s.Left(3).str());
  EXPECT_EQ("clip.wmv", s.Mid(16).str());
  EXPECT_EQ("host", s.Mid(6, 4).str());
  EXPECT_EQ("wmv", s.Right(3).str());
  EXPECT_EQ("", s.Left(-2).str());
  EXPECT_EQ(s.str(), s.Left(500).str());
  EXPECT_EQ("", s.Mid(500).str());
  EXPECT_EQ("mms", s.Mid(-3, 3).str());
  EXPECT_EQ(s.str(), s.Right(500).str());
}

TEST(CString, ReplacesAndTrims) {
  CString path("C:/media/clips/a.mpg");
  EXPECT_EQ(3, path.Replace('/', '\\'));
  EXPECT_EQ("C:\\media\\clips\\a.mpg", path.str());

  CString scheme("http://a/http/b");
  EXPECT_EQ(2, scheme.Replace("http", "mms"));
  EXPECT_EQ("mms://a/mms/b", scheme.str());
  EXPECT_EQ(0, scheme.Replace("", "x"));
  CString grow("aa");
  EXPECT_EQ(2, grow.Replace("a", "aa"));
  EXPECT_EQ("aaaa", grow.str());

  CString padded(" \t clip \r\n");
  EXPECT_EQ("clip", padded.Trim().str());
  CString quoted("\"x\"");
  EXPECT_EQ("x", quoted.Trim("\"").str());
  CString right("abc  ");
  EXPECT_EQ("abc", right.TrimRight().str());
  CString blank("   ");
  EXPECT_EQ("", blank.Trim().str());
}

TEST(CString, BufferAccessForCStyleWriters) {
  CString s;
  char* buffer = s.GetBuffer(16);
  std::snprintf(buffer, 17, "%s", "written");
  s.ReleaseBuffer();
  EXPECT_EQ("written", s.str());
  EXPECT_EQ(7, s.GetLength());

  char* exact = s.GetBufferSetLength(3);
  exact[0] = 'a';
  s.ReleaseBuffer(1);
  EXPECT_EQ("a", s.str());
}

}  // namespace
