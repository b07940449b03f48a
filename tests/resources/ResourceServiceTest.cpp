// The layer's resource service with modules made up by the tests: registration and its refusals,
// the handles, LoadStringA's platform semantics, and lookups while other modules come and go.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/WriteTrace.h"
#include "platform/ui/Resources.h"

namespace {

// A function of the library: the address of an exported variable would name the test program,
// which holds its own copy of such variables.
HINSTANCE Library() { return plat::ModuleHandleOf(reinterpret_cast<const void*>(&WriteTrace)); }

// Stand-ins for modules: distinct addresses that no loaded object has as its load address.
char g_moduleAnchors[8];
// n must be 0 to 7. The address serves as a value to tell modules apart. Tests that register under
// the same number depend on each other to unregister at their end.
HINSTANCE FakeModule(int n) { return reinterpret_cast<HINSTANCE>(&g_moduleAnchors[n]); }

// Id 61206 also exists in the library with another text, so a lookup that goes to the wrong module
// shows. The literal in the second entry is split because "e" is a hex digit and would otherwise
// be read as part of the escape before it.
constexpr plat::StringResource kStrings[] = {
    {7, "seven"},
    {8, "Gr\xC3\xBC\xC3\x9F" "e"},  // "Grüße": two 2-byte characters
    {61206, "not the library's"},
};

// A well-formed module with strings and nothing else, also used as the base for the malformed
// ones. The array is static, so it outlives every registration made from it.
plat::ModuleResources StringsOnly() {
  plat::ModuleResources resources;
  resources.strings = kStrings;
  return resources;
}

// Registers for one test and takes it back whatever the test does.
class ScopedModule {
 public:
  // A constructor can't return the refusal, so the result is kept and tests ask Registered()
  // before they rely on the module.
  ScopedModule(HINSTANCE module, const plat::ModuleResources& resources) : m_module(module) {
    m_registered = plat::RegisterModuleResources(module, resources);
  }
  ~ScopedModule() {
    // Only a successful registration is taken back. Otherwise a guard that was refused because the
    // module was already there would remove the registration of someone else.
    if (m_registered) plat::UnregisterModuleResources(m_module);
  }
  BOOL Registered() const { return m_registered; }

 private:
  HINSTANCE m_module;
  BOOL m_registered;
};

// Makes a module the current source of resources for one scope. The destructor sets null, which
// selects the default again, and not the handle that was set before, so nested guards would not
// restore the outer one.
class ScopedResourceHandle {
 public:
  explicit ScopedResourceHandle(HINSTANCE module) { AfxSetResourceHandle(module); }
  ~ScopedResourceHandle() { AfxSetResourceHandle(nullptr); }
};

// The size includes the terminating null, the result does not. "Cannot play" has 11 characters: 12
// bytes hold it whole and give 11, 11 bytes give "Cannot pla" and 10, and 1 byte gives an empty
// string and 0.
TEST(LoadStringA, CopiesWhatFitsAndCountsIt) {
  const struct {
    int bufferMax;
    const char* expected;
  } cases[] = {
      {64, "Cannot play"}, {12, "Cannot play"}, {11, "Cannot pla"}, {6, "Canno"}, {2, "C"}, {1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bufferMax);
    char buffer[64];
    // Filled with a visible character, so that the end of the string can only come from the null
    // the call writes.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(static_cast<int>(std::strlen(c.expected)), LoadStringA(Library(), 61206, buffer, c.bufferMax));
    EXPECT_STREQ(c.expected, buffer);
  }
}

// The limit is in bytes, but the cut moves back to a whole UTF-8 character. The text is G, r, C3
// BC, C3 9F, e. Size 4 leaves three bytes, which would end after C3, so only two are copied; size
// 5 leaves four, which end exactly after BC.
TEST(LoadStringA, NeverCutsACharacterInTwo) {
  ScopedModule module(FakeModule(0), StringsOnly());
  ASSERT_TRUE(module.Registered());
  char buffer[16];
  EXPECT_EQ(2, LoadStringA(FakeModule(0), 8, buffer, 4));  // room for "Gr" and half a "ü"
  EXPECT_STREQ("Gr", buffer);
  EXPECT_EQ(4, LoadStringA(FakeModule(0), 8, buffer, 5));
  EXPECT_STREQ("Gr\xC3\xBC", buffer);
}

// All failures return 0, but the buffer tells them apart: a missing string empties it, while a
// size of zero or less leaves it untouched.
TEST(LoadStringA, MissingStringsAndBadArgumentsGiveZero) {
  char buffer[8] = "keep";
  EXPECT_EQ(0, LoadStringA(Library(), 4242, buffer, sizeof buffer));
  EXPECT_STREQ("", buffer);

  // The call above emptied the buffer, so it is filled again before checking that nothing is
  // written.
  std::strcpy(buffer, "keep");
  EXPECT_EQ(0, LoadStringA(Library(), 61206, buffer, 0));
  EXPECT_EQ(0, LoadStringA(Library(), 61206, buffer, -5));
  EXPECT_STREQ("keep", buffer) << "no room at all: nothing written";
  EXPECT_EQ(0, LoadStringA(Library(), 61206, nullptr, 8));
  // A null module is not taken for the default one, and module 1 is never registered. Both give 0
  // although the library has this id.
  EXPECT_EQ(0, LoadStringA(nullptr, 61206, buffer, sizeof buffer));
  EXPECT_EQ(0, LoadStringA(FakeModule(1), 61206, buffer, sizeof buffer));
}

// LoadResourceString takes no module and asks the one behind the resource handle. Registering a
// module does not select it: id 7 is unknown until the handle is set, and the failed call leaves
// the text as it was.
TEST(LoadResourceString, FollowsTheResourceHandle) {
  ScopedModule module(FakeModule(0), StringsOnly());
  ASSERT_TRUE(module.Registered());
  CString text("untouched");
  EXPECT_FALSE(plat::LoadResourceString(7, text));
  EXPECT_EQ("untouched", text.str());
  {
    ScopedResourceHandle handle(FakeModule(0));
    EXPECT_EQ(FakeModule(0), AfxGetResourceHandle());
    EXPECT_EQ(Library(), AfxGetInstanceHandle()) << "the instance handle stays the first module";
    ASSERT_TRUE(plat::LoadResourceString(7, text));
    EXPECT_EQ("seven", text.str());
    // Both modules have this id. The text shows which of them answered, here and again after the
    // scope has ended.
    ASSERT_TRUE(plat::LoadResourceString(61206, text));
    EXPECT_EQ("not the library's", text.str());
  }
  ASSERT_TRUE(plat::LoadResourceString(61206, text));
  EXPECT_EQ("Cannot play", text.str());
}

TEST(LoadResourceString, AHandleThatUnregistersFallsBackToTheInstance) {
  // Held by pointer so that the module can be unregistered in the middle of the test, while the
  // handle still names it.
  auto module = std::make_unique<ScopedModule>(FakeModule(0), StringsOnly());
  ASSERT_TRUE(module->Registered());
  ScopedResourceHandle handle(FakeModule(0));
  module.reset();
  // The setting was not changed by the test, yet the handle now reads as the library, so lookups
  // go on working after the selected module has gone.
  EXPECT_EQ(Library(), AfxGetResourceHandle());
  CString text;
  ASSERT_TRUE(plat::LoadResourceString(61206, text));
  EXPECT_EQ("Cannot play", text.str());
}

// The table of a module can't be replaced by registering again; it has to be unregistered first.
// Id 7 has a different text in each table, so the lookup shows which one is kept.
TEST(RegisterModuleResources, ASecondRegistrationIsRefusedAndTheFirstKept) {
  ScopedModule first(FakeModule(0), StringsOnly());
  ASSERT_TRUE(first.Registered());
  constexpr plat::StringResource other[] = {{7, "other"}};
  plat::ModuleResources resources;
  resources.strings = other;
  EXPECT_FALSE(plat::RegisterModuleResources(FakeModule(0), resources));
  EXPECT_STREQ("seven", plat::FindResourceString(FakeModule(0), 7));
  EXPECT_FALSE(plat::RegisterModuleResources(nullptr, resources));
}

// Uses the plain calls instead of ScopedModule because the result of unregistering is what is
// tested: true once, then false, and false for null.
TEST(RegisterModuleResources, UnregisteringForgetsTheModuleOnce) {
  ASSERT_TRUE(plat::RegisterModuleResources(FakeModule(2), StringsOnly()));
  EXPECT_TRUE(plat::UnregisterModuleResources(FakeModule(2)));
  EXPECT_EQ(nullptr, plat::FindResourceString(FakeModule(2), 7));
  EXPECT_FALSE(plat::UnregisterModuleResources(FakeModule(2)));
  EXPECT_FALSE(plat::UnregisterModuleResources(nullptr));
}

// Malformed tables, each refused whole: nothing of the module becomes visible.
namespace malformed {

// Two entries with one id would make the lookup ambiguous. An empty text is refused as well:
// LoadStringA would return its length 0, the same answer as for a missing string.
constexpr plat::StringResource kDuplicateIds[] = {{1, "a"}, {1, "b"}};
constexpr plat::StringResource kEmptyText[] = {{1, ""}};
constexpr plat::StringResource kNullText[] = {{1, nullptr}};

// MF_POPUP promises a submenu, but the child list is null with a count of 0.
constexpr plat::MenuItemTemplate kNoChildren[] = {{"&Popup", 0, MF_POPUP, nullptr, 0}};
constexpr plat::MenuItemTemplate kSeparatorWithText[] = {{"-", 0, MF_SEPARATOR, nullptr, 0}};
constexpr plat::MenuItemTemplate kCommandWithoutText[] = {{nullptr, 5, MF_STRING, nullptr, 0}};
constexpr plat::MenuTemplate kMenuNoChildren[] = {{1, kNoChildren}};
constexpr plat::MenuTemplate kMenuSeparatorWithText[] = {{1, kSeparatorWithText}};
constexpr plat::MenuTemplate kMenuCommandWithoutText[] = {{1, kCommandWithoutText}};
constexpr plat::MenuTemplate kMenuEmpty[] = {{1, {}}};

// The two buttons differ in text and position and clash only in id 5. The library's own dialogs
// repeat IDC_STATIC, so the rule concerns ids other than that one.
constexpr plat::DialogItemTemplate kTwoSameIds[] = {
    {"BUTTON", "a", 5, WS_CHILD, 0, 0, 0, 10, 10, 0},
    {"BUTTON", "b", 5, WS_CHILD, 0, 0, 20, 10, 10, 0},
};
constexpr plat::DialogItemTemplate kNoClass[] = {{nullptr, "", 5, WS_CHILD, 0, 0, 0, 10, 10, 0}};
constexpr plat::DialogTemplate kDialogSameIds[] = {
    {1, WS_POPUP, 0, 0, 0, 50, 50, "", 0, nullptr, kTwoSameIds}};
constexpr plat::DialogTemplate kDialogNoClass[] = {{1, WS_POPUP, 0, 0, 0, 50, 50, "", 0, nullptr, kNoClass}};
// DS_SETFONT says that a font follows. A point size is given, but the face name is null.
constexpr plat::DialogTemplate kDialogFontless[] = {
    {1, WS_POPUP | DS_SETFONT, 0, 0, 0, 50, 50, "", 8, nullptr, {}}};
constexpr plat::DialogTemplate kDialogNoSize[] = {{1, WS_POPUP, 0, 0, 0, 0, 50, "", 0, nullptr, {}}};

// Art is drawn with one character per pixel, and the palette gives each character its color with
// alpha last: '.' is fully transparent, 'X' is opaque black.
constexpr plat::ArtColor kPalette[] = {{'.', 0, 0, 0, 0}, {'X', 0, 0, 0, 255}};
constexpr plat::ArtColor kPaletteTwice[] = {{'.', 0, 0, 0, 0}, {'.', 0, 0, 0, 255}};
// For art of 2 by 2 the second row is one character short. In kOneRow below, a whole row is
// missing.
constexpr const char* kShortRow[] = {"..", "."};
constexpr const char* kUnknownSymbol[] = {"..", ".?"};
constexpr const char* kGood[] = {"..", ".X"};
constexpr const char* kOneRow[] = {".."};
constexpr plat::CursorResource kCursorShortRow[] = {{1, {0, 0}, {2, 2, kShortRow, kPalette}}};
constexpr plat::CursorResource kCursorUnknownSymbol[] = {{1, {0, 0}, {2, 2, kUnknownSymbol, kPalette}}};
// The art is 2 pixels wide, so x may be 0 or 1; a hot spot at 2 is just outside.
constexpr plat::CursorResource kCursorHotSpotOutside[] = {{1, {2, 0}, {2, 2, kGood, kPalette}}};
constexpr plat::IconResource kIconMissingRow[] = {{1, {2, 2, kOneRow, kPalette}}};
constexpr plat::IconResource kIconPaletteTwice[] = {{1, {2, 2, kGood, kPaletteTwice}}};

// A frame of 2 by 2 pixels with four bytes each needs 16 bytes. The second frame has 12, although
// the first is right, so checking the first frame alone would not be enough.
const plat::AnimationClip kShortFrameClip{2, 2, 100, {std::vector<uint8_t>(16), std::vector<uint8_t>(12)}};
const plat::AnimationClip kNoFramesClip{2, 2, 100, {}};
const plat::AnimationResource kClipShortFrame[] = {{1, &kShortFrameClip}};
const plat::AnimationResource kClipNoFrames[] = {{1, &kNoFramesClip}};
const plat::AnimationResource kClipMissing[] = {{1, nullptr}};

// Only null is refused as a value. An empty one is allowed, as the library's own OLESelfRegister
// shows.
constexpr plat::VersionString kNullValue[] = {{"FileVersion", nullptr}};
constexpr plat::VersionInfo kVersionNullValue = {{1, 0, 0, 0}, {1, 0, 0, 0}, 0x409, 0x4b0, kNullValue};

}  // namespace malformed

TEST(RegisterModuleResources, MalformedTablesAreRefusedWhole) {
  using namespace malformed;
  // Starts from the good strings and lets fill replace one table. In the cases that replace
  // another table, string 7 is therefore valid and would be found if the rest of the module were
  // accepted.
  auto with = [](auto fill) {
    plat::ModuleResources resources = StringsOnly();
    fill(resources);
    return resources;
  };
  const struct {
    const char* what;
    plat::ModuleResources resources;
  } cases[] = {
      {"duplicate string ids", with([](auto& r) { r.strings = kDuplicateIds; })},
      {"empty string", with([](auto& r) { r.strings = kEmptyText; })},
      {"null string", with([](auto& r) { r.strings = kNullText; })},
      {"popup without children", with([](auto& r) { r.menus = kMenuNoChildren; })},
      {"separator with text", with([](auto& r) { r.menus = kMenuSeparatorWithText; })},
      {"command without text", with([](auto& r) { r.menus = kMenuCommandWithoutText; })},
      {"menu without items", with([](auto& r) { r.menus = kMenuEmpty; })},
      {"two controls with one id", with([](auto& r) { r.dialogs = kDialogSameIds; })},
      {"control without class", with([](auto& r) { r.dialogs = kDialogNoClass; })},
      {"DS_SETFONT without a face", with([](auto& r) { r.dialogs = kDialogFontless; })},
      {"dialog without width", with([](auto& r) { r.dialogs = kDialogNoSize; })},
      {"short art row", with([](auto& r) { r.cursors = kCursorShortRow; })},
      {"symbol not in the palette", with([](auto& r) { r.cursors = kCursorUnknownSymbol; })},
      {"hot spot outside", with([](auto& r) { r.cursors = kCursorHotSpotOutside; })},
      {"missing art row", with([](auto& r) { r.icons = kIconMissingRow; })},
      {"palette symbol twice", with([](auto& r) { r.icons = kIconPaletteTwice; })},
      {"short animation frame", with([](auto& r) { r.animations = kClipShortFrame; })},
      {"clip without frames", with([](auto& r) { r.animations = kClipNoFrames; })},
      {"null clip", with([](auto& r) { r.animations = kClipMissing; })},
      {"version string without value", with([](auto& r) { r.version = &kVersionNullValue; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(plat::IsWellFormedModule(c.resources));
    EXPECT_FALSE(plat::RegisterModuleResources(FakeModule(3), c.resources));
    EXPECT_EQ(nullptr, plat::FindResourceString(FakeModule(3), 7));
    // Nothing to unregister means that no partial entry was left behind. It also keeps module 3
    // free for the next case, which would otherwise be refused for the wrong reason.
    EXPECT_FALSE(plat::UnregisterModuleResources(FakeModule(3)));
  }
  // The base must be well formed itself, or the refusals above would prove nothing about the
  // replaced tables.
  EXPECT_TRUE(plat::IsWellFormedModule(StringsOnly()));
}

TEST(DecodeImageArt, RefusesArtThatDoesNotFitAndEmptiesTheOutput) {
  // Starts with leftover content, so that emptying the output on failure can be seen.
  std::vector<uint8_t> pixels(5, 1);
  EXPECT_FALSE(plat::DecodeImageArt({2, 2, malformed::kShortRow, malformed::kPalette}, pixels));
  EXPECT_TRUE(pixels.empty());
  ASSERT_TRUE(plat::DecodeImageArt({2, 2, malformed::kGood, malformed::kPalette}, pixels));
  // Three transparent pixels and then the opaque black one, row by row: 4 pixels of 4 bytes, with
  // 255 as the very last alpha.
  const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
  EXPECT_EQ(expected, pixels);
}

// Readers on several threads keep finding the library's resources while other modules register,
// unregister and take the resource handle; ThreadSanitizer watches the table's lock.
TEST(ResourceService, LookupsStayCorrectWhileModulesComeAndGo) {
  std::atomic<bool> stop{false};
  // The readers only count their mismatches. The main thread checks the sum after joining them.
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      char buffer[32];
      while (!stop.load()) {
        if (LoadStringA(Library(), 61206, buffer, sizeof buffer) != 11 || std::strcmp(buffer, "Cannot play"))
          wrong.fetch_add(1);
        if (!plat::FindMenuTemplate(Library(), 204)) wrong.fetch_add(1);
        // Null and "seven" are both right, depending on whether the module is registered at that
        // moment. Any other text counts as an error.
        LPCSTR other = plat::FindResourceString(FakeModule(4), 7);
        if (other && std::strcmp(other, "seven")) wrong.fetch_add(1);
      }
    });
  }
  for (int round = 0; round < 300; ++round) {
    // Expectations that continue are needed in this loop: an ASSERT would return while the threads
    // are still joinable, and destroying them then ends the program.
    EXPECT_TRUE(plat::RegisterModuleResources(FakeModule(4), StringsOnly()));
    // In odd rounds the handle names the module that is unregistered next, so the fallback to the
    // library is exercised under load; in even rounds the default is set.
    AfxSetResourceHandle(round % 2 ? FakeModule(4) : nullptr);
    EXPECT_TRUE(plat::UnregisterModuleResources(FakeModule(4)));
  }
  // Must come before the joins, since the readers loop until they see it.
  stop = true;
  for (std::thread& reader : readers) reader.join();
  // The last round, 299, is odd and leaves the handle on module 4, so it is reset before later
  // tests use the default.
  AfxSetResourceHandle(nullptr);
  EXPECT_EQ(0, wrong.load());
  EXPECT_EQ(Library(), AfxGetResourceHandle());
}

TEST(ModuleHandleOf, NamesTheObjectThatHoldsTheAddress) {
  EXPECT_EQ(nullptr, plat::ModuleHandleOf(nullptr));
  // Large enough to be mapped on its own, away from every loaded object.
  auto block = std::make_unique<char[]>(4 << 20);
  EXPECT_EQ(nullptr, plat::ModuleHandleOf(block.get()));
  const HINSTANCE program = plat::ModuleHandleOf(&g_moduleAnchors[0]);
  EXPECT_NE(nullptr, program);
  // Any address inside the object gives the same handle, whether it is data or, as in the next
  // check, code.
  EXPECT_EQ(program, plat::ModuleHandleOf(&g_moduleAnchors[7]));
  EXPECT_EQ(program, plat::ModuleHandleOf(reinterpret_cast<const void*>(&FakeModule)));
  EXPECT_NE(program, Library());
}

}  // namespace
