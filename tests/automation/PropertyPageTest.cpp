// The "properties" verb: the control's pages are made from its GetPropPageIDs and shown in a
// modal frame; applying a page sets the control's properties through automation.
#include <gmock/gmock.h>

#include "automation/AutomationTestSupport.h"
#include "automation/TestControl.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ObjBase.h"
#include "platform/com/PropertyPages.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowStyles.h"

namespace {

using autotest::CTestCtrl;
using ::testing::ElementsAre;

// What the page saw, shared with the test (the page itself belongs to the frame).
struct PageRecord {
  std::vector<std::string> calls;
  // Kept beyond the page's life so the test can ask whether the frame window still exists after
  // the verb.
  HWND frame = nullptr;
  std::string frameCaption;
};

// A page that presses Apply and then OK itself, as a user would, and sets Volume when applied.
class TestPage : public plat::ComObject<IPropertyPage> {
 public:
  explicit TestPage(PageRecord& record) : m_record(record) {}

  // Accepts exactly one object and keeps its IDispatch, through which Apply later sets Volume.
  // QueryInterface hands over a counted reference that m_control then owns.
  HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) override {
    m_record.calls.push_back("SetObjects " + std::to_string(count));
    if (count != 1) return E_INVALIDARG;
    return objects[0]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_control));
  }
  HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rect, BOOL) override {
    m_record.calls.push_back("Activate");
    m_record.frame = parent;
    char caption[64] = {};
    GetWindowTextA(parent, caption, sizeof caption);
    m_record.frameCaption = caption;
    m_window = CreateWindowExA(0, "STATIC", "page", WS_CHILD | WS_VISIBLE, rect->left, rect->top,
                               rect->right - rect->left, rect->bottom - rect->top, parent, nullptr, nullptr, nullptr);
    // Posted rather than sent: both commands wait in the queue until the frame's modal loop runs,
    // whereas sending them would run Apply and OK while Activate is still at work.
    PostMessageA(parent, WM_COMMAND, ID_APPLY_NOW, 0);
    PostMessageA(parent, WM_COMMAND, IDOK, 0);
    return m_window ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE Deactivate() override {
    // The record gains " after its window" if the page's window is already gone, so a frame that
    // destroys its windows before deactivating its pages fails the comparison of calls.
    m_record.calls.push_back(std::string("Deactivate") + (IsWindow(m_window) ? "" : " after its window"));
    DestroyWindow(m_window);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override {
    info->pszTitle = nullptr;
    info->size = SIZE{200, 100};
    return S_OK;
  }
  // S_OK means dirty, and it stays so after an Apply; OK therefore applies the page a second time.
  HRESULT STDMETHODCALLTYPE IsPageDirty() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Apply() override {
    m_record.calls.push_back("Apply");
    ++m_applied;
    // Each call sets a different value, 10 and then 20, so the final Volume tells how often the
    // page was applied.
    return autotest::Put(m_control, "Volume", CComVariant(int32_t{10 * m_applied}));
  }

 private:
  PageRecord& m_record;
  CComPtr<IDispatch> m_control;
  HWND m_window = nullptr;
  int m_applied = 0;
};

class PropertyPageTest : public autotest::WatchedTest {
 protected:
  void SetUp() override {
    // The factory captures the fixture to pass m_record to each page, so the registration must not
    // outlive the fixture; TearDown revokes it.
    plat::RegisterBuiltinClass(autotest::CLSID_TestPropPage, [this](REFIID riid, void** ppv) {
      return plat::CreateComInstance<TestPage>(riid, ppv, m_record);
    });
  }
  void TearDown() override { plat::RevokeBuiltinClass(autotest::CLSID_TestPropPage); }

  PageRecord m_record;
  CComPtr<CTestCtrl> m_control = plat::MakeComObject<CTestCtrl>();
};

TEST_F(PropertyPageTest, ThePropertiesVerbShowsThePagesAndApplyingSetsTheControl) {
  autotest::HostWindow host(CRect(0, 0, 300, 200));
  CRect position(0, 0, 100, 100);
  ASSERT_EQ(m_control->DoVerb(OLEIVERB_INPLACEACTIVATE, host.get(), &position), S_OK);
  m_control->m_propPageCount = 1;
  // Drops what activation recorded, such as OnCreate and OnSize, leaving the calls of the verb
  // alone.
  m_control->m_calls.clear();
  EXPECT_EQ(m_control->DoVerb(OLEIVERB_PROPERTIES, host.get(), nullptr), S_OK);
  // The first Apply comes from the posted ID_APPLY_NOW, the second from IDOK, which also closes
  // the frame.
  EXPECT_THAT(m_record.calls, ElementsAre("SetObjects 1", "Activate", "Apply", "Apply", "Deactivate"));
  EXPECT_EQ(m_record.frameCaption, "Test control Properties");
  EXPECT_FALSE(IsWindow(m_record.frame)) << "the frame is gone when the verb returns";
  EXPECT_EQ(m_control->m_nVolume, 20);
  // Each Apply sets Volume through automation and so runs OnVolumeChanged, giving two entries.
  EXPECT_THAT(m_control->m_calls, ElementsAre("OnProperties", "Volume", "Volume"));
  m_control->Close(OLECLOSE_NOSAVE);
}

TEST_F(PropertyPageTest, AControlWithoutPagesOrWithPagesThatCannotBeMadeShowsNothing) {
  // m_propPageCount is still 0, so the control offers no pages.
  EXPECT_EQ(m_control->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr), E_NOTIMPL);
  // With the class revoked, the page count is valid but creating the page fails, and the verb
  // returns that error.
  plat::RevokeBuiltinClass(autotest::CLSID_TestPropPage);
  m_control->m_propPageCount = 1;
  EXPECT_EQ(m_control->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr), REGDB_E_CLASSNOTREG);
  EXPECT_TRUE(m_record.calls.empty());
}

}  // namespace
