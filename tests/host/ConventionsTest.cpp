// The container as scripts and users of Linux media tools expect it: a run ends by itself when
// its medium fails (status 3), a signal quits it as the quit request does, every complaint is one
// plain line with what it is about, the sound libraries keep quiet, and the program uses the
// control library it was built with.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "host/ContainerChild.h"
#include "host/ProgramRun.h"
#include "media/TestMedia.h"
#include "support/TestSandbox.h"

namespace {

using hosttest::Result;

class ConventionsTest : public coretest::WatchedTest {};

// Counts matches that do not overlap, because the search resumes behind each one: "aa" occurs once
// in "aaa". The part must not be empty, or the position would never advance.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Several tests share this path, so they remove the file before a run; a picture left by an
// earlier one would pass for a new one.
std::string Shot() { return jovtest::SandboxDir() + "/shot.png"; }

TEST_F(ConventionsTest, StatusesAndLinesOfHeadlessRuns) {
  // An empty says matches any output, and an empty saysNot is skipped. The expected statuses are 3
  // for a failed medium, with or without --exit-on-finished, 1 for a window that cannot be used, 4
  // for an unwritten screenshot and 0 for parameters that are merely complained about. In the row
  // with Volume=abc and then volume=30, the names match whatever their case and the later value
  // wins, so the bad one is not reported.
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* says;     // on standard error
    const char* saysNot;  // nor this
    bool shot;            // the screenshot is written
  } cases[] = {
      {"a missing medium ends the run", {"--exit-on-finished", "missing.ogv", "--screenshot", Shot()}, 3,
       "jovplayer: the control reports an error 0x80040216: File or Object not found", "screenshot cannot", true},
      // The error dialog asked for comes up; the quit of the failure ends it.
      {"an error dialog asked for still ends the run",
       {"--exit-on-finished", "missing.ogv", "--param", "ShowErrorPopup=1"}, 3, "File or Object not found", "", false},
      {"a failure without --exit-on-finished waits for the quit", {"missing.ogv", "--quit-after", "0.5"}, 3,
       "File or Object not found", "", false},
      {"an unknown parameter", {"--quit-after", "0", "--param", "Foo=1"}, 0,
       "jovplayer: the control has no property Foo; the page parameter Foo=1 is ignored", "Foo=1 is not", false},
      {"a value that resets the page", {"--quit-after", "0", "--param", "Volume=abc"}, 0,
       "jovplayer: the page parameter Volume=abc is not a whole number; the control resets every page parameter",
       "no property", false},
      {"a later value replaces it", {"--quit-after", "0", "--param", "Volume=abc", "--param", "volume=30"}, 0, "",
       "Volume=abc", false},
      {"a true-or-false value", {"--quit-after", "0", "--param", "Repeat=maybe"}, 0,
       "Repeat=maybe is not true or false", "", false},
      {"--wid without a display", {"--wid", "0x400001", "--quit-after", "0"}, 1,
       "jovplayer: the control cannot be shown in window 0x400001: the headless presenter shows no windows of other "
       "programs",
       "", false},
      {"--wid with no window id", {"--wid", "0x", "--quit-after", "0"}, 1,
       "jovplayer: --wid wants an X window id, decimal or 0x hexadecimal, not \"0x\"", "", false},
      {"a screenshot that cannot be written", {"--quit-after", "0", "--screenshot", "no-such-folder/shot.png"}, 4,
       "jovplayer: cannot write the screenshot no-such-folder/shot.png (No such file or directory)", "", false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    std::filesystem::remove(Shot());
    std::vector<std::string> args = entry.args;
    // Appended last, which also shows that an option is accepted after the target.
    args.push_back("--headless");
    const Result result = hosttest::Start(args);
    EXPECT_EQ(result.status, entry.status) << result.err;
    EXPECT_NE(result.err.find(entry.says), std::string::npos) << result.err;
    // Searching for an empty text succeeds at position 0, so without this guard the rows that
    // forbid nothing would fail.
    if (*entry.saysNot) {
      EXPECT_EQ(result.err.find(entry.saysNot), std::string::npos) << result.err;
    }
    EXPECT_EQ(std::filesystem::exists(Shot()), entry.shot);
  }
}

// The child's input stays open while the signal is sent, so the run cannot be ending because its
// requests ran out. Status 0 together with the screenshot tells an orderly quit from a death by
// signal, which Signal reports as -1.
TEST_F(ConventionsTest, ASignalQuitsAsTheQuitRequestDoesAlsoFromADialog) {
  const struct {
    int number;
    bool dialog;  // the error dialog's modal loop is open when the signal comes
  } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(std::to_string(entry.number) + (entry.dialog ? " in the dialog" : ""));
    std::filesystem::remove(Shot());
    jovtest::ContainerChild child({"--ipc", "--headless", "--screenshot", Shot()});
    if (entry.dialog) {
      child.Send(1, {"Open", "missing.mp4"});
      // Lines without an event, such as replies, yield the empty default and are passed over. A
      // null result means the output ended before the error was reported.
      ASSERT_FALSE(child.WaitFor([](const nlohmann::json& line) { return line.value("event", "") == "Errors"; })
                       .is_null());
    }
    // A reply means the message loop runs, and the signals are caught.
    child.Send(2, {"get_property", "Volume"});
    // In the dialog case this reply also shows that requests are served while the modal loop runs.
    // If the output has ended, Reply gives null, whose "error" compares unequal, and the test
    // stops here.
    ASSERT_EQ(child.Reply(2)["error"], "success");
    EXPECT_EQ(child.Signal(entry.number), 0);
    EXPECT_TRUE(std::filesystem::exists(Shot())) << "the teardown of a quit wrote the screenshot";
  }
}

// The complaint lines of a run: what it printed on standard error but the registration notice.
std::string Complaints(const std::string& err) {
  std::string kept;
  size_t start = 0;
  // A last line without a newline is taken up to the end of the text, and kept lines get a newline
  // back. Counting newlines in the result therefore counts complaints: "a\nregistering x\nb"
  // becomes "a\nb\n", which is two.
  while (start < err.size()) {
    size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(start, end - start);
    if (line.find("registering") == std::string::npos) kept += line + "\n";
    start = end + 1;
  }
  return kept;
}

TEST_F(ConventionsTest, ADisplayThatDoesNotOpenIsOneLine) {
  // The env prefix removes display variables that the test's own environment may hold. When
  // JOV_DISPLAY is unset, a display that fails to open means playing headless with status 0; when
  // it asks for sdl, the same failure ends the run with status 1.
  const struct {
    const char* environment;
    int status;
    const char* says;
  } cases[] = {
      {"env -u WAYLAND_DISPLAY -u JOV_DISPLAY DISPLAY=:231", 0,
       "jovplayer: playing headless, without windows: DISPLAY=:231 does not open ("},
      {"env -u DISPLAY -u WAYLAND_DISPLAY JOV_DISPLAY=sdl", 1,
       "jovplayer: JOV_DISPLAY=sdl, but no display opens: DISPLAY and WAYLAND_DISPLAY are unset"},
      {"env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR JOV_DISPLAY=sdl DISPLAY=:231", 1,
       "jovplayer: JOV_DISPLAY=sdl, but no display opens: DISPLAY=:231 does not open ("},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.environment);
    // No --headless here, since the choice of display is what is tested; the zero delay ends the
    // run that falls back to headless.
    const Result result = hosttest::Start({"--quit-after", "0"}, "", entry.environment);
    EXPECT_EQ(result.status, entry.status);
    const std::string complaints = Complaints(result.err);
    // Searching backwards from position 0 can match nowhere else, so this checks that the
    // complaint starts with the text.
    EXPECT_EQ(complaints.rfind(entry.says, 0), 0u) << complaints;
    EXPECT_EQ(Count(complaints, "\n"), 1u) << complaints;
  }
}

TEST_F(ConventionsTest, TheSoundLibrariesKeepQuiet) {
  // An empty folder name would turn the path below into /tone.ogg and make the run fail for a
  // reason unrelated to sound.
  ASSERT_FALSE(mediatest::TestMediaDir().empty());
  // The machine's own audio output, whatever it has: with no sound device, every sink tried
  // would print its library's errors.
  const Result result = hosttest::Start({"--headless", "--quit-after", "1", mediatest::TestMediaDir() + "/tone.ogg"},
                                        "", "env -u JOV_AUDIO_SINK");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("ALSA lib"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("AL lib"), std::string::npos) << result.err;
  // Whether the machine has a working output is unknown, so both silence and a single notice pass.
  EXPECT_LE(Count(result.err, "No audio output opens"), 1u) << result.err;
}

TEST_F(ConventionsTest, TheProgramRegistersItsOwnLibraryOverAnotherBuilds) {
  const std::string other = jovtest::SandboxDir() + "/other";
  std::filesystem::create_directories(other);
  // The program prints the resolved path and the checks compare text, so symbolic links have to be
  // resolved here too.
  const std::string own = std::filesystem::canonical(jovtest::ProgramDir() + "/libJOVPlayer1.so").string();
  std::filesystem::copy_file(own, other + "/libJOVPlayer1.so");
  // Puts the copy into the registry first; without that there would be no foreign registration for
  // the next run to replace.
  ASSERT_EQ(hosttest::Run(jovtest::ProgramDir() + "/jovreg", {"register", other + "/libJOVPlayer1.so"}).status, 0);

  // Asking for the version is enough to trigger the new registration. The library's path is
  // expected on standard output and the notice about the change on standard error.
  const Result version = hosttest::Start({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("version"), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("(" + own + ")"), std::string::npos) << version.out;
  EXPECT_NE(version.err.find("was registered from " + other + "/libJOVPlayer1.so; registering " + own),
            std::string::npos)
      << version.err;
  // Registered once, the library stays; the next run says nothing of it.
  const Result again = hosttest::Start({"--headless", "--quit-after", "0"});
  EXPECT_EQ(again.status, 0);
  // The shortened word catches both "registered" and "registering".
  EXPECT_EQ(again.err.find("regist"), std::string::npos) << again.err;
}

TEST_F(ConventionsTest, EveryHelpListsWhatTheProgramTakes) {
  const Result player = hosttest::Start({"--help"});
  EXPECT_EQ(player.status, 0);
  // The exit statuses are searched with spaces around them, so that a digit inside a number or an
  // option does not count as their entry.
  for (const char* word : {"--param", "--size", "--headless", "--events", "--ipc", "--screenshot", "--quit-after",
                           "--exit-on-finished", "--version", "JOV_DISPLAY", "JOV_SCREEN_SIZE", "JOV_AUDIO_SINK",
                           "JOV_REGISTRY", "SIGTERM", "  3  ", "  4  ", "  5  "})
    EXPECT_NE(player.out.find(word), std::string::npos) << word;
  const Result reg = hosttest::Run(jovtest::ProgramDir() + "/jovreg", {"--help"});
  EXPECT_EQ(reg.status, 0) << reg.err;
  for (const char* word : {"set", "get", "delete", "enum", "register", "unregister", "JOV_REGISTRY", "exit status"})
    EXPECT_NE(reg.out.find(word), std::string::npos) << word;
}

}  // namespace
