// The seven-segment counter: glyph positions and spacing at the bar's size, the glyph table's
// segments at a size where each segment stands apart, plain text, and the time formatting.
#include <gtest/gtest.h>

#include <set>

#include "widgets/CStaticCounter.h"
#include "widgets/WidgetTestSupport.h"

namespace {

using namespace widgettest;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLit = RGB(175, 175, 255);

std::set<int> LitColumns(const plat::Surface& pixels, int* top, int* bottom) {
  std::set<int> columns;
  *top = pixels.Height();
  *bottom = -1;
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x)
      if (pixels.PixelAt(x, y) != kBlack) {
        EXPECT_EQ(pixels.PixelAt(x, y), kLit) << x << "," << y;
        columns.insert(x);
        *top = std::min(*top, y);
        *bottom = std::max(*bottom, y);
      }
  return columns;
}

TEST(StaticCounterTest, ZeroTimeAtTheBarsSizeDrawsThreePairsOfDigits) {
  SurfaceDc target(60, 16, kBlack);
  CStaticCounter counter;
  counter.SetText("00:00:00");
  const CRect rect(0, 2, 60, 14);
  counter.DrawDigits(target.Dc(), &rect);
  int top = 0, bottom = 0;
  std::set<int> lit = LitColumns(target.Pixels(), &top, &bottom);
  // Digits start at 0, 8, 18, 26, 36, 44; the colons at 13 and 31 have zero-length strokes. A
  // '0' lights x+1 (left side), x+2..x+3 (top and bottom) and x+5 (right side).
  std::set<int> expected;
  for (int start : {0, 8, 18, 26, 36, 44})
    for (int dx : {1, 2, 3, 5}) expected.insert(start + dx);
  EXPECT_EQ(lit, expected);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(bottom, 12);
}

TEST(StaticCounterTest, EachGlyphLightsTheSegmentsOfItsMask) {
  // Bottom 100: thickness 6, segment length 35. Probe the middle of each stroke.
  const int t = 6, L = 35;
  struct Probe {
    BYTE bit;
    POINT at;
  };
  const Probe probes[] = {
      {0x80, {(2 * t + L) / 2, t}},         {0x40, {L + t, (2 * t + L + 2 * t) / 2}},
      {0x20, {L + t, (L + 4 * t + 2 * L + 3 * t) / 2}}, {0x10, {(2 * t + L) / 2, 2 * L + 4 * t}},
      {0x08, {t, (L + 4 * t + 2 * L + 3 * t) / 2}},      {0x04, {t, (2 * t + L + 2 * t) / 2}},
      {0x02, {(2 * t + L) / 2, L + 3 * t}},
  };
  const struct {
    char glyph;
    BYTE mask;
  } table[] = {{'0', 0xFC}, {'1', 0x60}, {'2', 0xDA}, {'3', 0xF2}, {'4', 0x66}, {'5', 0xB6}, {'6', 0xBE},
               {'7', 0xE0}, {'8', 0xFE}, {'9', 0xF6}, {'-', 0x02}, {' ', 0x00}, {'L', 0x00}};
  for (const auto& row : table) {
    SurfaceDc target(80, 120, kBlack);
    CStaticCounter counter;
    counter.SetText(CString(std::string(1, row.glyph)));
    const CRect rect(0, 0, 80, 100);
    counter.DrawDigits(target.Dc(), &rect);
    for (const Probe& probe : probes) {
      bool lit = target.Pixels().PixelAt(probe.at.x, probe.at.y) == kLit;
      EXPECT_EQ(lit, (row.mask & probe.bit) != 0) << "'" << row.glyph << "' segment 0x" << std::hex << int(probe.bit);
    }
  }
}

TEST(StaticCounterTest, LettersDrawNothingAsDigitsButShowAsText) {
  CStaticCounter counter;
  counter.SetText("     LIVE");
  const CRect rect(0, 2, 60, 14);
  {
    SurfaceDc target(60, 16, kBlack);
    counter.DrawDigits(target.Dc(), &rect);
    int top = 0, bottom = 0;
    EXPECT_TRUE(LitColumns(target.Pixels(), &top, &bottom).empty());
  }
  SurfaceDc target(60, 16, kBlack);
  counter.SetColour(RGB(255, 0, 0));
  counter.DrawAsText(target.Dc(), &rect);
  // Five spaces first; the letters come after them, in the colour's tones on a black ground.
  int firstInk = -1;
  for (int x = 0; x < 60 && firstInk < 0; ++x)
    for (int y = 0; y < 16; ++y) {
      COLORREF pixel = target.Pixels().PixelAt(x, y);
      if (pixel != kBlack) {
        EXPECT_EQ(GetGValue(pixel), 0);
        EXPECT_EQ(GetBValue(pixel), 0);
        firstInk = x;
        break;
      }
    }
  EXPECT_GT(firstInk, 5);
}

TEST(StaticCounterTest, SetTimeFormatsTheSpanWithItsHoursOfTheDay) {
  const struct {
    int secs, mins, hours;
    long days;
    const char* format;
    const char* text;
  } cases[] = {
      {5, 2, 1, 0, "%H:%M:%S", "01:02:05"},
      {0, 0, 25, 0, "%H:%M:%S", "01:00:00"},
      {35, 4, 0, 0, "%H:%M:%S", "00:04:35"},
      {0, 0, 0, 2, "%D days, 100%%", "2 days, 100%"},
      {59, 59, 23, 0, "[%H.%M.%S]", "[23.59.59]"},
      // 4294967196 seconds, the bar's unsigned difference for 200 s shown of a 100 s duration,
      // wraps to -100 as a 32-bit span.
      {36, 26, 1193046, 0, "%H:%M:%S", "00:-1:-40"},
  };
  for (const auto& c : cases) {
    CStaticCounter counter;
    counter.SetTime(c.secs, c.mins, c.hours, c.days, c.format);
    EXPECT_EQ(std::string(counter.GetText()), c.text);
  }
}

}  // namespace
