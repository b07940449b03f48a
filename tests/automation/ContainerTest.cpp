// The test control in a container: created by its CLSID, loaded from the page's parameters,
// activated in place in the host's window, painted through OnDraw, scripted by name, moved and
// closed, with its events reaching the host.
#include <gmock/gmock.h>

#include "automation/AutomationTestSupport.h"
#include "automation/TestControl.h"
#include "platform/com/AutomationErrors.h"
#include "platform/com/ClassTable.h"
#include "platform/com/MemoryPropertyBag.h"
#include "platform/com/ObjBase.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowApi.h"

namespace {

using autotest::Call;
using autotest::CTestCtrl;
using autotest::Describe;
using autotest::Get;
using autotest::HostWindow;
using autotest::Put;
using autotest::ShownPixel;
using ::testing::ElementsAre;

// The fill the control is expected to show until a test changes m_crFill.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Registers the control's class before each test and revokes it afterwards, so CoCreateInstance
// can find it by CLSID just as a container would.
class ContainerTest : public autotest::WatchedTest {
 protected:
  void SetUp() override {
    plat::RegisterBuiltinClass(autotest::CLSID_TestCtrl,
                               [](REFIID riid, void** ppv) { return plat::CreateComInstance<CTestCtrl>(riid, ppv); });
    // Clears messages an earlier test may have left on this thread, so they do not mix with this
    // test's.
    autotest::PumpPending();
  }
  void TearDown() override { plat::RevokeBuiltinClass(autotest::CLSID_TestCtrl); }

  // The host's side: only interfaces, as a container holds a control.
  CComPtr<IDispatch> Create() {
    // A failed creation is recorded but does not stop the test; the pointer then comes back for
    // the caller to check.
    CComPtr<IDispatch> control;
    EXPECT_EQ(CoCreateInstance(autotest::CLSID_TestCtrl, nullptr, CLSCTX_INPROC_SERVER, autotest::IID_DTestCtrl,
                               reinterpret_cast<void**>(&control)),
              S_OK);
    return control;
  }
  // The CComPtr owns the reference QueryInterface added, so a temporary such as
  // As<IOleObject>(control) gives it back at the end of the statement.
  template <typename Itf>
  static CComPtr<Itf> As(IDispatch* control) {
    CComPtr<Itf> itf;
    EXPECT_EQ(CComPtr<IDispatch>(control).QueryInterface(&itf), S_OK);
    return itf;
  }
  // The downcast holds only because Create made a CTestCtrl in this process; with another class
  // behind the interface it would be undefined.
  static CTestCtrl& Object(IDispatch* control) { return static_cast<CTestCtrl&>(*control); }
};

// Follows one control through a container's usual order: load, connect the sink, activate, script,
// fire, repaint, disconnect, close. Later checks build on earlier steps, so the ASSERTs stop the
// test where going on would make no sense.
TEST_F(ContainerTest, AHostCreatesLoadsShowsScriptsAndHearsTheControl) {
  CComPtr<IDispatch> control = Create();
  ASSERT_TRUE(control);
  CComPtr<plat::MemoryPropertyBag> page = plat::MakeComObject<plat::MemoryPropertyBag>();
  CComVariant url("clip.mpg");
  page->Write("MediaURL", &url);
  ASSERT_EQ(As<IPersistPropertyBag>(control)->Load(page, nullptr), S_OK);

  // Declared before the sink, which keeps a reference to it, so the log is destroyed after the
  // local sink pointer.
  autotest::EventLog log;
  CComPtr<IConnectionPoint> point;
  ASSERT_EQ(As<IConnectionPointContainer>(control)->FindConnectionPoint(autotest::IID_DTestCtrlEvents, &point), S_OK);
  DWORD cookie = 0;
  CComPtr<autotest::EventSink> sink = plat::MakeComObject<autotest::EventSink>("host", log);
  // The cookie identifies this connection and is what Unadvise needs below.
  ASSERT_EQ(point->Advise(sink->GetUnknown(), &cookie), S_OK);

  HostWindow host(CRect(0, 0, 320, 240));
  // 180 - 20 by 150 - 30 gives the 160 x 120 client area checked below.
  CRect position(20, 30, 180, 150);
  ASSERT_EQ(As<IOleObject>(control)->DoVerb(OLEIVERB_INPLACEACTIVATE, host.get(), &position), S_OK);
  HWND window = Object(control).GetSafeHwnd();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(GetParent(window), host.get());
  CRect placed;
  GetWindowRect(window, &placed);
  EXPECT_EQ(placed, position) << "the host window sits at the screen origin";
  // The control paints from a queued WM_PAINT, so nothing is drawn until the queue is dispatched.
  autotest::PumpPending();
  ASSERT_FALSE(Object(control).m_drawBounds.empty());
  EXPECT_EQ(Object(control).m_drawBounds.back(), CRect(0, 0, 160, 120)) << "OnDraw gets the whole client area";
  EXPECT_EQ(ShownPixel(window, 0, 0), kBlue);
  // Right and bottom edges are exclusive, so (159, 119) is the last pixel of a 160 x 120 area.
  EXPECT_EQ(ShownPixel(window, 159, 119), kBlue);

  CComVariant value;
  EXPECT_EQ(Get(control, "mediaurl", &value), S_OK);
  EXPECT_EQ(Describe(value), "BSTR:clip.mpg");
  EXPECT_EQ(Put(control, "Volume", CComVariant("30")), S_OK);
  EXPECT_EQ(Call(control, "Open", {CComVariant("clip.mpg")}, &value), S_OK);
  EXPECT_EQ(Describe(value), "I4:1");
  // MediaURL is missing from the list although it was loaded: loading from the property bag does
  // not run the notification that a put runs.
  EXPECT_THAT(Object(control).m_calls, ElementsAre("OnCreate 0", "OnSize 160x120", "Volume", "Open(clip.mpg)"));
  // The Volume put and its notification came after the load; S_OK means dirty, while S_FALSE would
  // mean unchanged.
  EXPECT_EQ(As<IPersistStreamInit>(control)->IsDirty(), S_OK);

  Object(control).FireOpen("CLIP.MPG");
  // No pumping is needed before this, as the event reaches the sink within FireOpen.
  const std::vector<autotest::ReceivedEvent> events = log.Take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_THAT(events[0].args, ElementsAre("BSTR:CLIP.MPG"));

  // A repaint after a change of what the control draws.
  Object(control).m_crFill = kGreen;
  // Setting the member directly repaints nothing; the new colour shows only after this call and a
  // dispatched paint.
  Object(control).InvalidateControl();
  autotest::PumpPending();
  EXPECT_EQ(ShownPixel(window, 80, 60), kGreen);

  EXPECT_EQ(point->Unadvise(cookie), S_OK);
  // Closing destroys the window but not the object, which the test's reference keeps alive for the
  // checks that follow.
  EXPECT_EQ(As<IOleObject>(control)->Close(OLECLOSE_NOSAVE), S_OK);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(Object(control).GetSafeHwnd(), nullptr);
}

// Checks the size in three states: before activation from the given rectangle, while active from
// the window, and after closing from the last size.
TEST_F(ContainerTest, TheControlKnowsItsRectangleBeforeItHasAWindowAndFollowsMoves) {
  CComPtr<IDispatch> control = Create();
  CRect client;
  CRect given(0, 0, 64, 48);
  ASSERT_EQ(As<IOleObject>(control)->SetObjectRects(&given), S_OK);
  Object(control).GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 64, 48));
  Object(control).InvalidateControl();  // nothing to repaint yet, and no harm

  HostWindow host(CRect(0, 0, 300, 200));
  ASSERT_EQ(As<IOleObject>(control)->DoVerb(OLEIVERB_SHOW, host.get(), nullptr), S_OK);
  autotest::PumpPending();
  // 250 - 50 by 190 - 40 is 200 x 150; the client rectangle has the same size but starts at (0,
  // 0).
  CRect moved(50, 40, 250, 190);
  ASSERT_EQ(As<IOleObject>(control)->SetObjectRects(&moved), S_OK);
  autotest::PumpPending();
  Object(control).GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 200, 150));
  EXPECT_EQ(Object(control).m_drawBounds.back(), CRect(0, 0, 200, 150));
  As<IOleObject>(control)->Close(OLECLOSE_NOSAVE);
  Object(control).GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 200, 150)) << "an inactive control keeps the size it had";
}

// Only the first activation needs a host window: once the control has its own, hide and show work
// with a null parent.
TEST_F(ContainerTest, VerbsActivateGiveFocusHideAndRefuseWhatTheyDoNotKnow) {
  CComPtr<IDispatch> control = Create();
  CComPtr<IOleObject> object = As<IOleObject>(control);
  HostWindow host(CRect(0, 0, 200, 200));
  CRect position(0, 0, 100, 100);
  EXPECT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &position), E_INVALIDARG) << "no window to go in";
  ASSERT_EQ(object->DoVerb(OLEIVERB_PRIMARY, host.get(), &position), S_OK);
  HWND window = Object(control).GetSafeHwnd();
  EXPECT_EQ(GetFocus(), window) << "the edit verb activates the control for the keyboard";
  // Takes the focus away first, otherwise the next check would pass without the click doing
  // anything.
  SetFocus(host.get());
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(5, 5));
  EXPECT_EQ(GetFocus(), window) << "a click on the control gives it the focus";
  EXPECT_EQ(object->DoVerb(OLEIVERB_HIDE, nullptr, nullptr), S_OK);
  EXPECT_FALSE(IsWindowVisible(window));
  EXPECT_EQ(object->DoVerb(OLEIVERB_SHOW, nullptr, nullptr), S_OK);
  EXPECT_TRUE(IsWindowVisible(window));
  // This is a success code, so a SUCCEEDED test would not tell it from S_OK.
  EXPECT_EQ(object->DoVerb(42, nullptr, nullptr), OLEOBJ_S_INVALIDVERB);
  EXPECT_EQ(Object(control).GetMiscStatus(), OLEMISC_SIMPLEFRAME) << "the control enabled the simple frame";
  object->Close(OLECLOSE_NOSAVE);
}

TEST_F(ContainerTest, TheControlsHandlersChainToTheBaseHandlers) {
  CComPtr<IDispatch> control = Create();
  HostWindow host(CRect(0, 0, 200, 200));
  CRect position(0, 0, 100, 80);
  ASSERT_EQ(As<IOleObject>(control)->DoVerb(OLEIVERB_INPLACEACTIVATE, host.get(), &position), S_OK);
  HWND window = Object(control).GetSafeHwnd();
  // The messages are sent, not posted, so each handler has finished before the next line and the
  // order of m_calls is fixed. 0x20 is the 32 expected below.
  SendMessageA(window, WM_KEYDOWN, 0x20, 1);
  SendMessageA(window, WM_TIMER, 100, 0);
  SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  As<IOleObject>(control)->Close(OLECLOSE_NOSAVE);
  // OnDestroy comes last because Close destroys the window; the whole list is compared, so an
  // extra call fails too.
  EXPECT_THAT(Object(control).m_calls, ElementsAre("OnCreate 0", "OnSize 100x80", "OnKeyDown 32", "OnTimer 100",
                                                   "OnSetCursor 1", "OnDestroy"));
}

TEST_F(ContainerTest, WithoutNoFlickerActivateTheHostRepaintsUnderTheControlWhenItActivates) {
  for (const DWORD flags : {DWORD{0}, DWORD{COleControl::noFlickerActivate}}) {
    SCOPED_TRACE(flags);
    CComPtr<IDispatch> control = Create();
    // Must be set before DoVerb, since the flag matters at the moment of activation.
    Object(control).m_extraFlags = flags;
    HostWindow host(CRect(0, 0, 200, 200));
    // Lets the host's own first paint happen before the count is taken, so a later increase comes
    // from the activation.
    autotest::PumpPending();
    const int paintsBefore = HostWindow::Paints();
    CRect position(10, 10, 60, 60);
    ASSERT_EQ(As<IOleObject>(control)->DoVerb(OLEIVERB_INPLACEACTIVATE, host.get(), &position), S_OK);
    autotest::PumpPending();
    // Checks both directions: with flags 0 the host must repaint, with noFlickerActivate it must
    // not.
    EXPECT_EQ(HostWindow::Paints() > paintsBefore, flags == 0);
    EXPECT_FALSE(Object(control).m_drawBounds.empty());
    As<IOleObject>(control)->Close(OLECLOSE_NOSAVE);
  }
}

}  // namespace
