// The container hosting a test control, driven over its JSON-lines protocol in this process:
// requests come through a pipe as standard input would, events and replies are read back in the
// order they were written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CoreTestSupport.h"
#include "host/HostTestControl.h"
#include "host/jovplayer/Player.h"
#include "platform/display/PresenterTable.h"
#include "platform/ui/WindowApi.h"
#include "support/ReplacedPaths.h"
#include "support/TestSandbox.h"

namespace {

using nlohmann::json;

// The status starts at -1 so that it cannot pass for the 0 a clean run gives. The lines keep the
// order of writing, events and replies mixed, because most tests compare that order.
struct Outcome {
  int status = -1;
  std::vector<json> lines;
};

// Each test gets the test control registered before its body runs and revoked afterwards, so a Run
// call inside the body can create the control from its class.
class ProtocolTest : public coretest::WatchedTest {
 protected:
  void SetUp() override { hosttest::RegisterTestControl(); }
  void TearDown() override { hosttest::RevokeTestControl(); }

  // Runs the container with these request lines on its input, which then ends; with a `user`, the
  // input stays open and the user acts on another thread while the container runs.
  static Outcome Run(std::vector<std::string> requests, jovplayer::PlayerOptions options = {},
                     const std::function<void()>& user = nullptr) {
    // Both switches are forced on whatever the caller passed; the options are taken by value, so
    // the caller's copy stays as it was.
    options.headless = true;
    options.ipc = true;
    int input[2];
    EXPECT_EQ(pipe(input), 0);
    std::string text;
    for (const std::string& request : requests) text += request + "\n";
    // All the requests go into the pipe before anything reads it, so their text has to fit in the
    // pipe's buffer, or this write would block for good.
    EXPECT_EQ(write(input[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Closing the write end lets the container see the end of its input after the last request.
    // With a user it stays open, so that the user's action ends the run and not the end of the
    // input.
    if (!user) close(input[1]);
    std::thread acting;
    // The user needs a thread of its own, started first, because RunPlayer holds this one until
    // the run is over.
    if (user) acting = std::thread(user);
    std::FILE* output = std::tmpfile();
    Outcome outcome;
    // The output goes to a temporary file and is read only after the return, so no second reader
    // is needed and long output cannot stall the container.
    outcome.status = jovplayer::RunPlayer(options, hosttest::TestClass(), input[0], output);
    // The join comes before anything the user's function captured by reference can go out of
    // scope, and a thread still joinable when destroyed would terminate the process.
    if (acting.joinable()) acting.join();
    if (user) close(input[1]);
    close(input[0]);
    std::rewind(output);
    // fgets cuts a line of 65536 characters or more into pieces, which would then show up as
    // failed parses below.
    char line[65536];
    while (std::fgets(line, sizeof line, output)) {
      // With exceptions off, a line that is not JSON gives a discarded value. It is reported with
      // its text and still stored, so the later lines keep their positions.
      json parsed = json::parse(line, nullptr, false);
      EXPECT_FALSE(parsed.is_discarded()) << line;
      outcome.lines.push_back(parsed);
    }
    std::fclose(output);
    return outcome;
  }

  // dump escapes line breaks inside strings, so a request always takes up one line; Run adds the
  // newline that ends it.
  static std::string Request(int id, const json& command) {
    return json{{"command", command}, {"request_id", id}}.dump();
  }
  // A success always carries "data", null when there is no result, so Reply(4, nullptr) expects
  // the key to be present. JSON objects compare by key, so the order of the fields does not
  // matter.
  static json Reply(int id, const json& data) { return json{{"request_id", id}, {"error", "success"}, {"data", data}}; }
  static json Event(const char* name, const json& args) { return json{{"event", name}, {"args", args}}; }
};

// Names match in any case: "mediaurl", "open" and "VOLUME" all find their member. Values are
// converted on the way in: "2.5" and 3 add up to 5.5, and the text "70" is read back as the number
// 70. Volume starts at 30, and setting 200 is answered with success, yet the next read gives 50,
// neither the old value nor the one sent.
TEST_F(ProtocolTest, EventsComeBeforeTheReplyOfTheRequestThatFiredThemAndValuesConvert) {
  jovplayer::PlayerOptions options;
  options.params = {{"MediaURL", "page.mp4"}, {"Volume", "30"}};
  const Outcome outcome = Run({Request(1, {"get_property", "mediaurl"}),
                               Request(2, {"open", "clip.mp4"}),
                               Request(3, {"Add", "2.5", 3}),
                               Request(4, {"set_property", "Volume", 200}),
                               Request(5, {"get_property", "Volume"}),
                               Request(6, {"set_property", "Volume", "70"}),
                               Request(7, {"get_property", "VOLUME"})},
                              options);
  EXPECT_EQ(outcome.status, 0) << "the end of the input quits with 0";
  const std::vector<json> expected = {
      Reply(1, "page.mp4"),
      Event("Opening", {"clip.mp4"}),
      Event("Open", {"clip.mp4"}),
      Reply(2, 1),
      Reply(3, 5.5),
      Reply(4, nullptr),
      Reply(5, 50),
      Reply(6, nullptr),
      Reply(7, 70),
  };
  EXPECT_EQ(outcome.lines, expected) << "a set runs the change notification, which refuses 200";
}

// A bad request must not end the run: each of the fifteen lines gets one error reply, in order.
// The raw strings are inputs that Request cannot build, such as text that is no JSON or an object
// without a command.
TEST_F(ProtocolTest, BadRequestsAreAnsweredWithWhatWasWrong) {
  const Outcome outcome = Run({
      Request(1, {"Rewind"}),
      Request(2, {"Open"}),
      Request(3, {"Add", "abc", 1}),
      Request(4, {"get_property", "Colour"}),
      Request(5, {"set_property", "Volume"}),
      Request(6, {"host", "fly"}),
      Request(7, {"host", "click", "here", 1}),
      Request(8, {"Open", json::array({1})}),
      "not json",
      R"({"request_id": "x"})",
      R"({"command": [], "request_id": 9})",
      Request(10, {"host", "mouse", "wiggle", 1, 1}),
      Request(11, {"host", "key", 0}),
      Request(12, {"host", "press", "No such window", "OK"}),
      Request(13, {"host", "menu", "File"}),
  });
  EXPECT_EQ(outcome.status, 0);
  // This has to be an ASSERT, because the loop below uses the positions of the lines to index the
  // expected table.
  ASSERT_EQ(outcome.lines.size(), 15u);
  const struct {
    // The id comes back as it was sent, even when it is a string like "x"; it is null where the
    // line could not be parsed and so had no id.
    json id;
    const char* contains;
  } expected[] = {
      {1, "unknown command Rewind"}, {2, "wrong arguments"},         {3, "wrong arguments"},
      {4, "unknown property Colour"}, {5, "wrong arguments"},        {6, "unknown command host fly"},
      {7, "wrong arguments"},         {8, "wrong arguments"},        {nullptr, "not a JSON object"},
      {"x", "\"command\""},           {9, "\"command\""},            {10, "wrong arguments"},
      {11, "wrong arguments: [\"host\", \"key\", VK] with VK 1 to 254"},
      {12, "No such window"},
      {13, "wrong arguments: [\"host\", \"menu\"] or [\"host\", \"menu\", ID]"},
  };
  for (size_t i = 0; i < outcome.lines.size(); ++i) {
    const json& line = outcome.lines[i];
    SCOPED_TRACE(line.dump());
    EXPECT_EQ(line["request_id"], expected[i].id);
    ASSERT_TRUE(line["error"].is_string());
    // Only a part of the message is compared, so the text around it may change without breaking
    // the test.
    EXPECT_NE(line["error"].get<std::string>().find(expected[i].contains), std::string::npos);
    EXPECT_FALSE(line.contains("data"));
  }
}

TEST_F(ProtocolTest, RequestsAreServedInsideAModalLoopThatIsAnsweredWhenItEnds) {
  const Outcome outcome = Run({Request(1, {"AboutBox"}), Request(2, {"host", "windows"}),
                               Request(3, {"host", "press", hosttest::kAboutTitle, "OK"}),
                               Request(4, {"Open", "after.mp4"})});
  EXPECT_EQ(outcome.status, 0);
  // The six lines are the replies to 2, 3 and 1, then Opening, Open and the reply to 4. Request 1
  // comes third because its call does not return until request 3 presses OK.
  ASSERT_EQ(outcome.lines.size(), 6u);
  EXPECT_EQ(outcome.lines[0]["request_id"], 2);
  // The list may hold other windows too, so the box is looked up by title, and its OK button
  // counts only when it is both enabled and visible.
  bool listed = false;
  for (const json& window : outcome.lines[0]["data"]) {
    if (window["title"] != hosttest::kAboutTitle) continue;
    for (const json& control : window["controls"])
      if (control["text"] == "OK" && control["enabled"] == true && control["visible"] == true) listed = true;
  }
  EXPECT_TRUE(listed) << outcome.lines[0].dump();
  EXPECT_EQ(outcome.lines[1], Reply(3, true));
  EXPECT_EQ(outcome.lines[2], Reply(1, nullptr)) << "the box's request is answered once its loop has ended";
  EXPECT_EQ(outcome.lines[3], Event("Opening", {"after.mp4"}));
  EXPECT_EQ(outcome.lines[5], Reply(4, 1));
}

// Nothing presses OK here. The box must be ended by the end of the input, and its pending request
// still gets its one reply before the run finishes.
TEST_F(ProtocolTest, TheEndOfInputEndsAnOpenModalLoopAndQuitsWithZero) {
  const Outcome outcome = Run({Request(1, {"AboutBox"})});
  EXPECT_EQ(outcome.status, 0);
  ASSERT_EQ(outcome.lines.size(), 1u);
  EXPECT_EQ(outcome.lines[0]["request_id"], 1);
}

// The container's shown window, once it is there (null when it never comes).
HWND ContainerWindowShown() {
  // Up to 2000 tries with 10 ms between them give the container about 20 seconds to show its
  // window; the top-level windows are walked afresh on each try.
  for (int attempt = 0; attempt < 2000; ++attempt) {
    for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top; top = GetWindow(top, GW_HWNDNEXT)) {
      char title[32] = {};
      GetWindowTextA(top, title, sizeof title);
      // Visibility is checked as well as the title, since a window can exist before it is shown. A
      // longer title is cut to fit the buffer and still cannot equal the name.
      if (IsWindowVisible(top) && std::string(title) == "jovplayer") return top;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return nullptr;
}

TEST_F(ProtocolTest, ClosingTheWindowEndsTheRunAsQuitDoes) {
  const Outcome quit = Run({Request(1, {"host", "quit"})});
  ASSERT_EQ(quit.status, 0);
  // The quit run yields just its own reply, so the comparison below, which drops that last line,
  // expects a closed window to write no lines at all.
  ASSERT_EQ(quit.lines.size(), 1u);
  struct Case {
    const char* what;
    std::function<void(HWND)> close;
  };
  const Case cases[] = {
      {"the desktop asks", [](HWND window) { EXPECT_TRUE(plat::CurrentHeadlessPresenter()->DesktopClose(window)); }},
      {"a click on the close box",
       [](HWND window) {
         // GetWindowRect gives screen coordinates, and the click is measured from the top right
         // corner: a window with right 300 and top 50 is clicked at (286, 63).
         RECT rect{};
         GetWindowRect(window, &rect);
         // The box's middle: 8 pixels in from the sizing frame and the margin, 9 down.
         plat::CurrentHeadlessPresenter()->Click(CPoint(rect.right - 4 - 2 - 8, rect.top + 4 + 2 + 7),
                                                 plat::MouseButton::Left);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No requests are sent and the input stays open, so only the user's closing of the window can
    // end this run. The lambda runs on the acting thread, which Run joins before it returns, so
    // capturing by reference holds.
    const Outcome closed = Run({}, {}, [&] {
      HWND window = ContainerWindowShown();
      ASSERT_TRUE(window) << "the container's window never showed";
      c.close(window);
    });
    EXPECT_EQ(closed.status, 0);
    // The same lines as the quit's, but for the quit request's own reply.
    EXPECT_EQ(closed.lines, std::vector<json>(quit.lines.begin(), quit.lines.end() - 1));
  }
}

TEST_F(ProtocolTest, HostInputReachesTheControlBeforeTheReply) {
  const Outcome outcome = Run({Request(1, {"host", "click", 10, 20}), Request(2, {"host", "key", 32}),
                               Request(3, {"host", "mouse", "ldown", 5, 6}), Request(4, {"host", "mouse", "lup", 5, 6}),
                               Request(5, {"host", "quit"}), Request(6, {"Open", "never.mp4"})});
  EXPECT_EQ(outcome.status, 0);
  // The control fires Click when the button goes down: "ldown" brings the event, while "lup" gets
  // a bare reply. A whole "click" therefore fires one event, not two.
  const std::vector<json> expected = {Event("Click", {10, 20}), Reply(1, true), Event("Key", {32}), Reply(2, true),
                                      Event("Click", {5, 6}),   Reply(3, true), Reply(4, true),     Reply(5, true)};
  EXPECT_EQ(outcome.lines, expected) << "nothing is served after quit";
}

TEST_F(ProtocolTest, TheContextMenuIsListedAndItsItemsChosenAsAUserWould) {
  const Outcome outcome = Run({Request(1, {"host", "menu"}), Request(2, {"host", "menu", hosttest::kCommandLoop}),
                               Request(3, {"host", "menu", hosttest::kCommandGrey}),
                               Request(4, {"host", "menu", hosttest::kCommandDeep}), Request(5, {"host", "menu", 999}),
                               Request(6, {"host", "menu"})});
  EXPECT_EQ(outcome.status, 0);
  // A separator has only its own key, and a submenu has "items" in place of an id and a check
  // mark. The extra braces around the Deep entry make "items" an array holding one object.
  const json listing = {
      {{"id", hosttest::kCommandLoop}, {"text", "&Loop"}, {"enabled", true}, {"checked", false}},
      {{"separator", true}},
      {{"id", hosttest::kCommandGrey}, {"text", "&Grey"}, {"enabled", false}, {"checked", false}},
      {{"text", "&More"},
       {"enabled", true},
       {"items", {{{"id", hosttest::kCommandDeep}, {"text", "&Deep\tD"}, {"enabled", true}, {"checked", false}}}}},
  };
  json checked = listing;
  checked[0]["checked"] = true;
  // With no menu open beforehand, a chosen item's Command event comes before the reply. The
  // event's second value follows the check mark of Loop: Deep reports true here because Loop was
  // chosen first. A grey or unknown item answers false and fires nothing.
  const std::vector<json> expected = {
      Reply(1, listing),
      Event("Command", {hosttest::kCommandLoop, true}),
      Reply(2, true),
      Reply(3, false),
      Event("Command", {hosttest::kCommandDeep, true}),
      Reply(4, true),
      Reply(5, false),
      Reply(6, checked),
  };
  EXPECT_EQ(outcome.lines, expected);
}

// A menu a right click opened is a modal loop: its request is answered when the menu ends, and
// the requests that come meanwhile act on that menu (listing it, choosing in it, giving it keys)
// or end it with everything outside it (quit, the end of the input). Each row's input ends after
// its requests; the run must end with 0 by itself.
TEST_F(ProtocolTest, RequestsWhileAMenuOrABoxIsUpActOnItAndNeverHang) {
  using hosttest::kCommandDeep;
  using hosttest::kCommandGrey;
  using hosttest::kCommandLoop;
  const json listing = {
      {{"id", kCommandLoop}, {"text", "&Loop"}, {"enabled", true}, {"checked", false}},
      {{"separator", true}},
      {{"id", kCommandGrey}, {"text", "&Grey"}, {"enabled", false}, {"checked", false}},
      {{"text", "&More"},
       {"enabled", true},
       {"items", {{{"id", kCommandDeep}, {"text", "&Deep\tD"}, {"enabled", true}, {"checked", false}}}}},
  };
  // Choosing Loop ticks it, so a listing taken later in the same run differs from the first one in
  // this field alone.
  json looped = listing;
  looped[0]["checked"] = true;
  const json rclick = {"host", "rclick", 20, 20};
  const json quit = {"host", "quit"};
  // The reply ids are the positions in the commands, counted from 1. In the grey item's row the
  // click is 1 and quit is 5, and reply 1 comes last because the click waits for its menu to end.
  // While a menu is open, choosing an item is answered first and its Command event follows, the
  // reverse of a choice made with no menu open. Nested loops end from the inside out: with a box
  // inside the menu, reply 2 comes before reply 1.
  const struct {
    const char* name;
    std::vector<json> commands;
    std::vector<json> expected;
  } cases[] = {
      {"the open menu is listed as shown, and no other opens",
       {rclick, {"host", "menu"}},
       {Reply(2, listing), Reply(1, true)}},
      {"an item of the open menu is chosen; its command runs before the click's answer",
       {rclick, {"host", "menu", kCommandLoop}, {"host", "menu"}},
       {Reply(2, true), Event("Command", {kCommandLoop, true}), Reply(1, true), Reply(3, looped)}},
      {"a submenu's item of the open menu is chosen",
       {rclick, {"host", "menu", kCommandDeep}},
       {Reply(2, true), Event("Command", {kCommandDeep, false}), Reply(1, true)}},
      {"a grey or missing item leaves the open menu up",
       {rclick, {"host", "menu", kCommandGrey}, {"host", "menu", 999}, {"host", "menu"}, quit},
       {Reply(2, false), Reply(3, false), Reply(4, listing), Reply(5, true), Reply(1, true)}},
      {"keys reach the open menu, not the window under it",
       {rclick, {"host", "key", 40}, {"host", "key", 13}},
       {Reply(2, true), Reply(3, true), Event("Command", {kCommandLoop, true}), Reply(1, true)}},
      {"Escape ends the open menu; the next probe opens a fresh one",
       {rclick, {"host", "key", 27}, {"host", "menu"}},
       {Reply(2, true), Reply(1, true), Reply(3, listing)}},
      {"quit ends the open menu and nothing is served after it",
       {rclick, quit, {"Open", "never.mp4"}},
       {Reply(2, true), Reply(1, true)}},
      {"the end of the input ends the open menu", {rclick}, {Reply(1, true)}},
      {"a probe while a box is up answers at once; quit ends the box",
       {{"AboutBox"}, {"host", "menu"}, {"host", "menu", kCommandLoop}, quit},
       {Reply(2, nullptr), Reply(3, false), Reply(4, true), Reply(1, nullptr)}},
      {"a box inside the open menu, a probe inside the box, then quit ends them all",
       {rclick, {"AboutBox"}, {"host", "menu"}, quit},
       {Reply(3, listing), Reply(4, true), Reply(2, nullptr), Reply(1, true)}},
      {"the end of the input ends a box inside the open menu",
       {rclick, {"AboutBox"}},
       {Reply(2, nullptr), Reply(1, true)}},
  };
  // Each row is a run of its own with a new control, so a tick set on Loop in one row does not
  // show in the listings of the next.
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    std::vector<std::string> requests;
    for (size_t i = 0; i < entry.commands.size(); ++i) requests.push_back(Request(static_cast<int>(i + 1), entry.commands[i]));
    const Outcome outcome = Run(requests);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.lines, entry.expected);
  }
}

TEST_F(ProtocolTest, ScreenshotsAndResizeShowTheContainersWindow) {
  // The two pictures come by different routes: this one from a request while the container runs,
  // the other from the screenshot option, which is expected to leave its picture by the time the
  // run ends.
  const std::string during = jovtest::SandboxDir() + "/during.png";
  const std::string atQuit = jovtest::SandboxDir() + "/quit.png";
  jovplayer::PlayerOptions options;
  options.screenshot = atQuit;
  options.width = 160;
  options.height = 120;
  // Requests 4, 6 and 7 ask for sides that must be refused: 0, one above kMaxSide, and 2000000000
  // twice, where each side fits a 32-bit int but their product does not.
  const Outcome outcome = Run({Request(1, {"host", "screenshot", during}), Request(2, {"host", "resize", 200, 100}),
                               Request(3, {"host", "windows"}), Request(4, {"host", "resize", 0, 100}),
                               Request(5, {"host", "screenshot", "/no/such/dir/x.png"}),
                               Request(6, {"host", "resize", 100, jovplayer::kMaxSide + 1}),
                               Request(7, {"host", "resize", 2000000000, 2000000000})},
                              options);
  EXPECT_EQ(outcome.status, 0);
  for (const std::string& path : {during, atQuit}) {
    std::ifstream file(path, std::ios::binary);
    // The zero fill makes a missing or short file fail the comparison. A PNG begins with one byte
    // outside ASCII followed by the letters PNG, hence the offset of 1.
    char signature[8] = {};
    file.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << path;
  }
  ASSERT_EQ(outcome.lines.size(), 7u);
  EXPECT_EQ(outcome.lines[1], Reply(2, true));
  bool resized = false;
  for (const json& window : outcome.lines[2]["data"]) {
    if (window["title"] != "jovplayer") continue;
    const json& rect = window["rect"];
    // The rectangle is left, top, right, bottom of the whole window. It must be larger than the
    // 200 by 100 asked for, not equal to it, because the request sizes the inside and the frame
    // comes on top.
    resized = rect[2].get<int>() - rect[0].get<int>() > 200 && rect[3].get<int>() - rect[1].get<int>() > 100;
    ASSERT_EQ(window["controls"].size(), 1u);
    EXPECT_EQ(window["controls"][0]["visible"], true);
  }
  EXPECT_TRUE(resized) << outcome.lines[2].dump();
  EXPECT_NE(outcome.lines[4]["error"], "success");
  // A side too large for a picture held in memory is refused like a side of 0.
  for (const int refused : {3, 5, 6})
    EXPECT_TRUE(outcome.lines[refused]["error"].get<std::string>().find("wrong arguments") == 0) << refused;
}

TEST_F(ProtocolTest, AScreenshotReplacesOnlyARegularFileAndSaysWhyItRefuses) {
  const auto& cases = jovtest::ReplacedPathCases();
  std::vector<std::string> requests, paths;
  std::vector<jovtest::PathBefore> before;
  // Every path gets a directory of its own, and its state is recorded before the container runs,
  // so the checks afterwards can tell a replaced file from an untouched one.
  for (size_t i = 0; i < cases.size(); ++i) {
    paths.push_back(jovtest::SandboxDir() + "/shot" + std::to_string(i) + "/x.png");
    before.push_back(jovtest::MakePath(paths.back(), cases[i].kind));
    requests.push_back(Request(static_cast<int>(i + 1), {"host", "screenshot", paths.back()}));
  }
  const Outcome outcome = Run(requests);
  EXPECT_EQ(outcome.status, 0);
  ASSERT_EQ(outcome.lines.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    // A kind of path that could not be set up is skipped only here. Its request was sent all the
    // same, so the index still pairs each reply with its case.
    if (!before[i].made) continue;
    const std::string error = outcome.lines[i]["error"].get<std::string>();
    if (cases[i].replaced) {
      EXPECT_EQ(error, "success");
      jovtest::ExpectReplaced(paths[i], before[i], "\x89PNG");
    } else {
      // A find result of 0 means the error starts with this text and names the path; the reason
      // after "it is" differs by case and is left open.
      EXPECT_EQ(error.find("cannot write " + paths[i] + ": it is "), 0u) << error;
      jovtest::ExpectUntouched(paths[i], before[i]);
    }
    // This holds for both outcomes: neither a finished nor a refused screenshot may leave a
    // partial file behind.
    jovtest::ExpectNoPartialFiles(paths[i]);
  }
}

}  // namespace
