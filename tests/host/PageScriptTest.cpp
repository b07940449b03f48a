// Pages that script the control, run through the container in this process with a test
// control: each row is a small page whose script reports what it sees with alert (a line on
// standard error when headless) and ends the run with window.close(); the row checks those
// lines, the error lines of the page host (page, line, message) and the events the container
// printed, in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CoreTestSupport.h"
#include "host/HostTestControl.h"
#include "host/jovplayer/Player.h"
#include "platform/reg/ProductSettings.h"
#include "platform/reg/WinReg.h"
#include "support/TestSandbox.h"

namespace {

using nlohmann::json;

// This is the key handed to SetProductKey in SetUp with \Settings added. Change both together, or
// the bound written here is not the one the page host reads.
constexpr const char* kSettings = "Software\\JOV\\JOVPlayer1\\Settings";
// Short, so the endless loops of the rows end soon.
constexpr DWORD kBoundMs = 200;

// What one run left behind, in the form the rows compare: status stays -1 until RunPlayer has
// returned, and both lists keep the order in which the lines were written.
struct Outcome {
  int status = -1;
  std::vector<std::string> lines;  // the page's alert and error lines, "{page}" for the page's path
  std::vector<json> events;
};

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: an empty text is found at every position and the loop would not
// end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// SetUp changes state that outlives a test in this process: the registered test control, the
// product key and the script bound in the registry. TearDown takes each of them back, so tests
// that run later in the same program do not inherit them.
class PageScriptTest : public coretest::WatchedTest {
 protected:
  void SetUp() override {
    hosttest::RegisterTestControl();
    // The test control, unlike the product's, names no settings key as it loads.
    m_savedKey = plat::ProductKey();
    // The old key is saved first, because TearDown has to put back whatever an earlier test had
    // set.
    plat::SetProductKey("Software\\JOV\\JOVPlayer1");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettings, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The expected error lines quote this bound as "200 ms", so a new value of kBoundMs needs new
    // texts in the rows as well.
    RegSetValueExA(key, "ScriptTimeoutMs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kBoundMs), sizeof kBoundMs);
    RegCloseKey(key);
  }
  void TearDown() override {
    HKEY key = nullptr;
    // Opened, not created: when SetUp failed before the key was there, nothing needs deleting, and
    // the rest of the cleanup still runs.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettings, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
      RegDeleteValueA(key, "ScriptTimeoutMs");
      RegCloseKey(key);
    }
    plat::SetProductKey(m_savedKey);
    hosttest::RevokeTestControl();
  }

  // Writes the page (the control's <object> on line 1, `body` from line 2 on) and `files` beside
  // it, runs it headless with the events printed, and reads back what it said.
  static Outcome Run(const std::string& body, const std::vector<std::pair<std::string, std::string>>& files = {}) {
    const std::string folder = jovtest::SandboxDir() + "/pages";
    // The result is ignored because the folder is already there from the second row on.
    mkdir(folder.c_str(), 0755);
    const std::string page = folder + "/page.html";
    std::ofstream(page) << "<object id=\"player\" classid=\"HostTest.HostTestCtrl.1\"></object>\n" << body;
    for (const auto& [name, text] : files) std::ofstream(folder + "/" + name) << text;

    jovplayer::PlayerOptions options;
    options.headless = true;
    options.events = true;
    options.pagePath = page;
    options.quitAfterSeconds = 20;  // a page that never closes ends here, and its row fails
    std::FILE* output = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    // Text still buffered from before the run has to go to the real standard error, not into the
    // capture.
    std::fflush(stderr);
    // The player runs in this process and writes its alerts to descriptor 2, so the descriptor
    // itself is pointed at the temporary file. The copy in `saved` is the way back; without it the
    // test program's own messages would be lost for the rest of the run.
    const int saved = dup(2);
    dup2(fileno(errors), 2);
    Outcome outcome;
    outcome.status = jovplayer::RunPlayer(options, hosttest::TestClass(), -1, output);
    // Flushed while descriptor 2 still leads to the temporary file; after the switch back the last
    // lines would miss the capture.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);

    char line[65536];
    // Writing left the position at the end of the file, so it has to go back to the start before
    // anything can be read. The same holds for `errors`, whose position is shared with the
    // duplicated descriptor.
    std::rewind(output);
    while (std::fgets(line, sizeof line, output)) outcome.events.push_back(json::parse(line, nullptr, false));
    std::rewind(errors);
    while (std::fgets(line, sizeof line, errors)) {
      // The sandbox path differs from run to run, so it becomes {folder}, and the rows can hold
      // fixed texts.
      std::string text = Replaced(line, folder, "{folder}");
      if (!text.empty() && text.back() == '\n') text.pop_back();
      // Only alerts and errors that begin with a path in the page's folder are kept, so other
      // notices on standard error cannot fail a row. The program's prefix is cut off: "jovplayer:
      // alert: 50" becomes "alert: 50". The second line of an alert with a line break has no
      // prefix and would be dropped.
      if (text.rfind("jovplayer: alert: ", 0) == 0 || text.rfind("jovplayer: {folder}", 0) == 0)
        outcome.lines.push_back(text.substr(std::string("jovplayer: ").size()));
    }
    std::fclose(output);
    std::fclose(errors);
    return outcome;
  }

  // Arguments in braces become a JSON array, so Event("Open", {"/clips/b.mp4"}) equals the printed
  // line {"event":"Open","args":["/clips/b.mp4"]}.
  static json Event(const char* name, const json& args) { return json{{"event", name}, {"args", args}}; }

 private:
  std::string m_savedKey;
};

// Both lists are compared whole and in order, so an empty `events` states that the page must fire
// none, and an extra alert fails the row just as a missing one does.
struct Row {
  const char* name;
  const char* body;
  std::vector<std::string> lines;
  std::vector<json> events;
};

TEST_F(PageScriptTest, PagesSeeTheControlAndItsEvents) {
  // Some values need a second look. After Volume = "30", Volume + 1 shows 31 and not 301, because
  // the control hands back a number; after 200 it reads 50, neither the 200 nor the earlier 30. In
  // the timer row the clip of 30 ms comes before the first tick at 100 ms, and "scripts done"
  // precedes both, since timers wait until the scripts have run.
  const std::vector<Row> rows = {
      {"property reads and writes, by any case and through getElementById",
       R"page(<script>
alert(player.Volume);
player.volume = 70;
alert(document.getElementById("player").VOLUME);
player.Volume = "30";
alert(player.Volume + 1);
player.Volume = 200;
alert(player.Volume);
player.MediaURL = "/clips/a.mp4";
alert(player.mediaurl);
alert(typeof player.Volume);
alert("shown as " + player);
window.close();
</script>)page",
       {"alert: 50", "alert: 70", "alert: 31", "alert: 50", "alert: /clips/a.mp4", "alert: number",
        "alert: shown as [object Object]"},
       {}},
      {"method calls, right and wrong",
       R"page(<script>
function tryIt(f) { try { alert(f()); } catch (e) { alert(e.message); } }
tryIt(function () { return player.Add(2.5, 3); });
tryIt(function () { return player.add("1.5", "2"); });
tryIt(function () { return player.Add("abc", 1); });
tryIt(function () { return player.Add([1], 1); });
tryIt(function () { return player.Add(1); });
tryIt(function () { return player.Rewind(); });
tryIt(function () { player.Add = 1; });
tryIt(function () { player.Colour = 1; });
tryIt(function () { return "Add" in player && !("Rewind" in player); });
window.close();
</script>)page",
       {"alert: 5.5", "alert: 3.5",
        "alert: wrong arguments: argument 1 of Add does not convert to its type (0x80020005)",
        "alert: wrong arguments: argument 1 of Add is not a number, a string, a boolean or null",
        "alert: wrong arguments: Add does not take 1 argument(s)",
        "alert: the control has no property or method Rewind", "alert: Add is a method, not a property",
        "alert: the control has no property Colour", "alert: true"},
       {}},
      {"each event form, in firing order, with the event's arguments",
       R"page(<script for="player" event="Open(name)">
alert("for " + name);
</script>
<script>
function player_Opening(name) { alert("global Opening " + name); }
function player_Open(name) { alert("global " + name); }
function gone() { alert("detached, never called"); }
player.attachEvent("Open", function (name) { alert("attached " + name); });
player.attachEvent("open", gone);
player.detachEvent("Open", gone);
alert("Open gives " + player.Open("/clips/b.mp4"));
window.close();
</script>)page",
       {"alert: global Opening /clips/b.mp4", "alert: for /clips/b.mp4", "alert: global /clips/b.mp4",
        "alert: attached /clips/b.mp4", "alert: Open gives 1"},
       {Event("Opening", {"/clips/b.mp4"}), Event("Open", {"/clips/b.mp4"})}},
      {"a relative locator is taken from the page's folder",
       R"page(<script>
player.Open("media/c.mp4");
player.MediaURL = "d.mp4";
alert(player.MediaURL);
window.close();
</script>)page",
       {"alert: {folder}/d.mp4"},
       {Event("Opening", {"{folder}/media/c.mp4"}), Event("Open", {"{folder}/media/c.mp4"})}},
      {"timers: arguments, clearing, intervals, code as text",
       R"page(<script>
var never = setTimeout(function () { alert("cleared, never called"); }, 20);
clearTimeout(never);
clearTimeout(12345);
setTimeout(function (a, b) { alert("timeout " + a + b); }, 30, "x", 2);
var ticks = 0;
var interval = setInterval(function () {
  alert("tick " + (++ticks));
  if (ticks == 3) {
    clearInterval(interval);
    setTimeout("alert('from text'); window.close()", 60);
  }
}, 100);
alert("scripts done");
</script>)page",
       {"alert: scripts done", "alert: timeout x2", "alert: tick 1", "alert: tick 2", "alert: tick 3",
        "alert: from text"},
       {}},
      // Each loop stands on its tag's line: where in a loop the stop comes is the engine's choice.
      {"an endless loop is stopped by the bound, a catch cannot keep it, and the page goes on",
       R"page(<script>alert("before");</script>
<script>while (true) {}</script>
<script>try { for (;;) {} } catch (e) { alert("caught, never shown"); }</script>
<script>setTimeout(function () { for (;;) {} }, 10);</script>
<script>
setTimeout(function () { alert("the control still answers " + player.Add(1, 2)); window.close(); }, 50);
</script>)page",
       {"alert: before",
        "{folder}/page.html:3: RangeError: the script ran longer than 200 ms (Settings\\ScriptTimeoutMs) and was stopped",
        "{folder}/page.html:4: RangeError: the script ran longer than 200 ms (Settings\\ScriptTimeoutMs) and was stopped",
        "{folder}/page.html:5: RangeError: the script ran longer than 200 ms (Settings\\ScriptTimeoutMs) and was stopped",
        "alert: the control still answers 3"},
       {}},
      {"a handler stopped inside the control's call ends alone: the calling script goes on",
       R"page(<script for="player" event="Open(name)">for (;;) {}</script>
<script>
alert("Open gives " + player.Open("/clips/f.mp4"));
window.close();
</script>)page",
       {"{folder}/page.html:2: RangeError: the script ran longer than 200 ms (Settings\\ScriptTimeoutMs) and was stopped",
        "alert: Open gives 1"},
       {Event("Opening", {"/clips/f.mp4"}), Event("Open", {"/clips/f.mp4"})}},
      {"a runaway recursion or allocation, or a thrown value that fights being read, is an error, and the "
       "control goes on",
       R"page(<script>function f() { return f() + 1; } f();</script>
<script>var s = "x"; while (true) s = s + s;</script>
<script>throw {toString: function () { for (;;) {} }};</script>
<script>var e = new Error("x"); Object.defineProperty(e, "fileName", {get: function () { throw e; }}); throw e;</script>
<script>throw "plain text";</script>
<script>alert("still " + player.Volume); window.close();</script>)page",
       {"{folder}/page.html:2: RangeError: callstack limit", "{folder}/page.html:3: Error: alloc failed",
        "{folder}/page.html: an error that cannot be shown as text",
        "{folder}/page.html: an error that cannot be shown as text", "{folder}/page.html: plain text",
        "alert: still 50"},
       {}},
      {"errors name the page or file and the line, and the page goes on",
       R"page(<script>
var a = 1;
missingFunction();
</script>
<script>
var broken = ;
</script>
<script src="lib.js"></script>
<script>
document.write("x");
</script>
<script>
document.getElementById("other");
</script>
<script type="text/vbscript">
MsgBox "x"
</script>
<script for="nothing" event="Click()">alert("no");</script>
<script for="player" event="Open(name)">
throw new Error("handler fails for " + name);
</script>
<script>
alert("Open still gives " + player.Open("/clips/e.mp4"));
document.title = "title " + libValue;
alert(document.title);
window.close();
</script>)page",
       {"{folder}/page.html:4: ReferenceError: identifier 'missingFunction' undefined",
        "{folder}/page.html:7: SyntaxError: empty expression not allowed (line 7)",
        "{folder}/lib.js:2: ReferenceError: identifier 'libMissing' undefined",
        "{folder}/page.html:11: Error: document.write is not supported by this page host",
        "{folder}/page.html:14: Error: document.getElementById(\"other\"): only the control \"player\" is "
        "reachable from script here",
        "{folder}/page.html:16: VBScript is not supported; only JavaScript runs",
        "{folder}/page.html:19: <script for=\"nothing\" event=\"Click()\">: only the events of the control \"player\" "
        "reach script here",
        "{folder}/page.html:21: Error: handler fails for /clips/e.mp4", "alert: Open still gives 1",
        "alert: title from lib"},
       {Event("Opening", {"/clips/e.mp4"}), Event("Open", {"/clips/e.mp4"})}},
  };
  // Has to be the same path that Run builds, since the events are compared with it.
  const std::string folder = jovtest::SandboxDir() + "/pages";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets lib.js, though only the last one loads it. Its first line defines libValue and
    // its second fails, which shows that an error is reported under the file's own name and line,
    // and that what ran before it stays usable: the title becomes "title from lib".
    const Outcome outcome = Run(row.body, {{"lib.js", "var libValue = \"from lib\";\nlibMissing();\n"}});
    // Script errors, even a stopped endless loop, leave the exit status at 0.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.lines, row.lines);
    std::vector<json> events;
    // Here the placeholder is replaced the other way, in the expected events, by way of their JSON
    // text. This works as long as the folder's path holds no character that JSON escapes, such as
    // a quote or a backslash.
    for (const json& event : row.events) events.push_back(json::parse(Replaced(event.dump(), "{folder}", folder)));
    EXPECT_EQ(outcome.events, events);
  }
}

}  // namespace
