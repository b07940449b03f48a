// The property set: what a page loads and the control replays once its window exists, the
// reset on a value that does not convert, the out-of-range values and the colour texts.
#include <cmath>
#include <cstdint>
#include <limits>

#include "control/ControlFixture.h"
#include "platform/com/Persistence.h"
#include "platform/com/MemoryPropertyBag.h"
#include "player/PlayerTypes.h"
#include "player/RefTime.h"

namespace {

using controltest::ControlTest;
using ::testing::Contains;
using ::testing::ElementsAre;
using plat::GraphCall;

// The events name only the file, upper-cased, while MediaURL reads back the whole upper-cased
// path. AutoStart is off, so the player ends the open in the stopped state instead of playing.
TEST_F(ControlTest, APageThatGivesMediaURLOpensItOnceTheWindowExists) {
  Create({{"MediaURL", CComVariant("c:\\media\\clip.mpg")}, {"AutoStart", CComVariant(false)}});
  EXPECT_THAT(Events(), Contains("Open(CLIP.MPG)"));
  EXPECT_EQ(Ctrl().GetPlayer()->GetState(), PLAYER_STOPPED);
  EXPECT_EQ(GetText("MediaURL"), "C:\\MEDIA\\CLIP.MPG");
}

TEST_F(ControlTest, AValueThatDoesNotConvertResetsTheOnesBeforeIt) {
  Create({{"ShowControlBar", CComVariant(false)},
          {"Repeat", CComVariant("not a flag")},
          {"Volume", CComVariant(70L)},
          {"CompanyName", CComVariant("JOV")}});
  // ShowControlBar was loaded as false, so TRUE here can only come from the reset that the
  // unreadable Repeat sets off. Volume and CompanyName keep their loaded values, so loading goes
  // on after the bad one.
  EXPECT_EQ(GetText("ShowControlBar"), "TRUE") << "read before the bad value: reset";
  EXPECT_EQ(GetText("Repeat"), "FALSE");
  EXPECT_EQ(GetText("Volume"), "70");
  EXPECT_EQ(GetText("CompanyName"), "JOV");
}

TEST_F(ControlTest, OutOfRangeValuesFallBack) {
  Create({{"Volume", CComVariant(150L)}, {"SelectionEnd", CComVariant(99.0)}, {"SelectionStart", CComVariant(-3.0)}});
  // A volume out of range is not moved to the nearest end: 150 and, further down, -1 both give 50.
  EXPECT_EQ(GetText("Volume"), "50");
  OpenClip("C:\\MEDIA\\CLIP.MPG", 30);
  // The selection is judged against the open clip. With 30 seconds of media an end of 99 lies
  // beyond it and reads -1, no end, and a start of -3 becomes 0.
  EXPECT_EQ(GetText("SelectionEnd"), "-1");
  EXPECT_EQ(GetText("SelectionStart"), "0");
  // An end before the start of the medium means no end, as one beyond its duration does.
  Put("SelectionEnd", CComVariant(-5.0));
  EXPECT_EQ(GetText("SelectionEnd"), "-1");
  EXPECT_EQ(Ctrl().GetPlayer()->GetSelectionEnd(), -1.0);
  Put("Volume", CComVariant(-1L));
  EXPECT_EQ(GetText("Volume"), "50");
  ClearLogs();
  Put("AudioTrack", CComVariant(7L));
  // Track 7 is not taken over: the player still answers -1.
  EXPECT_EQ(Ctrl().GetPlayer()->GetAudioTrack(), -1);
}

// Times beyond what whole seconds can hold come from a page or a script as any double may; the
// bar and the countdown then hold the nearest whole second they can.
TEST_F(ControlTest, TimesTooLargeForWholeSecondsKeepTheBarAndTheCountdownWorking) {
  Create({{"SelectionEnd", CComVariant(1e300)}, {"ShowErrorPopup", CComVariant(false)}});
  OpenClip("C:\\MEDIA\\CLIP.MPG", 30);
  EXPECT_EQ(GetText("SelectionEnd"), "-1");
  EXPECT_EQ(Ctrl().GetControlBar().GetPosition(), 0);
  Call("SetPos", {CComVariant(1e300)});
  EXPECT_EQ(Ctrl().GetPlayer()->GetPosition(), 0.0) << "the seek is refused";
  // The bar follows the time asked for, not the player's position: the player stays at 0 while the
  // bar holds the largest LONG.
  EXPECT_EQ(Ctrl().GetControlBar().GetPosition(), std::numeric_limits<LONG>::max());
  Destroy();

  // Open answers 1 although the start time is still far off. A time that wrapped to a small or
  // negative count could end the countdown at once, which a RenderFile call within the two ticks
  // would show.
  Create({{"EventStart", CComVariant(1e300)}});
  EXPECT_EQ(CallLong("Open", {CComVariant("C:\\MEDIA\\CLIP.MPG")}), 1);
  Tick(2);
  EXPECT_THAT(CallsOf(GraphCall::RenderFile), ::testing::IsEmpty()) << "the countdown runs";
}

// Casting a double that a LONG cannot hold is undefined in C++, so the conversion has to test the
// range first. The cases sit on both sides of the edge: 2147483646.5 still truncates normally,
// while 1e300 and infinity stop at the limit. NaN compares false with every bound and gets its own
// answer, 0.
TEST(WholeSecondsTest, TruncatesTowardZeroAndHoldsWithinRange) {
  using Limits = std::numeric_limits<LONG>;
  const struct Case {
    double seconds;
    LONG whole;
  } cases[] = {
      {2.9, 2}, {-2.9, -2}, {0.0, 0}, {2147483646.5, 2147483646}, {2147483647.9, Limits::max()},
      {1e300, Limits::max()}, {-1e300, Limits::min()}, {HUGE_VAL, Limits::max()}, {-HUGE_VAL, Limits::min()},
      {std::nan(""), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::WholeSeconds(c.seconds), c.whole) << c.seconds;
}

TEST_F(ControlTest, TheSelectionIsHandedToThePlayerAndTheBar) {
  Create({{"SelectionStart", CComVariant(10.0)}, {"SelectionEnd", CComVariant(20.0)}});
  OpenClip("C:\\MEDIA\\CLIP.MPG", 30);
  EXPECT_EQ(Ctrl().GetPlayer()->GetSelectionStart(), 10.0);
  EXPECT_EQ(Ctrl().GetPlayer()->GetSelectionEnd(), 20.0);
  // The bar stands at 10, the selection's start, as soon as the clip is open.
  EXPECT_EQ(Ctrl().GetControlBar().GetPosition(), 10);
}

TEST_F(ControlTest, CodePageIsOnlyStored) {
  Create();
  Put("CodePage", CComVariant(1252L));
  EXPECT_EQ(GetText("CodePage"), "1252");
  // The short makes a VT_I2 variant, where the long above made a VT_I4; both read back as plain
  // numbers.
  Put("CursorType", CComVariant(static_cast<short>(3)));
  EXPECT_EQ(GetText("CursorType"), "3");
}

TEST_F(ControlTest, SavingWritesNoPropertyOfTheControl) {
  // 70 differs from the fallback of 50, so a save that left out only values at their fallback
  // would still write it.
  Create({{"Volume", CComVariant(70L)}});
  CComPtr<IPersistPropertyBag> persist;
  ASSERT_EQ(m_control.QueryInterface(&persist), S_OK);
  CComPtr<plat::MemoryPropertyBag> saved = plat::MakeComObject<plat::MemoryPropertyBag>();
  // The last TRUE asks for all properties, changed or not, and the bag still ends up without
  // Volume.
  ASSERT_EQ(persist->Save(saved, TRUE, TRUE), S_OK);
  CComVariant value;
  EXPECT_NE(saved->Read("Volume", &value, nullptr), S_OK);
}

TEST(ColorTest, TextsGiveTheirColours) {
  struct Case {
    const char* text;
    // A COLORREF keeps red in its lowest byte, the reverse of the text's order, so the parsed
    // number cannot be used as it is.
    COLORREF colour;
  } const cases[] = {
      {"#000000", RGB(0, 0, 0)},        {"#FF0000", RGB(255, 0, 0)}, {"FF0000", RGB(255, 0, 0)},
      {"#ff8000", RGB(255, 128, 0)},    {"#FF8000", RGB(255, 128, 0)}, {"#12", RGB(0, 0, 0x12)},
      {"#XYZ", RGB(0, 0, 0)},           {"", RGB(0, 0, 0)},          {"#AB123456", RGB(0x12, 0x34, 0x56)},
      {"#123456789", RGB(0x34, 0x56, 0x78)},
  };
  // Short texts fill from the right, so "#12" is blue 0x12. Of long ones the first eight digits
  // count, and the last six of those make the colour: "#123456789" is cut to 12345678 and gives
  // 34, 56, 78. Text without hex digits gives black.
  for (const Case& c : cases) EXPECT_EQ(ParseColor(c.text), c.colour) << c.text;
}

}  // namespace
