// The control's property page in its frame: it shows the control's six switches, logo and media
// URL when it opens, and applying it sets, through the control's dispatch interface, the
// properties whose controls the user changed. Input is injected as a user's clicks and keys.
#include <gmock/gmock.h>

#include <map>

#include "control/TivanoExports.h"
#include "control/TivanoGuids.h"
#include "module/ModuleTestSupport.h"
#include "module/PagedControl.h"
#include "platform/com/AutomationErrors.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComVariant.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ObjBase.h"
#include "platform/com/PropertyPages.h"
#include "platform/core/CaseFold.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowStyles.h"
#include "resources/Resource.h"

namespace {

using moduletest::ClickOn;
using moduletest::Headless;
using moduletest::UserScript;
using ::testing::ElementsAre;

// The control as the page sees it: named properties behind IDispatch, each put recorded.
class FakeControl : public plat::ComObject<IDispatch> {
 public:
  // The two lists are parallel, and a property's dispatch id is its index plus one: Repeat at
  // index 4 is id 5. Adding a name without a value at the same position would make Invoke index
  // past the end or return a neighbour's value.
  FakeControl() {
    m_names = {"AutoStart", "ShowControlBar", "EnableContextMenu", "FullScreen",
               "Repeat",    "StretchVideo",   "Logo",              "MediaURL"};
    // The switches alternate between true and false, so a page that mixed up two neighbouring
    // properties would show the wrong state.
    m_values = {CComVariant(true),  CComVariant(false), CComVariant(true),        CComVariant(false),
                CComVariant(true),  CComVariant(false), CComVariant("C:\\LOGO.JPG"), CComVariant("HTTP://HOST/A.WMV")};
  }

  // Looks up only names[0], without regard to case; further names, which would be argument names,
  // keep DISPID_UNKNOWN. The caller must pass at least one name, since ids[0] is read at the end.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    for (size_t i = 0; i < m_names.size(); ++i) {
      if (plat::EqualsIgnoringCase(names[0], m_names[i])) ids[0] = static_cast<DISPID>(i + 1);
    }
    return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
  }

  // Treats a call without the property-put flag as a read. The range check makes member - 1 a
  // valid index: with eight names, ids 0 and 9 are refused.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    if (member < 1 || static_cast<size_t>(member) > m_names.size()) return DISP_E_MEMBERNOTFOUND;
    CComVariant& value = m_values[member - 1];
    if (flags & DISPATCH_PROPERTYPUT) {
      if (!params || params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      value = CComVariant(params->rgvarg[0]);
      // Records the value as stored, so a click that clears the auto-start box appears as
      // "AutoStart=false".
      puts.push_back(m_names[member - 1] + "=" + Text(value));
      return S_OK;
    }
    return VariantCopy(result, &value);
  }

  // A null BSTR counts as an empty string. Any other type gives "?", so a put of the wrong type
  // shows up in the recorded text, as in "Repeat=?".
  static std::string Text(const VARIANT& value) {
    if (value.vt == VT_BOOL) return value.boolVal ? "true" : "false";
    if (value.vt == VT_BSTR) return value.bstrVal ? value.bstrVal : "";
    return "?";
  }

  std::vector<std::string> puts;

 private:
  std::vector<std::string> m_names;
  std::vector<CComVariant> m_values;
};

// The page's window inside the frame: the frame's child that holds the page's controls.
HWND PageIn(HWND frame) {
  // Recognizes the page by its auto-start check box, since GetDlgItem searches only direct
  // children and the frame's own buttons contain no such control.
  for (HWND child = ::GetWindow(frame, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgItem(child, IDC_CHECK_AUTOSTART)) return child;
  }
  return nullptr;
}

bool Checked(HWND page, int id) { return ::SendMessageA(::GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::string TextOf(HWND page, int id) {
  // Starts out zeroed, so a missing control reads as an empty string; text beyond 255 characters
  // is cut.
  char text[256] = {};
  ::GetWindowTextA(::GetDlgItem(page, id), text, sizeof text);
  return text;
}

using Steps = std::function<std::vector<UserScript::Step>(HWND frame, HWND page)>;

// Runs `show` (which shows the page modally) while a user works the frame: `steps` run once the
// frame is up, with its window and the page's.
void WhileTheFrameIsUp(const Steps& steps, const std::function<void()>& show) {
  // These outlive the modal call because the script's two steps share them by reference: the first
  // fills them, the second works through `later`.
  HWND frame = nullptr;
  HWND page = nullptr;
  std::vector<UserScript::Step> later;
  UserScript user({[&] {
                     frame = ::GetActiveWindow();
                     page = frame ? PageIn(frame) : nullptr;
                     // The steps are built only now, because they need the handles of live
                     // windows.
                     if (page) later = steps(frame, page);
                     return page != nullptr;
                   },
                   [&] {
                     while (!later.empty() && later.front()()) later.erase(later.begin());
                     // A step that returned false is still at the front, so the next call retries
                     // it without repeating the finished ones before it.
                     return later.empty();
                   }});
  // Blocks until the frame closes, so the script has to run from within its message loop, and the
  // checks below see the final state.
  show();
  EXPECT_TRUE(user.Finished());
  EXPECT_FALSE(::IsWindow(frame)) << "the frame is gone when the call returns";
  user.DestroyWindow();
}

class PropertyPageTest : public moduletest::WatchedTest {
 protected:
  // Shows the page on the fake control.
  void ShowPage(const Steps& steps) {
    WhileTheFrameIsUp(steps, [this] {
      IUnknown* object = m_control->GetUnknown();
      EXPECT_EQ(OleCreatePropertyFrame(nullptr, 20, 20, "Test Properties", 1, &object, 1, &CLSID_TivanoPropPage, 0,
                                       0, nullptr),
                S_OK);
    });
  }

  CComPtr<FakeControl> m_control = plat::MakeComObject<FakeControl>();
};

TEST_F(PropertyPageTest, OpensWithTheControlsValuesAndAppliesOnlyWhatTheUserChanged) {
  std::map<std::string, std::string> shown;
  std::vector<std::string> putsAfterApply;
  ShowPage([&](HWND frame, HWND page) -> std::vector<UserScript::Step> {
    // The handles are copied into the steps, because `frame` and `page` are parameters of this
    // lambda and are gone by the time the steps run. The test's locals can be captured by
    // reference, since ShowPage returns only after the frame closes.
    return {[&, page] {
              const std::pair<const char*, int> boxes[] = {
                  {"AutoStart", IDC_CHECK_AUTOSTART}, {"ShowControlBar", IDC_CHECK_SHOWCONTROLBAR},
                  {"EnableContextMenu", IDC_CHECK_CONTEXTMENU}, {"FullScreen", IDC_CHECK_FULLSCREEN},
                  {"Repeat", IDC_CHECK_REPEAT}, {"StretchVideo", IDC_CHECK_STRETCHVIDEO}};
              for (const auto& [name, id] : boxes) shown[name] = Checked(page, id) ? "true" : "false";
              shown["Logo"] = TextOf(page, IDC_EDIT_LOGO);
              shown["MediaURL"] = TextOf(page, IDC_EDIT_MEDIAURL);
              return true;
            },
            [page] {
              // Clicking full screen before auto-start makes the click order differ from the
              // page's order, so the check on the puts can tell the two apart.
              ClickOn(::GetDlgItem(page, IDC_CHECK_FULLSCREEN));
              return true;
            },
            [page] {
              ClickOn(::GetDlgItem(page, IDC_CHECK_AUTOSTART));
              return true;
            },
            [page] {
              ClickOn(::GetDlgItem(page, IDC_EDIT_LOGO));
              return true;
            },
            [] {
              // End moves the caret behind the last character wherever the click put it, so the
              // typed 2 makes C:\LOGO.JPG2.
              Headless().Key(VK_END);
              return Headless().Type("2") == TRUE;
            },
            [frame] {
              ClickOn(::GetDlgItem(frame, ID_APPLY_NOW));
              return true;
            },
            // The button's command may come a tick after the click.
            [&] { return !m_control->puts.empty(); },
            [&, frame] {
              // A snapshot taken before OK, so that any put made by OK shows as a difference
              // afterwards.
              putsAfterApply = m_control->puts;
              ClickOn(::GetDlgItem(frame, IDOK));
              return true;
            }};
  });
  // A std::map iterates in key order, hence the alphabetical list.
  EXPECT_THAT(shown, ElementsAre(std::pair<const std::string, std::string>("AutoStart", "true"),
                                 std::pair<const std::string, std::string>("EnableContextMenu", "true"),
                                 std::pair<const std::string, std::string>("FullScreen", "false"),
                                 std::pair<const std::string, std::string>("Logo", "C:\\LOGO.JPG"),
                                 std::pair<const std::string, std::string>("MediaURL", "HTTP://HOST/A.WMV"),
                                 std::pair<const std::string, std::string>("Repeat", "true"),
                                 std::pair<const std::string, std::string>("ShowControlBar", "false"),
                                 std::pair<const std::string, std::string>("StretchVideo", "false")));
  // In the page's exchange order, not the order of the clicks.
  EXPECT_THAT(putsAfterApply, ElementsAre("AutoStart=false", "FullScreen=true", "Logo=C:\\LOGO.JPG2"));
  EXPECT_EQ(m_control->puts, putsAfterApply) << "OK after Apply has nothing left to apply";
}

TEST_F(PropertyPageTest, CancelSetsNothing) {
  ShowPage([&](HWND frame, HWND page) -> std::vector<UserScript::Step> {
    return {[page] {
              // Changes a box first, so the page has something that Cancel must discard.
              ClickOn(::GetDlgItem(page, IDC_CHECK_REPEAT));
              return true;
            },
            [frame] {
              ClickOn(::GetDlgItem(frame, IDCANCEL));
              return true;
            }};
  });
  EXPECT_TRUE(m_control->puts.empty());
}

TEST_F(PropertyPageTest, ThePageDescribesItselfAndRefusesABadActivation) {
  CComPtr<IPropertyPage> page;
  ASSERT_EQ(CoCreateInstance(CLSID_TivanoPropPage, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                             reinterpret_cast<void**>(&page)),
            S_OK);
  PROPPAGEINFO info{};
  ASSERT_EQ(page->GetPageInfo(&info), S_OK);
  EXPECT_STREQ(info.pszTitle, "General");
  // The page allocates the title and the caller has to free it.
  CoTaskMemFree(info.pszTitle);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(page->Apply(), E_UNEXPECTED) << "not active";
  EXPECT_EQ(page->Deactivate(), E_UNEXPECTED);
  CRect rect(0, 0, 10, 10);
  EXPECT_EQ(page->Activate(nullptr, &rect, TRUE), E_POINTER);
  // The count is right but the single entry is null, so the page has to check the objects
  // themselves.
  IUnknown* nothing = nullptr;
  EXPECT_EQ(page->SetObjects(1, &nothing), E_POINTER);
}

// The "properties" verb of a control whose page this is: the page opens on the control's values,
// and OK sets the changed properties through its dispatch map, so their notifications run.
TEST_F(PropertyPageTest, TheControlsPropertiesVerbShowsThePageAndOKRunsTheNotifications) {
  CComPtr<moduletest::CPagedCtrl> control = plat::MakeComObject<moduletest::CPagedCtrl>();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "a live control holds the module";
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr));
  CRect position(0, 0, 200, 150);
  // The control is activated in place first, with the host window as its parent, and the
  // properties verb then runs on the live control.
  ASSERT_EQ(control->DoVerb(OLEIVERB_INPLACEACTIVATE, host.GetSafeHwnd(), &position), S_OK);
  bool stretchShown = false;
  std::string urlShown;
  WhileTheFrameIsUp(
      [&](HWND frame, HWND page) -> std::vector<UserScript::Step> {
        return {[&, page] {
                  // Read before any input, so they show the control's member defaults, TRUE and
                  // CLIP.MPG.
                  stretchShown = Checked(page, IDC_CHECK_STRETCHVIDEO);
                  urlShown = TextOf(page, IDC_EDIT_MEDIAURL);
                  ClickOn(::GetDlgItem(page, IDC_CHECK_REPEAT));
                  return true;
                },
                [page] {
                  ClickOn(::GetDlgItem(page, IDC_EDIT_LOGO));
                  return true;
                },
                [] {
                  Headless().Key(VK_END);
                  return Headless().Type("X") == TRUE;
                },
                [frame] {
                  ClickOn(::GetDlgItem(frame, IDOK));
                  return true;
                }};
      },
      [&] { EXPECT_EQ(control->DoVerb(OLEIVERB_PROPERTIES, host.GetSafeHwnd(), nullptr), S_OK); });
  EXPECT_TRUE(stretchShown);
  EXPECT_EQ(urlShown, "CLIP.MPG");
  EXPECT_THAT(control->m_changed, ElementsAre("Repeat", "Logo"));
  // Repeat starts out FALSE, so one click turns it on.
  EXPECT_TRUE(control->m_bRepeat);
  EXPECT_EQ(std::string(control->m_strLogo), "LOGO.BMPX");
  // The order matters: the control closes while its host window still exists, and only after the
  // last reference is released can the module report that it may unload.
  control->Close(OLECLOSE_NOSAVE);
  host.DestroyWindow();
  control.Release();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
