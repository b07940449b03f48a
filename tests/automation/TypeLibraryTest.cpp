// The type library a host lists: built from the test control's dispatch and event maps, with
// DISPIDs, types, parameter names and help strings, and the coclass that ties them.
#include <gmock/gmock.h>

#include "automation/AutomationTestSupport.h"
#include "automation/TestControl.h"

namespace {

using autotest::CTestCtrl;
using ::testing::ElementsAre;

// "name(dispid) type [ro] (param:type, ...) help" for comparing one member in a line.
std::string Line(const plat::TypeMember& member) {
  // Types appear as VARTYPE numbers: 2 is VT_I2, 3 VT_I4, 5 VT_R8, 8 VT_BSTR, 11 VT_BOOL and 12
  // VT_VARIANT. The method Add thus reads "Add(24) 5 (a:5, b:3)".
  std::string line = member.name + "(" + std::to_string(member.dispid) + ") " + std::to_string(member.type);
  if (member.kind == plat::MemberKind::Method) {
    // Brackets appear even without parameters, so the method "Reset(-552) 0 ()" cannot be mistaken
    // for a property.
    line += " (";
    for (size_t i = 0; i < member.params.size(); ++i) {
      if (i) line += ", ";
      line += member.params[i].name + ":" + std::to_string(member.params[i].type);
    }
    line += ")";
  } else if (member.readOnly) {
    line += " ro";
  }
  // Skipped when empty, so a member without help leaves no trailing blank in the expected text.
  if (!member.help.empty()) line += " " + member.help;
  return line;
}

// Keeps the library's own order, so comparisons with ElementsAre check the order of declaration
// too.
std::vector<std::string> Lines(const plat::TypeDescription& type) {
  std::vector<std::string> lines;
  for (const plat::TypeMember& member : type.members) lines.push_back(Line(member));
  return lines;
}

class TypeLibraryTest : public autotest::WatchedTest {
 protected:
  void SetUp() override {
    CComPtr<IProvideTypeLibrary> provider;
    // Starts from the control's IDispatch, which is what a host holds, and asks it for the
    // provider. A failed assertion here keeps the test bodies from running with a null library.
    ASSERT_EQ(CComPtr<IDispatch>(m_control.operator CTestCtrl*()).QueryInterface(&provider), S_OK);
    ASSERT_EQ(provider->GetTypeLibrary(&m_library), S_OK);
    ASSERT_TRUE(m_library);
  }

  CComPtr<CTestCtrl> m_control = plat::MakeComObject<CTestCtrl>();
  // Shared ownership keeps the library, and the descriptions Find points into, alive after the
  // provider is released at the end of SetUp.
  std::shared_ptr<const plat::TypeLibrary> m_library;
};

TEST_F(TypeLibraryTest, TheLibraryListsTheDispatchInterfaceWithEveryDeclaredMember) {
  EXPECT_EQ(m_library->Name(), "TESTCTRLLib");
  EXPECT_EQ(m_library->Libid(), autotest::LIBID_TestCtrl);
  EXPECT_EQ(m_library->Help(), "Test control module");
  EXPECT_EQ(m_library->HelpFile(), "TestCtrl.hlp");
  EXPECT_EQ(m_library->MajorVersion(), 1);
  EXPECT_EQ(m_library->MinorVersion(), 0);
  // The dispatch interface, the event interface and the coclass.
  ASSERT_EQ(m_library->Types().size(), 3u);

  // Written in lower case on purpose of the lookup: Find must match "_DTestCtrl" regardless of
  // case.
  const plat::TypeDescription* dispatch = m_library->Find("_dtestctrl");
  ASSERT_NE(dispatch, nullptr);
  EXPECT_EQ(dispatch->kind, plat::TypeKind::Dispatch);
  EXPECT_EQ(dispatch->guid, autotest::IID_DTestCtrl);
  EXPECT_EQ(dispatch->help, "Dispatch interface for the test control");
  // Parameter names come from one comma-separated string in the map, with or without blanks: "a,
  // b" and "nPos,nWidth,nHeight,pszPath" both yield clean names. Reset shows -552, the value of
  // DISPID_ABOUTBOX.
  EXPECT_THAT(Lines(*dispatch),
              ElementsAre("ShowBar(1) 11 Shows the bar", "MediaURL(2) 8", "Start(3) 5", "Volume(4) 3", "Color(5) 8",
                          "CursorType(6) 2", "ReadOnly(7) 3 ro", "Open(23) 3 (szFileName:8) Opens a media",
                          "Add(24) 5 (a:5, b:3)", "Describe(25) 11 (nPos:5, nWidth:3, nHeight:2, pszPath:8)",
                          "Echo(26) 12 (value:12)", "Reset(-552) 0 ()"));
}

TEST_F(TypeLibraryTest, TheEventInterfaceAndTheCoclassAreListedToo) {
  const plat::TypeDescription* events = m_library->Find("_DTestCtrlEvents");
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->kind, plat::TypeKind::Events);
  EXPECT_EQ(events->guid, autotest::IID_DTestCtrlEvents);
  // Events return nothing, so their type is 0, VT_EMPTY.
  EXPECT_THAT(Lines(*events), ElementsAre("Open(1) 0 (szFileName:8) A media was opened", "Play(2) 0 ()",
                                          "Errors(3) 0 (nCode:3, szDesc:8, bFatal:11)"));

  const plat::TypeDescription* coclass = m_library->Find("TestCtrl");
  ASSERT_NE(coclass, nullptr);
  EXPECT_EQ(coclass->kind, plat::TypeKind::CoClass);
  EXPECT_EQ(coclass->guid, autotest::CLSID_TestCtrl);
  EXPECT_EQ(coclass->help, "Test control");
  // The coclass refers to its interfaces by name, the dispatch interface before the event
  // interface; both names come from GetTypeLibraryHeader.
  EXPECT_THAT(coclass->interfaces, ElementsAre("_DTestCtrl", "_DTestCtrlEvents"));
  EXPECT_EQ(m_library->Find("Missing"), nullptr);
}

}  // namespace
