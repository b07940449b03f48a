// The control library's own resources, as the layer hands them out once the library has loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/WriteTrace.h"
#include "platform/ui/Resources.h"
#include "resources/Resource.h"

namespace {

// A function of the library: the address of an exported variable would name the test program,
// which holds its own copy of such variables.
HINSTANCE Library() { return plat::ModuleHandleOf(reinterpret_cast<const void*>(&WriteTrace)); }

// Only the address matters: it lies in the test executable, so ModuleHandleOf turns it into a
// handle different from the library's. The last test uses the same handle as a module that has no
// resources of its own.
int g_testProgramSymbol = 0;

// Nothing here registers the library; loading it must have done so already. Both default handles
// have to name it, although the running program is a different module.
TEST(ModuleResources, LibraryRegistersItselfAndIsTheDefaultHandle) {
  // Stops the test on null, because the equality checks below would also hold if all the handles
  // were null.
  ASSERT_NE(nullptr, Library());
  EXPECT_NE(Library(), plat::ModuleHandleOf(&g_testProgramSymbol));
  EXPECT_EQ(Library(), AfxGetInstanceHandle());
  EXPECT_EQ(Library(), AfxGetResourceHandle());
}

// Each text is fetched along two paths: CString::LoadString, which is given no module, and
// LoadStringA, which names the library. Id 61216 is left out of the table because the next test
// checks it by its form instead of its full text.
TEST(ModuleResources, StringsHoldTheirTextsExactly) {
  const struct {
    UINT id;
    const char* text;
  } cases[] = {
      {1, "JOVPlayer1 Control"},
      {2, "JOVPlayer1 Property Page"},
      {200, "General"},
      {61204, "Quartz core components failed to initalize."},
      {61205, "Invalid media format"},
      {61206, "Cannot play"},
      {61207, "Cannot pause"},
      {61208, "Cannot stop"},
      {61209, "Invalid seek position"},
      {61210, "Cannot connect to server"},
      {61211, "Cannot create stream"},
      {61212, "File or Object not found"},
      {61213, "Invalid seek position"},
      {61214, "Operation timed out"},
      {61215, "Cannot set video window"},
      {61217, "Player disconnected"},
      {61218, "Network Failure"},
      {61219, "Authentication failed"},
      {61220, "Internal Error %ld"},
      {61221, "The required Internet protocol is not installed on your computer"},
      {61222, "Internal Error %#lx"},
      {61223, "The current media is not supported in this mode"},
      {61224, "Network Error"},
      {61225,
       "System does not have enough memory to play this object.\n Please quit some applications or "
       "increase the virtual memory of the system and try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    CString loaded;
    ASSERT_TRUE(loaded.LoadString(c.id));
    EXPECT_EQ(c.text, loaded.str());
    // Larger than the longest text in the table, so nothing is cut and the returned count can be
    // compared with the full length, which leaves out the terminating null.
    char buffer[256];
    EXPECT_EQ(static_cast<int>(std::string(c.text).size()), LoadStringA(Library(), c.id, buffer, sizeof buffer));
    EXPECT_STREQ(c.text, buffer);
  }
}

// The scheme and the path are fixed, the host between them is free. It only has to be there.
TEST(ModuleResources, HelpLocatorIsAnHttpUrlWithTheHelpPagePath) {
  CString url;
  ASSERT_TRUE(plat::LoadResourceString(61216, url));
  const std::string text = url.str();
  // Searching backwards from position 0 can match at the very start only, so this is a test for a
  // prefix.
  ASSERT_EQ(0u, text.rfind("http://", 0)) << text;
  const size_t pathStart = text.find('/', 7);
  ASSERT_NE(std::string::npos, pathStart) << text;
  EXPECT_GT(pathStart, 7u) << "no host: " << text;
  EXPECT_EQ("/clntocx/Playerhelp.asp", text.substr(pathStart));
}

// One line per item, nested items indented by two spaces: "text|id|flags", "-" for separators.
void Describe(std::span<const plat::MenuItemTemplate> items, const std::string& indent,
              std::vector<std::string>& out) {
  for (const plat::MenuItemTemplate& item : items) {
    // Separators are handled before the text is touched: they carry none, and appending a null
    // text to a string is undefined.
    if (item.IsSeparator()) {
      out.push_back(indent + "-");
      continue;
    }
    out.push_back(indent + item.text + "|" + std::to_string(item.id) + "|" + std::to_string(item.flags));
    // The children follow directly after their popup's own line, two spaces deeper, so the flat
    // list keeps both order and nesting.
    if (item.IsPopup()) Describe(item.Children(), indent + "  ", out);
  }
}

// Flattens the menu into lines and compares the whole list at once, so a missing, added, moved or
// renamed item fails, and so does a changed id or flag.
TEST(ModuleResources, ContextMenuHasTheItemsInOrder) {
  const plat::MenuTemplate* menu = plat::FindMenuTemplate(Library(), 204);
  ASSERT_NE(nullptr, menu);
  // The template has one top-level popup, which only wraps the items. The context menu itself is
  // that popup's children, and the list starts there.
  ASSERT_EQ(1u, menu->items.size());
  ASSERT_TRUE(menu->items[0].IsPopup());

  std::vector<std::string> lines;
  Describe(menu->items[0].Children(), "", lines);
  // Describe prints flags as decimal numbers, so the expected lines are built from the constants
  // the same way.
  const std::string popup = std::to_string(MF_POPUP);
  const std::string checked = std::to_string(MF_CHECKED);
  const std::vector<std::string> expected = {
      "&Play\tSpace|32768|0",
      "P&ause\tSpace|32771|0",
      "&Stop\n\tESC|32770|0",
      "-",
      "&Repeat|32773|0",
      "S&tretch Video|32774|0",
      "&FullScreen|32787|0",
      "-",
      "&Karaoke |0|" + popup,
      "  &First|32779|" + checked,
      "  S&econd|32780|0",
      "  &Both|32781|0",
      "-",
      "Audio &Channel|0|" + popup,
      "  &Left|32769|" + checked,
      "  &Right|32772|0",
      "  &Stereo|32775|0",
      "-",
      "&Help|57670|0",
  };
  EXPECT_EQ(expected, lines);
}

// What one control must look like. Some members can be left open, so a control whose wording or
// size is free still has its class, id, position and style checked.
struct ItemExpectation {
  const char* windowClass;
  // Null means that the text is not compared; an empty string demands an empty text.
  const char* text;
  int id;
  short x, y, cx, cy;  // cx and cy -1: the size is free
  DWORD style;         // bits the item must have
};

// What one dialog must look like. Its items are compared by index, so they stand in the order of
// the template, which is also the order in which Tab visits the controls.
struct DialogExpectation {
  UINT id;
  // Bits the dialog must have. Further bits are allowed unless absentStyle names them.
  DWORD style;
  DWORD absentStyle;  // bits the dialog must not have
  short x, y, cx, cy;
  const char* caption;
  std::vector<ItemExpectation> items;
};

// Compares the dialogs with the table, then checks what the table can't express: the exact button
// type of Details and the icon shown in the About box.
TEST(ModuleResources, DialogsHaveTheirGeometryAndControls) {
  constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
  const DialogExpectation dialogs[] = {
      {1, WS_POPUP | WS_CAPTION | DS_SETFONT, WS_CHILD, 34, 22, 260, 55, "About Tivano Control",
       {{"STATIC", "", IDC_STATIC, 10, 10, -1, -1, kShown | SS_ICON},
        {"STATIC", "Tivano Control, Version 1.0", IDC_STATIC, 40, 10, -1, -1, kShown},
        {"STATIC", nullptr, IDC_STATIC, 40, 25, 170, 8, kShown},
        {"BUTTON", "OK", IDOK, 221, 7, 32, 14, kShown | BS_DEFPUSHBUTTON}}},
      {200, WS_CHILD | DS_SETFONT, WS_POPUP | WS_CAPTION, 0, 0, 217, 125, "",
       {{"BUTTON", "Auto Start", 205, 22, 19, -1, -1, kShown | BS_AUTOCHECKBOX | WS_TABSTOP},
        {"BUTTON", "Enable Context Menu", 208, 107, 19, -1, -1, kShown | BS_AUTOCHECKBOX | WS_TABSTOP},
        {"BUTTON", "FullScreen", 206, 22, 35, -1, -1, kShown | BS_AUTOCHECKBOX | WS_TABSTOP},
        {"BUTTON", "Repeat", 204, 107, 35, -1, -1, kShown | BS_AUTOCHECKBOX | WS_TABSTOP},
        {"BUTTON", "Show Control Bar", 203, 22, 51, -1, -1, kShown | BS_AUTOCHECKBOX | WS_TABSTOP},
        {"BUTTON", "Stretch Video", 207, 107, 51, -1, -1, kShown | BS_AUTOCHECKBOX | WS_TABSTOP},
        {"BUTTON", "", IDC_STATIC, 13, 11, 190, 59, kShown | BS_GROUPBOX},
        {"STATIC", "Logo : ", IDC_STATIC, 17, 76, -1, -1, kShown},
        {"STATIC", "Media URL :", IDC_STATIC, 17, 98, -1, -1, kShown},
        {"EDIT", "", 209, 61, 76, 142, 14, kShown | ES_AUTOHSCROLL | WS_TABSTOP},
        {"EDIT", "", 210, 61, 98, 142, 14, kShown | ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP}}},
      {201, WS_POPUP | DS_MODALFRAME | DS_SETFONT, WS_VISIBLE | WS_CAPTION, 0, 0, 26, 76, "",
       {{"msctls_trackbar32", "Slider1", 201, 1, 1, 22, 58,
         kShown | WS_TABSTOP | TBS_VERT | TBS_LEFT | TBS_NOTICKS},
        {"BUTTON", "&Mute", 202, 1, 62, 22, 10,
         kShown | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_NOTIFY}}},
      {205, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, WS_SYSMENU, 0, 0, 262, 155, "Player",
       {{"STATIC", "", 212, 12, 51, 238, 93, kShown | WS_GROUP | SS_SUNKEN},
        {"BUTTON", "&Close", IDOK, 209, 6, 41, 14, kShown | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"BUTTON", "&Details >>", 211, 209, 23, 41, 14, kShown | WS_TABSTOP | WS_DISABLED},
        {"STATIC", "", 214, 10, 6, 20, 20, kShown | SS_ICON | SS_CENTERIMAGE},
        {"EDIT", "", 215, 43, 7, 160, 27, kShown | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_TABSTOP}}},
  };
  for (const DialogExpectation& want : dialogs) {
    SCOPED_TRACE(want.id);
    const plat::DialogTemplate* got = plat::FindDialogTemplate(Library(), want.id);
    ASSERT_NE(nullptr, got);
    // Masking with the wanted bits ignores any others. Dialog 201, for instance, must have
    // WS_POPUP and may have more, but the next check rejects it if WS_VISIBLE or part of
    // WS_CAPTION is set.
    EXPECT_EQ(want.style, got->style & want.style);
    EXPECT_EQ(0u, got->style & want.absentStyle);
    EXPECT_EQ(want.x, got->x);
    EXPECT_EQ(want.y, got->y);
    EXPECT_EQ(want.cx, got->cx);
    EXPECT_EQ(want.cy, got->cy);
    EXPECT_STREQ(want.caption, got->caption);
    // The font is the same for all dialogs in the table, so it is not a column. Dialog units are
    // derived from the font, so another font would change the size on screen although the numbers
    // above still matched.
    EXPECT_EQ(8, got->pointSize);
    EXPECT_STREQ("MS Sans Serif", got->faceName);
    // Has to stop the test on a difference, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(want.items.size(), got->items.size());
    for (size_t i = 0; i < want.items.size(); ++i) {
      const ItemExpectation& w = want.items[i];
      const plat::DialogItemTemplate& g = got->items[i];
      SCOPED_TRACE(i);
      EXPECT_STREQ(w.windowClass, g.windowClass);
      // EXPECT_STREQ treats null as a value of its own, so without this test an open text would
      // fail against any real one.
      if (w.text) {
        EXPECT_STREQ(w.text, g.text);
      }
      EXPECT_EQ(w.id, g.id);
      EXPECT_EQ(w.x, g.x);
      EXPECT_EQ(w.y, g.y);
      // Width and height are opened separately by -1. The icon in dialog 1, for example, is
      // checked for its position 10, 10 but not for its size.
      if (w.cx >= 0) {
        EXPECT_EQ(w.cx, g.cx);
      }
      if (w.cy >= 0) {
        EXPECT_EQ(w.cy, g.cy);
      }
      EXPECT_EQ(w.style, g.style & w.style);
    }
  }
  // Details is a plain push button: Enter stays with Close.
  const plat::DialogTemplate* error = plat::FindDialogTemplate(Library(), 205);
  ASSERT_NE(nullptr, error);
  // BS_PUSHBUTTON is 0, so the masked comparison in the loop can't prove it. The button type is a
  // number in the low four bits, which are compared in full here. Index 2 is Details in the table
  // above.
  EXPECT_EQ(BS_PUSHBUTTON, error->items[2].style & 0xFu);
  const plat::DialogTemplate* about = plat::FindDialogTemplate(Library(), 1);
  ASSERT_NE(nullptr, about);
  EXPECT_EQ(IDI_ABOUTDLL, about->items[0].iconId);
  // The icon id in the dialog must lead to an icon registered by the same library, otherwise the
  // control would have nothing to draw.
  EXPECT_NE(nullptr, plat::FindIconResource(Library(), about->items[0].iconId));
}

// The hot spot is the pixel that counts as the click position, so it is checked against the
// decoded picture and not just as a pair of numbers.
TEST(ModuleResources, HandCursorPointsWithItsFingertip) {
  const plat::CursorResource* hand = plat::FindCursorResource(Library(), 204);
  ASSERT_NE(nullptr, hand);
  EXPECT_EQ(32, hand->art.width);
  EXPECT_EQ(32, hand->art.height);
  EXPECT_EQ(9, hand->hotSpot.x);
  EXPECT_EQ(2, hand->hotSpot.y);
  std::vector<uint8_t> bgra;
  ASSERT_TRUE(plat::DecodeImageArt(hand->art, bgra));
  ASSERT_EQ(32u * 32u * 4u, bgra.size());
  // Pixels lie row by row, four bytes each, with alpha as the fourth. For (9, 2) that is (2 * 32 +
  // 9) * 4 + 3 = 295.
  auto alphaAt = [&](int x, int y) { return bgra[(static_cast<size_t>(y) * 32 + x) * 4 + 3]; };
  EXPECT_EQ(255, alphaAt(9, 2));  // the hot spot is on the hand
  EXPECT_EQ(0, alphaAt(9, 1));    // and nothing of it lies above
  EXPECT_EQ(0, alphaAt(0, 0));
}

// Both are found under id 1, as is the About dialog: ids are separate for each kind of resource.
TEST(ModuleResources, IconAndToolboxBitmapHaveTheirSizes) {
  const plat::IconResource* icon = plat::FindIconResource(Library(), 1);
  ASSERT_NE(nullptr, icon);
  EXPECT_EQ(32, icon->art.width);
  EXPECT_EQ(32, icon->art.height);
  const plat::BitmapResource* bitmap = plat::FindBitmapResource(Library(), 1);
  ASSERT_NE(nullptr, bitmap);
  EXPECT_EQ(16, bitmap->art.width);
  EXPECT_EQ(15, bitmap->art.height);
}

TEST(ModuleResources, BusyAnimationIsALoopOfDistinct32By32Frames) {
  const plat::AnimationClip* clip = plat::FindAnimationClip(Library(), 203);
  ASSERT_NE(nullptr, clip);
  EXPECT_EQ(32, clip->width);
  EXPECT_EQ(32, clip->height);
  // A duration of zero would give the frames no time on screen.
  EXPECT_GT(clip->frameMs, 0u);
  ASSERT_GE(clip->frames.size(), 2u);
  // Every pair compared, not a set of frames: g++ 12 at -O3 reports a false -Wstringop-overread
  // inside std::set<std::vector> that no pragma here reaches (the set's insert is out of line).
  for (size_t i = 0; i < clip->frames.size(); ++i) {
    ASSERT_EQ(32u * 32u * 4u, clip->frames[i].size());
    // With j below i each pair is compared once: for three frames 1-0, 2-0 and 2-1.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(clip->frames[j], clip->frames[i]) << "frame " << i << " repeats " << j;
  }
  // The indicator is drawn: some pixels are lit, the corners stay background.
  const std::vector<uint8_t>& first = clip->frames[0];
  EXPECT_NE(first.end(), std::find_if(first.begin(), first.end(), [](uint8_t b) { return b > 128; }));
  EXPECT_EQ(0, first[0]);
}

TEST(ModuleResources, VersionBlockCarriesTheModuleVersion) {
  const plat::VersionInfo* version = plat::FindVersionInfo(Library());
  ASSERT_NE(nullptr, version);
  // The numeric versions are four words each, highest part first. They are stored apart from the
  // version strings below, so both have to be changed together.
  const WORD file[4] = {3, 0, 1, 11};
  const WORD product[4] = {3, 0, 0, 0};
  EXPECT_TRUE(std::equal(file, file + 4, version->fileVersion));
  EXPECT_TRUE(std::equal(product, product + 4, version->productVersion));
  EXPECT_EQ(0x0409, version->language);
  EXPECT_EQ(0x04b0, version->codePage);
  const struct {
    const char* key;
    const char* value;
  } strings[] = {
      {"FileVersion", "3, 0, 1, 11"},
      {"productversion", "3, 0, 0, 0"},
      {"FileDescription", "Palisk Player Module"},
      {"ProductName", "Palisk Player Module"},
      {"InternalName", "Palisk Player OCX"},
      {"OriginalFilename", "JOVPlayer1.OCX"},
      {"OLESelfRegister", ""},
  };
  // A null result differs from an empty one in EXPECT_STREQ, so OLESelfRegister must be present
  // with an empty value, not missing.
  for (const auto& s : strings) EXPECT_STREQ(s.value, plat::FindVersionString(*version, s.key)) << s.key;
  // The text of the company name is left open; it only has to exist and not be empty.
  const char* company = plat::FindVersionString(*version, "CompanyName");
  ASSERT_NE(nullptr, company);
  EXPECT_NE('\0', *company);
  EXPECT_EQ(nullptr, plat::FindVersionString(*version, "LegalTrademarks"));
}

// An id is valid only together with its kind and its module. 204 names a menu and a cursor but no
// dialog, icon, bitmap or clip; 202 is a control inside dialog 201, not a dialog; 61226 is one
// past the last string.
TEST(ModuleResources, IdsOfOtherKindsOrMissingAreRefused) {
  const HINSTANCE lib = Library();
  EXPECT_EQ(nullptr, plat::FindMenuTemplate(lib, 205));
  EXPECT_EQ(nullptr, plat::FindDialogTemplate(lib, 204));
  EXPECT_EQ(nullptr, plat::FindDialogTemplate(lib, 202));
  EXPECT_EQ(nullptr, plat::FindCursorResource(lib, 1));
  EXPECT_EQ(nullptr, plat::FindIconResource(lib, 204));
  EXPECT_EQ(nullptr, plat::FindBitmapResource(lib, 204));
  EXPECT_EQ(nullptr, plat::FindAnimationClip(lib, 204));
  EXPECT_EQ(nullptr, plat::FindResourceString(lib, 3));
  EXPECT_EQ(nullptr, plat::FindResourceString(lib, 61226));
  CString kept("kept");
  // A failed load must leave the old content of the CString in place.
  EXPECT_FALSE(kept.LoadString(61226));
  EXPECT_EQ("kept", kept.str());

  // The program's handle is real but has no resources. These lookups must not fall back to the
  // library, even though it is the default.
  const HINSTANCE program = plat::ModuleHandleOf(&g_testProgramSymbol);
  EXPECT_EQ(nullptr, plat::FindMenuTemplate(program, 204));
  EXPECT_EQ(nullptr, plat::FindResourceString(program, 61204));
  EXPECT_EQ(nullptr, plat::FindVersionInfo(program));
  EXPECT_EQ(nullptr, plat::FindVersionInfo(nullptr));
}

}  // namespace
