// Persistence of the test control: loading from a page's property bag, a value that does not
// convert resetting the properties, the reset exchange, saving (the control writes only its
// version), streams and the dirty state.
#include <gmock/gmock.h>

#include "automation/AutomationTestSupport.h"
#include "automation/TestControl.h"
#include "platform/com/AutomationErrors.h"
#include "platform/com/MemoryPropertyBag.h"
#include "platform/com/MemoryStream.h"
#include "platform/com/PropertyStream.h"

namespace {

using autotest::CTestCtrl;
using autotest::Describe;
using ::testing::ElementsAre;

// Loads, resets and saves the control's persisted properties through in-memory bags and streams,
// and checks what each step leaves in its public members. The fixture hands each test a new
// control. A test fills a bag or stream, passes it to the control, then reads the property
// members, the per-property change flags and the list of recorded calls. Since those members are
// writable, tests first set them to values other than the expected ones where a leftover could
// pass for a result.
CComPtr<plat::MemoryPropertyBag> PageParameters(std::initializer_list<std::pair<const char*, const char*>> params) {
  CComPtr<plat::MemoryPropertyBag> bag = plat::MakeComObject<plat::MemoryPropertyBag>();
  for (const auto& [name, value] : params) {
    CComVariant text(value);
    // A non-fatal check, because gtest's ASSERT macros can't be used in a function that returns a
    // value.
    EXPECT_EQ(bag->Write(name, &text), S_OK);
  }
  return bag;
}

// Renders each property as name=type:value in the bag's order, so one comparison covers name,
// variant type and value: a 32-bit 65536 under _Version becomes "_Version=I4:65536".
std::vector<std::string> Contents(const plat::MemoryPropertyBag& bag) {
  std::vector<std::string> lines;
  for (const auto& property : bag.Contents()) lines.push_back(property.name + "=" + Describe(property.value));
  return lines;
}

class PersistenceTest : public autotest::WatchedTest {
 protected:
  // gtest builds a new fixture object for each test, so no property value, change flag or recorded
  // call carries over from one test to the next.
  CComPtr<CTestCtrl> m_control = plat::MakeComObject<CTestCtrl>();
};

TEST_F(PersistenceTest, PageParametersLoadIntoThePropertiesWithoutRunningNotifications) {
  // The names differ in case from the properties and Volume stands before Start, so neither
  // spelling nor page order may matter. All values are texts: "false" has to become FALSE, and "
  // 75 " has to become 75 despite its spaces.
  CComPtr<plat::MemoryPropertyBag> bag =
      PageParameters({{"showbar", "false"}, {"MEDIAURL", "http://host/clip.asf"}, {"Volume", " 75 "}, {"Start", "2.5"}});
  // Makes the control dirty first, so that the S_FALSE from IsDirty below can only come from the
  // load clearing the flag.
  m_control->SetModifiedFlag(TRUE);
  EXPECT_EQ(m_control->Load(bag, nullptr), S_OK);
  EXPECT_EQ(m_control->m_bShowBar, FALSE);
  EXPECT_EQ(m_control->m_strMediaURL, "http://host/clip.asf");
  EXPECT_EQ(m_control->m_nVolume, 75);
  EXPECT_EQ(m_control->m_dStart, 2.5);
  EXPECT_EQ(m_control->m_strColor, autotest::kDefaultColor) << "a property the page does not give keeps its default";
  // The last flag belongs to Color, the one property missing from the bag.
  EXPECT_THAT(m_control->m_abPropChanged, ElementsAre(TRUE, TRUE, TRUE, TRUE, FALSE));
  EXPECT_TRUE(m_control->m_calls.empty()) << "loading stores values; the control applies them later";
  EXPECT_EQ(m_control->IsDirty(), S_FALSE) << "a control is clean right after it was loaded";
}

TEST_F(PersistenceTest, TheVersionOfLoadedStateIsKnownToTheExchange) {
  EXPECT_EQ(m_control->Load(PageParameters({{"Volume", "1"}}), nullptr), S_OK);
  EXPECT_EQ(m_control->m_loadedVersion, COleControl::kDefaultVersion) << "state without a version is the control's";
  // 131072 is 0x20000, a 2 in the high word and 0 in the low word. It arrives as text and has to
  // be converted like any other parameter.
  EXPECT_EQ(m_control->Load(PageParameters({{"_Version", "131072"}, {"Volume", "2"}}), nullptr), S_OK);
  EXPECT_EQ(m_control->m_loadedVersion, 0x20000u);
  EXPECT_EQ(m_control->m_nVolume, 2) << "the control converts other versions";
  // The control still holds 0x20000 from the load before, so this shows that a reset replaces the
  // version too.
  EXPECT_EQ(m_control->InitNew(), S_OK);
  EXPECT_EQ(m_control->m_loadedVersion, COleControl::kDefaultVersion);
}

TEST_F(PersistenceTest, AValueThatDoesNotConvertResetsThePropertiesAndTheLoadGoesOn) {
  // "soon" is no number, so Start fails to convert after ShowBar and MediaURL were read. "0" and
  // "a.mpg" both differ from the defaults, which makes their loss visible.
  CComPtr<plat::MemoryPropertyBag> bag =
      PageParameters({{"ShowBar", "0"}, {"MediaURL", "a.mpg"}, {"Start", "soon"}, {"Volume", "80"}, {"Color", "#FF0000"}});
  // One bad value does not fail the load: the host still gets S_OK, and only the recorded
  // OnResetState tells of the trouble.
  EXPECT_EQ(m_control->Load(bag, nullptr), S_OK);
  EXPECT_THAT(m_control->m_calls, ElementsAre("OnResetState"));
  // What was read before the bad value is lost, what follows it is read.
  EXPECT_EQ(m_control->m_bShowBar, autotest::kDefaultShowBar);
  EXPECT_EQ(m_control->m_strMediaURL, "");
  EXPECT_EQ(m_control->m_dStart, autotest::kDefaultStart);
  // Volume and Color are read after the reset, so their page values stay and only their two change
  // flags are set.
  EXPECT_EQ(m_control->m_nVolume, 80);
  EXPECT_EQ(m_control->m_strColor, "#FF0000");
  EXPECT_THAT(m_control->m_abPropChanged, ElementsAre(FALSE, FALSE, FALSE, TRUE, TRUE));
}

TEST_F(PersistenceTest, TheResetExchangeGivesEveryPropertyItsDefault) {
  // Every property is moved off its default, and one change flag is set, so a member that the
  // reset skipped would show up below.
  m_control->m_bShowBar = FALSE;
  m_control->m_strMediaURL = "x.mpg";
  m_control->m_dStart = 9;
  m_control->m_nVolume = 3;
  m_control->m_strColor = "#123456";
  m_control->m_abPropChanged[2] = TRUE;
  EXPECT_EQ(m_control->InitNew(), S_OK);
  EXPECT_EQ(m_control->m_bShowBar, autotest::kDefaultShowBar);
  EXPECT_EQ(m_control->m_strMediaURL, "");
  EXPECT_EQ(m_control->m_dStart, autotest::kDefaultStart);
  EXPECT_EQ(m_control->m_nVolume, autotest::kDefaultVolume);
  EXPECT_EQ(m_control->m_strColor, autotest::kDefaultColor);
  EXPECT_THAT(m_control->m_abPropChanged, ElementsAre(FALSE, FALSE, FALSE, FALSE, FALSE));
  EXPECT_THAT(m_control->m_calls, ElementsAre("OnResetState"));
}

TEST_F(PersistenceTest, SavingWritesTheVersionOnlyAndClearsTheDirtyStateWhenAsked) {
  EXPECT_EQ(autotest::Put(m_control, "Volume", CComVariant(int32_t{20})), S_OK);
  EXPECT_EQ(m_control->IsDirty(), S_OK);
  CComPtr<plat::MemoryPropertyBag> bag = plat::MakeComObject<plat::MemoryPropertyBag>();
  // The second argument asks for the dirty state to be cleared. With FALSE the control stays
  // dirty, as after a host saves a copy; the save with TRUE below makes it clean.
  EXPECT_EQ(m_control->Save(bag, FALSE, TRUE), S_OK);
  EXPECT_THAT(Contents(*bag), ElementsAre("_Version=I4:65536"));
  EXPECT_EQ(m_control->IsDirty(), S_OK);
  EXPECT_EQ(m_control->Save(bag, TRUE, TRUE), S_OK);
  EXPECT_EQ(m_control->IsDirty(), S_FALSE);

  // Loading what was saved gives the defaults back.
  CComPtr<CTestCtrl> reloaded = plat::MakeComObject<CTestCtrl>();
  // The saved bag has no Volume, so the load must replace 99 with the default 50 rather than leave
  // the member alone.
  reloaded->m_nVolume = 99;
  EXPECT_EQ(reloaded->Load(bag, nullptr), S_OK);
  EXPECT_EQ(reloaded->m_nVolume, autotest::kDefaultVolume);
}

TEST_F(PersistenceTest, StreamsCarryAPropertyBagAndADamagedStreamChangesNothing) {
  CComPtr<plat::MemoryPropertyBag> bag = PageParameters({{"MediaURL", "clip.wmv"}, {"Color", "#00FF00"}});
  // Volume goes in as an integer beside two texts, so the stream has to carry values of different
  // types.
  CComVariant volume(int32_t{64});
  bag->Write("Volume", &volume);
  CComPtr<plat::MemoryStream> stream = plat::MakeComObject<plat::MemoryStream>();
  ASSERT_EQ(plat::WritePropertyStream(*stream, *bag), S_OK);
  // Writing leaves the stream's position at its end; without the rewind the load would find
  // nothing to read.
  ASSERT_EQ(stream->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(m_control->Load(stream.operator plat::MemoryStream*()), S_OK);
  EXPECT_EQ(m_control->m_strMediaURL, "clip.wmv");
  EXPECT_EQ(m_control->m_strColor, "#00FF00");
  EXPECT_EQ(m_control->m_nVolume, 64);

  // Every stream cut short of its end is refused and leaves the control as it was.
  const std::vector<BYTE> bytes = stream->Bytes();
  // Covers each proper prefix, from the empty stream to one byte short of the whole; the full
  // length is left out because it loads.
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    CComPtr<plat::MemoryStream> cut = plat::MakeComObject<plat::MemoryStream>();
    cut->Write(bytes.data(), static_cast<ULONG>(length), nullptr);
    cut->Seek(0, STREAM_SEEK_SET, nullptr);
    CComPtr<CTestCtrl> control = plat::MakeComObject<CTestCtrl>();
    // 5 is neither the default 50 nor the stream's 64, so the check below catches both a reset and
    // a partly applied load.
    control->m_nVolume = 5;
    EXPECT_EQ(control->Load(cut.operator plat::MemoryStream*()), STG_E_READFAULT);
    EXPECT_EQ(control->m_nVolume, 5);
  }

  // A saved control loads back from its stream.
  CComPtr<plat::MemoryStream> saved = plat::MakeComObject<plat::MemoryStream>();
  // The control holds volume 64 here, but a save writes only the version, so the reloaded control
  // is expected to have 50.
  EXPECT_EQ(m_control->Save(saved.operator plat::MemoryStream*(), TRUE), S_OK);
  saved->Seek(0, STREAM_SEEK_SET, nullptr);
  CComPtr<CTestCtrl> reloaded = plat::MakeComObject<CTestCtrl>();
  EXPECT_EQ(reloaded->Load(saved.operator plat::MemoryStream*()), S_OK);
  EXPECT_EQ(reloaded->m_nVolume, autotest::kDefaultVolume);
}

TEST_F(PersistenceTest, TypedValuesInABagConvertToThePropertyTypes) {
  // A host's bag may hold typed values rather than texts: they convert like any other.
  CComPtr<plat::MemoryPropertyBag> bag = plat::MakeComObject<plat::MemoryPropertyBag>();
  CComVariant number(int32_t{12});
  bag->Write("MediaURL", &number);
  CComVariant fraction(2.75);
  bag->Write("Volume", &fraction);
  EXPECT_EQ(m_control->Load(bag, nullptr), S_OK);
  EXPECT_EQ(m_control->m_strMediaURL, "12");
  // 2.75 becomes 3: the conversion rounds to the nearest whole number, where cutting off the
  // fraction would give 2.
  EXPECT_EQ(m_control->m_nVolume, 3);
  // No OnResetState was recorded, so both conversions counted as successes.
  EXPECT_TRUE(m_control->m_calls.empty());
}

// A page may hold very many parameters. Found by a search through all of them per write, a
// hundred thousand would keep the watchdog waiting; each is still found by its name in any case,
// and writing it again replaces its value in its first place.
TEST_F(PersistenceTest, ABagOfAHundredThousandNamesFindsEachIgnoringCase) {
  CComPtr<plat::MemoryPropertyBag> bag = plat::MakeComObject<plat::MemoryPropertyBag>();
  constexpr int kNames = 100000;
  for (int i = 0; i < kNames; ++i) {
    CComVariant value(int32_t{i});
    ASSERT_EQ(bag->Write(("Name" + std::to_string(i)).c_str(), &value), S_OK);
  }
  CComVariant replaced("again");
  EXPECT_EQ(bag->Write("NAME7", &replaced), S_OK);
  // Samples 101 names, from 0 to 99700 in steps of 997. The replaced entry 7 is not among them, so
  // each sample still holds its own index.
  for (int i = 0; i < kNames; i += 997) {
    CComVariant read;
    ASSERT_EQ(bag->Read(("nAmE" + std::to_string(i)).c_str(), &read, nullptr), S_OK) << i;
    EXPECT_EQ(Describe(read), Describe(CComVariant(int32_t{i})));
  }
  CComVariant read;
  EXPECT_EQ(bag->Read("name7", &read, nullptr), S_OK);
  EXPECT_EQ(Describe(read), Describe(replaced));
  // The last name written is Name99999, so this one is just past the end and must be reported as
  // missing.
  EXPECT_EQ(bag->Read("Name100000", &read, nullptr), E_INVALIDARG);
  const std::vector<plat::MemoryPropertyBag::Property> contents = bag->Contents();
  // An unchanged count shows that writing NAME7 added no second entry; the entry also keeps its
  // first spelling, Name7.
  ASSERT_EQ(contents.size(), static_cast<size_t>(kNames));
  EXPECT_EQ(contents[7].name, "Name7");
}

}  // namespace
