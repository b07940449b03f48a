// Calls through IDispatch on the test control: names ignoring case, members by DISPID, property
// puts running their notifications, arguments converted to the declared types, and the errors
// of calls that do not fit.
#include <gmock/gmock.h>

#include "automation/AutomationTestSupport.h"
#include "automation/TestControl.h"
#include "platform/com/AutomationErrors.h"

namespace {

using autotest::Call;
using autotest::CTestCtrl;
using autotest::Describe;
using autotest::DispidOf;
using autotest::Get;
using autotest::Put;
using ::testing::ElementsAre;

// Each test gets a new control. It is held by its concrete type, so tests can call through
// Dispatch() and then look straight at the members.
class DispatchTest : public autotest::WatchedTest {
 protected:
  CComPtr<CTestCtrl> m_control = plat::MakeComObject<CTestCtrl>();
  IDispatch* Dispatch() { return m_control; }
};

TEST_F(DispatchTest, NamesAreFoundIgnoringCaseWithTheirParameters) {
  EXPECT_EQ(DispidOf(Dispatch(), "ShowBar"), 1);
  EXPECT_EQ(DispidOf(Dispatch(), "SHOWBAR"), 1);
  EXPECT_EQ(DispidOf(Dispatch(), "mediaurl"), 2);
  EXPECT_EQ(DispidOf(Dispatch(), "open"), 23);
  // Shows that a member can have one of the standard DISPIDs instead of a small number of its own.
  EXPECT_EQ(DispidOf(Dispatch(), "Reset"), DISPID_ABOUTBOX);

  LPOLESTR unknown[] = {const_cast<LPOLESTR>("Rewind")};
  // Starts at 0, so the check below proves that the failed lookup wrote DISPID_UNKNOWN.
  DISPID id = 0;
  EXPECT_EQ(Dispatch()->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);

  // The first name is the member and the rest are its parameters, whose ids are their positions
  // from 0: pszPath is 3 and nWidth is 1. One unknown name fails the call, yet the other ids are
  // still filled in.
  LPOLESTR withParams[] = {const_cast<LPOLESTR>("describe"), const_cast<LPOLESTR>("PSZPATH"),
                           const_cast<LPOLESTR>("nWidth"), const_cast<LPOLESTR>("nothing")};
  DISPID ids[4] = {};
  EXPECT_EQ(Dispatch()->GetIDsOfNames(IID_NULL, withParams, 4, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_THAT(ids, ElementsAre(25, 3, 1, DISPID_UNKNOWN));
}

TEST_F(DispatchTest, PropertiesAreSetAndReadByNameAndByDispid) {
  EXPECT_EQ(Put(Dispatch(), "MediaURL", CComVariant("clip.mpg")), S_OK);
  EXPECT_EQ(m_control->m_strMediaURL, "clip.mpg");
  EXPECT_EQ(Put(Dispatch(), "Start", CComVariant(12.5)), S_OK);
  EXPECT_EQ(Put(Dispatch(), "ShowBar", CComVariant(false)), S_OK);
  EXPECT_EQ(m_control->m_bShowBar, FALSE);
  EXPECT_EQ(Put(Dispatch(), "ShowBar", CComVariant(true)), S_OK);
  EXPECT_EQ(m_control->m_bShowBar, TRUE) << "VARIANT_TRUE becomes TRUE in a BOOL member";
  // Passed as a 32-bit integer but read back below as I2:2, because the property is declared as a
  // short.
  EXPECT_EQ(Put(Dispatch(), "CursorType", CComVariant(int32_t{2})), S_OK);
  // ShowBar appears twice because it was put twice. CursorType shows up under the name of its set
  // method.
  EXPECT_THAT(m_control->m_calls, ElementsAre("MediaURL", "Start", "ShowBar", "ShowBar", "SetCursorType"));
  EXPECT_TRUE(m_control->IsModified()) << "the notifications set the modified flag";

  CComVariant value;
  EXPECT_EQ(Get(Dispatch(), "mediaURL", &value), S_OK);
  EXPECT_EQ(Describe(value), "BSTR:clip.mpg");
  EXPECT_EQ(Get(Dispatch(), "ShowBar", &value), S_OK);
  // VARIANT_TRUE is -1, though the member itself holds TRUE.
  EXPECT_EQ(Describe(value), "BOOL:-1");
  EXPECT_EQ(Get(Dispatch(), "CursorType", &value), S_OK);
  EXPECT_EQ(Describe(value), "I2:2");
  EXPECT_EQ(Get(Dispatch(), "ReadOnly", &value), S_OK);
  EXPECT_EQ(Describe(value), "I4:7");

  // By DISPID, with the method flag as scripts read properties too.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // Get clears the value itself; this direct Invoke needs it done here, or the old contents would
  // be overwritten without being released.
  value.Clear();
  // DISPID 3 is Start, which was put as 12.5 above.
  EXPECT_EQ(Dispatch()->Invoke(3, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &value, nullptr,
                               nullptr),
            S_OK);
  EXPECT_EQ(Describe(value), "R8:12.5");
}

// The rows run in order on one control, so what is read back after a refused put is the value an
// earlier row left.
TEST_F(DispatchTest, PutsConvertTheirValueOrFailWithoutTouchingTheProperty) {
  struct PutCase {
    const char* property;
    CComVariant value;
    HRESULT expected;
    const char* readBack;
  };
  // The text "loud" is refused and Volume stays at the 80 that 80.4 was rounded to. 99999 is a
  // number but exceeds 32767, the largest short, so it gives an overflow instead of a type
  // mismatch, and CursorType keeps the 1 it had before.
  const PutCase cases[] = {
      {"Volume", CComVariant("75"), S_OK, "I4:75"},
      {"Volume", CComVariant(80.4), S_OK, "I4:80"},
      {"Volume", CComVariant("loud"), DISP_E_TYPEMISMATCH, "I4:80"},
      {"Volume", CComVariant(150.0), S_OK, "I4:50"},  // the notification puts it back in range
      {"ShowBar", CComVariant("false"), S_OK, "BOOL:0"},
      {"ShowBar", CComVariant("TRUE"), S_OK, "BOOL:-1"},
      {"ShowBar", CComVariant(int32_t{0}), S_OK, "BOOL:0"},
      {"ShowBar", CComVariant("maybe"), DISP_E_TYPEMISMATCH, "BOOL:0"},
      {"Start", CComVariant("1e2"), S_OK, "R8:100"},
      {"Start", CComVariant(""), DISP_E_TYPEMISMATCH, "R8:100"},
      {"MediaURL", CComVariant(int32_t{5}), S_OK, "BSTR:5"},
      {"CursorType", CComVariant("99999"), DISP_E_OVERFLOW, "I2:1"},
      {"Color", CComVariant("#FF0000"), S_OK, "BSTR:#FF0000"},
  };
  for (const PutCase& c : cases) {
    // Names the row in the output when a check in the loop fails.
    SCOPED_TRACE(std::string(c.property) + " = " + Describe(c.value));
    // Taken for each row, since accepted puts make the list grow.
    const size_t callsBefore = m_control->m_calls.size();
    int argError = -1;
    EXPECT_EQ(Put(Dispatch(), c.property, c.value, &argError), c.expected);
    if (FAILED(c.expected)) {
      // A put has a single value, so the failing index can only be 0.
      EXPECT_EQ(argError, 0);
      EXPECT_EQ(m_control->m_calls.size(), callsBefore) << "no notification for a refused value";
    }
    CComVariant value;
    EXPECT_EQ(Get(Dispatch(), c.property, &value), S_OK);
    EXPECT_EQ(Describe(value), c.readBack);
  }
}

TEST_F(DispatchTest, MethodsGetTheirArgumentsConvertedToTheDeclaredTypes) {
  CComVariant result;
  EXPECT_EQ(Call(Dispatch(), "Open", {CComVariant("c:\\media\\clip.mpg")}, &result), S_OK);
  EXPECT_EQ(Describe(result), "I4:1");
  // Both texts become doubles before the call: 1.5 + 2 = 3.5.
  EXPECT_EQ(Call(Dispatch(), "Add", {CComVariant("1.5"), CComVariant("2")}, &result), S_OK);
  EXPECT_EQ(Describe(result), "R8:3.5");
  // An integer, a double and a text all arrive as whole numbers, while the last argument goes
  // through as a variant; the recorded call below shows what the method received.
  EXPECT_EQ(Call(Dispatch(), "Describe", {CComVariant(int32_t{9}), CComVariant(320.0), CComVariant("240"),
                                          CComVariant(int32_t{77})},
                 &result),
            S_OK);
  EXPECT_EQ(Describe(result), "BOOL:-1");
  EXPECT_EQ(Call(Dispatch(), "Echo", {CComVariant("as it is")}, &result), S_OK);
  EXPECT_EQ(Describe(result), "BSTR:as it is");
  EXPECT_EQ(Call(Dispatch(), "Reset", {}, &result), S_OK);
  // Reset returns nothing, and Call had cleared the text left by Echo, so the result is empty.
  EXPECT_EQ(Describe(result), "EMPTY");
  // Add and Echo leave no entry in m_calls, so only three of the five calls are listed.
  EXPECT_THAT(m_control->m_calls, ElementsAre("Open(c:\\media\\clip.mpg)", "Describe(9,320,240,77)", "Reset"));

  // Named arguments give their parameter's position as DISPID.
  CComVariant height(int32_t{10});
  CComVariant path("p.jpg");
  CComVariant width(int32_t{0});
  CComVariant position(1.0);
  // Named arguments come first, matched one to one with their DISPIDs: height goes to parameter 2
  // and path to 3. The remaining ones fill the other parameters in reverse, so position, the last
  // element, is parameter 0 and width is parameter 1.
  VARIANTARG args[] = {height, path, width, position};  // height and path named, then width, position
  DISPID named[] = {2, 3};
  DISPPARAMS params{args, named, 4, 2};
  // The result is still empty after Reset, so this direct Invoke can take it without a Clear.
  EXPECT_EQ(Dispatch()->Invoke(25, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(Describe(result), "BOOL:0");
  // Lists the parameters in declaration order: 1, 0, 10, p.jpg.
  EXPECT_EQ(m_control->m_calls.back(), "Describe(1,0,10,p.jpg)");
}

TEST_F(DispatchTest, CallsThatDoNotFitAreRefusedWithTheirErrors) {
  CComVariant result;
  int argError = -1;
  // Invoke reports "two" as index 0 of the reversed array, and Call turns that into 1, its place
  // in the list given here.
  EXPECT_EQ(Call(Dispatch(), "Add", {CComVariant(1.0), CComVariant("two")}, &result, &argError),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argError, 1) << "the second argument is the one that did not convert";
  EXPECT_EQ(Call(Dispatch(), "Add", {CComVariant(1.0)}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(Dispatch(), "Open", {}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Call(Dispatch(), "Reset", {CComVariant(1.0)}, &result), DISP_E_BADPARAMCOUNT);
  // Open and Reset record their calls, so an empty list shows that the argument count is checked
  // before the method runs.
  EXPECT_TRUE(m_control->m_calls.empty());

  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(Dispatch()->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  // The member exists but not for this kind of access, which gives the same error as the unknown
  // DISPID 99 above.
  EXPECT_EQ(Put(Dispatch(), "Open", CComVariant("x")), DISP_E_MEMBERNOTFOUND) << "a method cannot be put";
  EXPECT_EQ(Put(Dispatch(), "ReadOnly", CComVariant(int32_t{1})), DISP_E_MEMBERNOTFOUND);
  // DISPID 23 is Open. Without the method flag, only properties can match.
  EXPECT_EQ(Dispatch()->Invoke(23, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND)
      << "a method is not read as a property";

  // The interface parameter of Invoke is reserved; DISPID 1 is readable, so the wrong IID alone
  // causes the refusal.
  EXPECT_EQ(Dispatch()->Invoke(1, IID_IDispatch, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE)
      << "automation callers pass IID_NULL";

  CComVariant extra(1.0);
  DISPPARAMS oneArg{&extra, nullptr, 1, 0};
  // ShowBar takes no parameters, so one argument is already too many for reading it.
  EXPECT_EQ(Dispatch()->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &oneArg, &result, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
}

// Asking for the control's own dispatch IID must lead to the same IDispatch, not to a second one.
TEST_F(DispatchTest, TheControlAnswersItsDispatchInterfaceIid) {
  CComPtr<IDispatch> byOwnIid;
  EXPECT_EQ(m_control->QueryInterface(autotest::IID_DTestCtrl, reinterpret_cast<void**>(&byOwnIid)), S_OK);
  EXPECT_EQ(byOwnIid.operator IDispatch*(), Dispatch());
  CComPtr<IUnknown> unknown;
  EXPECT_EQ(byOwnIid->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // COM identity: whichever interface is asked, IID_IUnknown must give the same pointer, as
  // callers compare it to tell whether two interfaces belong to one object.
  EXPECT_EQ(unknown.operator IUnknown*(), m_control->GetUnknown());
}

}  // namespace
