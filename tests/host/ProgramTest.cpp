// The jovplayer program itself, started as a child process in the test's sandbox (its own
// registry): exit statuses, self-registration of the control library, a page file, and a clip
// played to the end.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <cairo/cairo.h>
#include <nlohmann/json.hpp>

#include "core/CoreTestSupport.h"
#include "host/ContainerChild.h"
#include "media/TestHttpServer.h"
#include "host/ProgramRun.h"
#include "host/jovplayer/CommandLine.h"
#include "media/TestMedia.h"
#include "support/TestSandbox.h"

namespace {

using jovtest::Request;
using nlohmann::json;

using hosttest::Quoted;
using hosttest::ReadFile;
using hosttest::Result;
using hosttest::Start;

// The pointer leads into the result's own lines, so the result must outlive it. It is null when no
// line carries the id, which callers check before they follow it.
const json* ReplyTo(const Result& result, int id) {
  for (const json& line : result.lines)
    if (line.contains("request_id") && line["request_id"] == id) return &line;
  return nullptr;
}

using Child = jovtest::ContainerChild;

class ProgramTest : public coretest::WatchedTest {};

TEST_F(ProgramTest, ExitStatusesFollowTheCommandLineAndTheEnvironment) {
  const struct {
    std::vector<std::string> args;
    const char* environment;
    int status;
    const char* says;  // in standard output, or in standard error for failures
  } cases[] = {
      {{"--help"}, "", 0, "usage: jovplayer"},
      {{"--version"}, "", 0, "version"},
      {{"--bogus"}, "", 1, "unknown option --bogus"},
      {{"--size", "10"}, "", 1, "--size"},
      {{"a.mp4", "b.mp4"}, "", 1, "only one"},
      {{"--quit-after", "0"}, "JOV_DISPLAY=bogus", 1, "JOV_DISPLAY"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.args.front());
    const Result result = Start(entry.args, "", entry.environment);
    EXPECT_EQ(result.status, entry.status);
    // Usage and version text belong on standard output, while complaints belong on standard error,
    // so the expected status decides which one is searched.
    const std::string& text = entry.status == 0 ? result.out : result.err;
    EXPECT_NE(text.find(entry.says), std::string::npos) << text;
  }
}

TEST_F(ProgramTest, AFreshRegistryGetsTheLibraryRegisteredOnceAndSaysSo) {
  const std::string input = Request(1, {"get_property", "ShowControlBar"});
  // No time limit is given: the run ends because its input ends, and that has to count as success.
  const Result first = Start({"--ipc", "--headless"}, input);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find("is not registered"), std::string::npos) << first.err;
  ASSERT_TRUE(ReplyTo(first, 1));
  EXPECT_EQ(*ReplyTo(first, 1), (json{{"request_id", 1}, {"error", "success"}, {"data", true}}));
  // Both runs share the sandbox's registry. The second finds what the first one wrote, so the
  // message must not appear again.
  const Result second = Start({"--ipc", "--headless"}, input);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.err.find("is not registered"), std::string::npos) << second.err;
}

TEST_F(ProgramTest, APageGivesTheControlItsSizeAndParameters) {
  const std::string page = jovtest::SandboxDir() + "/page.html";
  std::ofstream(page) << "<object classid=\"JOVPlayer1.JOVPlayer1Ctrl.1\" width=\"300\" height=\"200\">"
                         "<param name=\"CompanyName\" value=\"A &amp; B &lt;C&gt;\">"
                         "<param name=\"Repeat\" value=\"1\"></object>";
  const std::string input = Request(1, {"get_property", "CompanyName"}) + Request(2, {"get_property", "Repeat"}) +
                            Request(3, {"host", "windows"});
  const Result paged = Start({"--ipc", "--headless", page, "--param", "Repeat=0"}, input);
  ASSERT_EQ(paged.status, 0) << paged.err;
  ASSERT_TRUE(ReplyTo(paged, 3)) << paged.out;
  EXPECT_EQ((*ReplyTo(paged, 1))["data"], "A & B <C>");
  EXPECT_EQ((*ReplyTo(paged, 2))["data"], false) << "--param comes after the page's parameters";
  const Result plain = Start({"--ipc", "--headless", "--size", "480x360"}, Request(3, {"host", "windows"}));
  ASSERT_TRUE(ReplyTo(plain, 3)) << plain.out;
  // Gives the outer width, right edge minus left edge, of the container's own window, or -1 if it
  // is not listed.
  auto width = [](const json& reply) {
    for (const json& window : reply["data"])
      if (window["title"] == "jovplayer") return window["rect"][2].get<int>() - window["rect"][0].get<int>();
    return -1;
  };
  // The frame adds the same width to both windows, so it cancels out: the difference has to be
  // 180, whatever the frame measures.
  EXPECT_EQ(width(*ReplyTo(plain, 3)) - width(*ReplyTo(paged, 3)), 480 - 300);
}

TEST_F(ProgramTest, TheErrorDialogIsListedAndClosedByItsButton) {
  Child child({"--ipc", "--headless"});
  child.Send(1, {"Open", "missing.mp4"});
  EXPECT_EQ(child.Reply(1)["data"], 1);
  // This event is expected after the reply; if it came earlier, the wait for the reply would
  // already have dropped it.
  const json error = child.WaitFor([](const json& line) { return line.contains("event") && line["event"] == "Errors"; });
  ASSERT_FALSE(error.is_null());
  // The dialog's text is the error's; the window that holds it is the dialog.
  auto findDialog = [&](const json& windows) -> json {
    for (const json& window : windows)
      for (const json& control : window["controls"])
        if (control["text"] == error["args"][1]) return window;
    return nullptr;
  };
  child.Send(2, {"host", "windows"});
  const json dialog = findDialog(child.Reply(2)["data"]);
  ASSERT_FALSE(dialog.is_null()) << "the error dialog is listed";
  std::string close;
  // Looks for the enabled button with id 1, the standard OK id, and takes its caption, because the
  // press request names buttons by their text.
  for (const json& control : dialog["controls"])
    if (control["class"] == "Button" && control["enabled"] == true && control["id"] == 1) close = control["text"];
  ASSERT_FALSE(close.empty()) << dialog.dump();
  child.Send(3, {"host", "press", dialog["title"], close});
  EXPECT_EQ(child.Reply(3)["data"], true);
  // The windows are listed afresh, because the earlier listing only shows how things were before
  // the press.
  child.Send(4, {"host", "windows"});
  EXPECT_TRUE(findDialog(child.Reply(4)["data"]).is_null()) << "the button closed the dialog";
  EXPECT_EQ(child.Finish(), 0);
}

// The rows of two PNG files of one size that differ; empty when either does not load.
std::vector<int> DifferingRows(const std::string& a, const std::string& b, int& height) {
  // On failure cairo returns a surface in an error state and not null, so asking its size and
  // destroying it still work; the height is then 0.
  cairo_surface_t* first = cairo_image_surface_create_from_png(a.c_str());
  cairo_surface_t* second = cairo_image_surface_create_from_png(b.c_str());
  std::vector<int> rows;
  height = cairo_image_surface_get_height(first);
  const int width = cairo_image_surface_get_width(first);
  if (cairo_surface_status(first) == CAIRO_STATUS_SUCCESS && cairo_surface_status(second) == CAIRO_STATUS_SUCCESS &&
      width == cairo_image_surface_get_width(second) && height == cairo_image_surface_get_height(second)) {
    // Rows start a stride apart, which may be more than the visible width, so only width * 4 bytes
    // of each are compared; images loaded from PNG use four bytes per pixel.
    const int stride = cairo_image_surface_get_stride(first);
    const unsigned char* p = cairo_image_surface_get_data(first);
    const unsigned char* q = cairo_image_surface_get_data(second);
    for (int y = 0; y < height; ++y)
      if (!std::equal(p + y * stride, p + y * stride + width * 4, q + y * stride)) rows.push_back(y);
  }
  cairo_surface_destroy(first);
  cairo_surface_destroy(second);
  return rows;
}

TEST_F(ProgramTest, TheScreenshotShowsTheControlBarAlongTheBottom) {
  // The two runs differ only in the ShowControlBar parameter, so every row that differs is put
  // down to the bar.
  const Result with = Start({"--headless", "--quit-after", "0.5", "--screenshot", "bar.png"});
  const Result without =
      Start({"--headless", "--quit-after", "0.5", "--screenshot", "nobar.png", "--param", "ShowControlBar=0"});
  ASSERT_EQ(with.status, 0) << with.err;
  ASSERT_EQ(without.status, 0) << without.err;
  int height = 0;
  const std::vector<int> rows =
      DifferingRows(jovtest::SandboxDir() + "/bar.png", jovtest::SandboxDir() + "/nobar.png", height);
  ASSERT_FALSE(rows.empty()) << "the bar shows in one picture only";
  // The bar is the control's bottom 16 pixels; the window's frame lies below it.
  EXPECT_GE(rows.front(), height - 16 - 8);
  // Rows that look the same in both pictures are not counted, so ten of the bar's 16 are enough.
  EXPECT_GE(rows.size(), 10u);
}

TEST_F(ProgramTest, TheSdlPresenterShowsTheContainerOnAnXServer) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no X server to test on";
  // The environment text ends with the xvfb-run command, so the player that follows becomes the
  // program it starts. This run passes no --headless, since a real window is wanted.
  const Result result = Start({"--quit-after", "1", "--screenshot", "sdl.png"}, "",
                              "JOV_DISPLAY=sdl xvfb-run -a -s '-screen 0 1024x768x24'");
  EXPECT_EQ(result.status, 0) << result.err;
  // A status of 0 alone would not prove a window was opened, so the message about being shown
  // headless must be absent too.
  EXPECT_EQ(result.err.find("shown headless"), std::string::npos) << "the SDL presenter opened: " << result.err;
  // A PNG file has the letters PNG in its second to fourth bytes.
  EXPECT_EQ(ReadFile(jovtest::SandboxDir() + "/sdl.png").substr(1, 3), "PNG");
}

// The test clips, made by the project's tool into the sandbox once per test program; empty when
// the tool fails.
const std::string& MediaDir() {
  static const std::string made = [] {
    const std::filesystem::path tool = jovtest::SourcePath("tools/make-test-media.sh");
    const std::string media = jovtest::SandboxDir() + "/media";
    return std::system((Quoted(tool.string()) + " " + Quoted(media) + " > /dev/null 2>&1").c_str()) == 0
               ? media
               : std::string();
  }();
  return made;
}

bool IsEvent(const json& line, const char* name) { return line.contains("event") && line["event"] == name; }

TEST_F(ProgramTest, AClipPlaysToTheEndWithItsEventsAndASnapshot) {
  const std::string& media = MediaDir();
  ASSERT_FALSE(media.empty());
  // The run should end by itself when the clip finishes; the 60 seconds only limit a clip that
  // does not.
  const Result result = Start({"--headless", "--events", "--exit-on-finished", "--screenshot", "shot.png",
                               "--quit-after", "60", media + "/colours.ogv"},
                              "", "JOV_AUDIO_SINK=fakesink");
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> names;
  for (const json& line : result.lines)
    if (line["event"] != "StatusChange") names.push_back(line["event"]);
  const std::vector<std::string> expected = {"Opening", "Open", "Play", "Stop", "Finished"};
  EXPECT_EQ(names, expected) << result.out;
  EXPECT_EQ(ReadFile(jovtest::SandboxDir() + "/shot.png").substr(1, 3), "PNG");
}

// What a user pastes from a file manager plays as the file it names; a file of another machine,
// or a medium whose decoder is not installed, is refused with an error the host hears.
TEST_F(ProgramTest, PastedFileLocatorsPlayAndRefusalsAreHeard) {
  const std::string& media = MediaDir();
  ASSERT_FALSE(media.empty());
  const std::string spaced = jovtest::SandboxDir() + "/a b.ogv";
  std::filesystem::copy_file(media + "/colours.ogv", spaced, std::filesystem::copy_options::overwrite_existing);
  struct Row {
    std::string locator;
    std::string environment;
    const char* detail;  // in the Errors event's details; null: the clip opens and plays
  };
  const Row rows[] = {
      {"file://" + jovtest::SandboxDir() + "/a%20b.ogv", "", nullptr},
      {"FILE://localhost" + jovtest::SandboxDir() + "/A%20B.OGV", "", nullptr},
      {"file://elsewhere/share/a.ogv", "", ""},
      // The registry of that run has no Theora decoder, as a machine without its package.
      {media + "/colours.ogv", "GST_PLUGIN_FEATURE_RANK=theoradec:NONE,avdec_theora:NONE", "Theora"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.locator);
    const Result result = Start({"--headless", "--events", "--quit-after", "2", "--param", "ShowErrorPopup=0",
                                 row.locator},
                                "", "JOV_AUDIO_SINK=fakesink " + row.environment);
    // A run without requests says a failed medium in its exit status.
    ASSERT_EQ(result.status, row.detail ? jovplayer::kExitMediumFailed : jovplayer::kExitOk) << result.err;
    const json* errors = nullptr;
    bool playing = false;
    for (const json& line : result.lines) {
      if (IsEvent(line, "Errors") && !errors) errors = &line;
      playing = playing || IsEvent(line, "Play");
    }
    if (!row.detail) {
      EXPECT_TRUE(playing) << result.out;
      EXPECT_FALSE(errors) << result.out;
      continue;
    }
    ASSERT_TRUE(errors) << result.out;
    EXPECT_NE((*errors)["args"][2].get<std::string>().find(row.detail), std::string::npos) << result.out;
    EXPECT_FALSE(playing);
  }
}

TEST_F(ProgramTest, AnHttpStreamingFileIsStoredWithItsSchemeReplaced) {
  // Nothing listens on the port: the open fails, but the locator is stored as the control made it.
  Child child({"--ipc", "--headless", "--param", "ShowErrorPopup=0"});
  child.Send(1, {"Open", "http://127.0.0.1:9/media/clip.asf"});
  EXPECT_EQ(child.Reply(1)["data"], 1);
  child.Send(2, {"get_property", "MediaURL"});
  // The exact comparison shows that the path comes back in capitals too, not only the new scheme.
  EXPECT_EQ(child.Reply(2)["data"], "MMS://127.0.0.1:9/MEDIA/CLIP.ASF");
  EXPECT_EQ(child.Finish(), 0);
}

TEST_F(ProgramTest, DraggingTheBarsThumbWithTheMouseSeeks) {
  const std::string& media = MediaDir();
  ASSERT_FALSE(media.empty());
  // Set before the child is started, because the child inherits the environment at that moment. It
  // stays set for later tests in this process.
  setenv("JOV_AUDIO_SINK", "fakesink", 1);
  Child child({"--ipc", "--headless", "--events", "--size", "480x360"});
  child.Send(1, {"Open", media + "/colours.ogv"});
  ASSERT_FALSE(child.WaitFor([](const json& line) { return IsEvent(line, "Play"); }).is_null());
  // Pausing keeps the clip from playing on, so the position read at the end comes from the drag
  // alone.
  child.Send(2, {"Pause"});
  ASSERT_FALSE(child.WaitFor([](const json& line) { return IsEvent(line, "Pause"); }).is_null());
  // The bar is the bottom 16 rows; its seek area runs from x 48 to 480 - 76 = 404, so the middle
  // of it is half of the 4-second clip.
  const int y = 360 - 8;
  // The press lands near the left end, where the thumb is just after the start. The release at 48
  // + 356 / 2 = 226 is the middle of the seek area, so 2.0 of 4 seconds is expected. Row 352 is
  // halfway down the bar.
  child.Send(3, {"host", "mouse", "ldown", 50, y});
  child.Send(4, {"host", "mouse", "move", 140, y});
  child.Send(5, {"host", "mouse", "move", 48 + (404 - 48) / 2, y});
  child.Send(6, {"host", "mouse", "lup", 48 + (404 - 48) / 2, y});
  EXPECT_EQ(child.Reply(6)["error"], "success");
  child.Send(7, {"GetPos"});
  EXPECT_NEAR(child.Reply(7)["data"].get<double>(), 2.0, 0.3);
  EXPECT_EQ(child.Finish(), 0);
}

// Standard input that ends right after an Open: the run lets the open's outcome through first,
// whether the open works or fails.
TEST_F(ProgramTest, TheEndOfInputLetsAnAcceptedOpenReportBeforeTheRunEnds) {
  const std::string& media = MediaDir();
  ASSERT_FALSE(media.empty());
  const struct {
    std::string locator;
    const char* outcome;
  } cases[] = {{media + "/colours.ogv", "Open"}, {"missing.ogv", "Errors"}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.locator);
    const Result result = Start({"--ipc", "--headless", "--param", "ShowErrorPopup=0"},
                                Request(1, {"Open", entry.locator}), "JOV_AUDIO_SINK=fakesink");
    EXPECT_EQ(result.status, 0) << result.err;
    const auto reply = std::find_if(result.lines.begin(), result.lines.end(),
                                    [](const json& line) { return line.contains("request_id"); });
    ASSERT_NE(reply, result.lines.end()) << result.out;
    EXPECT_EQ((*reply)["data"], 1);
    EXPECT_TRUE(std::any_of(reply, result.lines.end(), [&](const json& line) { return IsEvent(line, entry.outcome); }))
        << result.out;
  }
}

// The property pages are a modal loop whose request is answered as they come up, so the replies
// keep the order of the requests, also of those served inside the pages.
TEST_F(ProgramTest, ThePropertyPagesAreAnsweredInTheirPlace) {
  const Result result = Start({"--ipc", "--headless"}, Request(1, {"host", "properties"}) +
                                                           Request(2, {"host", "windows"}) +
                                                           Request(3, {"host", "quit"}));
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<int> order;
  bool pagesListed = false;
  for (const json& line : result.lines) {
    if (!line.contains("request_id")) continue;
    order.push_back(line["request_id"].get<int>());
    if (line["request_id"] == 2)
      for (const json& window : line["data"])
        if (window.value("title", "") != "jovplayer") pagesListed = true;
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3})) << result.out;
  EXPECT_TRUE(pagesListed) << "the windows were listed inside the pages' loop: " << result.out;
}

// Every command item of a menu listing, submenus flattened, as "text: E x" ("E" enabled or "-",
// "x" checked or "o").
std::vector<std::string> MenuItems(const json& items) {
  // Submenus are entered by recursion, and their items take the submenu's place in the order. An
  // entry with neither items nor an id, such as a separator, is left out.
  std::vector<std::string> flat;
  for (const json& item : items) {
    if (item.contains("items")) {
      for (const std::string& inner : MenuItems(item["items"])) flat.push_back(inner);
    } else if (item.contains("id")) {
      flat.push_back(item["text"].get<std::string>() + ": " + (item["enabled"] == true ? "E" : "-") + " " +
                     (item["checked"] == true ? "x" : "o"));
    }
  }
  return flat;
}

// The context menu of a live stream against the same recording played as a file, both while
// playing: Stop and Repeat go grey, everything else stays as it is.
TEST_F(ProgramTest, TheContextMenuOfALiveStreamGreysStopAndRepeat) {
  const std::string& media = mediatest::TestMediaDir();
  ASSERT_FALSE(media.empty());
  mediatest::TestHttpServer server;
  ASSERT_TRUE(server.Running());
  setenv("JOV_AUDIO_SINK", "fakesink", 1);
  // Each locator gets a container of its own, so nothing carries over from the first menu to the
  // second.
  auto menuWhilePlaying = [](const std::string& locator) {
    Child child({"--ipc", "--headless", "--events", "--param", "ShowErrorPopup=0"});
    child.Send(1, {"Open", locator});
    // The checks here are non-fatal because a fatal one would return without a value, which this
    // lambda cannot do.
    EXPECT_FALSE(child.WaitFor([](const json& line) { return IsEvent(line, "Play"); }).is_null()) << locator;
    child.Send(2, {"host", "menu"});
    const json reply = child.Reply(2);
    EXPECT_EQ(reply["error"], "success") << locator;
    EXPECT_TRUE(reply["data"].is_array()) << reply.dump();
    EXPECT_EQ(child.Finish(), 0);
    // A reply that is not a list gives an empty result, which the caller's check on the file's
    // menu then catches.
    return reply["data"].is_array() ? MenuItems(reply["data"]) : std::vector<std::string>();
  };
  const std::vector<std::string> file = menuWhilePlaying(media + "/live.ogg");
  const std::vector<std::string> live = menuWhilePlaying(server.Url("/live/live.ogg", "IJL"));
  ASSERT_FALSE(file.empty());
  // On a live stream there is no end to stop at or repeat from; the rest is the same.
  std::vector<std::string> expected;
  for (std::string item : file) {
    // Only the start of the text is compared, so whatever follows the name does not matter.
    if (item.rfind("&Stop", 0) == 0 || item.rfind("&Repeat", 0) == 0) {
      // Finds the state mark from the right and changes just its letter: "&Stop: E o" becomes
      // "&Stop: - o", and the check mark is kept.
      const size_t state = item.rfind(": E ");
      // The item has to be enabled for the file; otherwise the live menu could match without
      // anything having gone grey.
      EXPECT_NE(state, std::string::npos) << item << " is enabled for the file";
      if (state != std::string::npos) item[state + 2] = '-';
    }
    expected.push_back(item);
  }
  EXPECT_EQ(live, expected);
}

}  // namespace

