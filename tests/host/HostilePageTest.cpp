// The container against oversized input: a page of ten thousand parameters, parameter values
// of a megabyte, and locators of ten thousand characters given in a page, on the command line
// and to Open. Each run ends in a clear result within a generous bound, and writes nothing but
// its own files: no file named after the input, the registry as it was, trace lines whole and
// without the password of a locator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/CoreTestSupport.h"
#include "host/ContainerChild.h"
#include "host/ProgramRun.h"
#include "host/jovplayer/PageFile.h"
#include "media/TestHttpServer.h"
#include "platform/reg/RegistryStore.h"
#include "platform/reg/WinReg.h"
#include "support/TestSandbox.h"

namespace {

using Child = jovtest::ContainerChild;
using hosttest::ReadFile;
using nlohmann::json;

constexpr size_t kLongLocator = 10000;
constexpr size_t kMegabyte = 1 << 20;

bool IsEvent(const json& line, const char* name) { return line.contains("event") && line["event"] == name; }
bool IsEventOrReply(const json& line, const char* name, int id) {
  return IsEvent(line, name) || (line.contains("request_id") && line["request_id"] == id);
}

// Every file under the folder, by path relative to it.
std::set<std::string> FilesUnder(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (!entry.is_directory()) files.insert(std::filesystem::relative(entry.path(), folder).string());
  return files;
}

class HostilePageTest : public coretest::WatchedTest {
 protected:
  void SetUp() override {
    setenv("JOV_AUDIO_SINK", "fakesink", 1);
    ASSERT_TRUE(m_server.Running());
    // The first run registers the library in the fresh registry; after that the runs under test
    // must leave the registry as it is.
    Child first({"--ipc", "--headless"});
    EXPECT_EQ(first.Finish(), 0);
    m_registry = ReadFile(RegistryPath());
    m_files = FilesUnder(jovtest::SandboxDir());
  }

  static std::string RegistryPath() { return std::getenv("JOV_REGISTRY"); }
  static std::string PagePath() { return jovtest::SandboxDir() + "/page.html"; }
  // A page holding the control with the parameters, given as written in the page.
  static void WritePage(const std::vector<std::pair<std::string, std::string>>& params) {
    std::ofstream page(PagePath(), std::ios::binary);
    page << "<html><body><object classid=\"JOVPlayer1.JOVPlayer1Ctrl.1\" width=\"320\" height=\"240\">\n";
    for (const auto& [name, value] : params) page << "<param name=\"" << name << "\" value=\"" << value << "\">\n";
    page << "</object></body></html>\n";
  }
  // A locator of exactly `length` characters that the test server answers with the colour clip:
  // the query pads it out.
  std::string LongClipUrl(size_t length, const std::string& user = "") const {
    std::string url = m_server.Url("/file/colours.ogv?pad=");
    if (!user.empty()) url.insert(url.find("://") + 3, user + "@");
    return url + std::string(length - url.size(), 'x');
  }

  // Nothing but the container's own files came to the sandbox, and the registry is unchanged.
  void ExpectNothingWrittenOutsideItsTargets() {
    EXPECT_EQ(ReadFile(RegistryPath()), m_registry) << "the registry is unchanged";
    // The page the test wrote, the trace log where the test turned it on, and the registry's
    // journal that SQLite may leave beside it.
    const std::set<std::string> own = {"page.html", "cwd/JOVPlayer1.log", "registry.db-journal"};
    for (const std::string& file : FilesUnder(jovtest::SandboxDir())) {
      if (m_files.count(file) || own.count(file)) continue;
      if (file.find("cache/gstreamer") != std::string::npos) continue;  // GStreamer's plug-in cache
      ADD_FAILURE() << "a stray file: " << file.substr(0, 200);
    }
  }

  mediatest::TestHttpServer m_server;
  std::string m_registry;         // the registry file after the first run
  std::set<std::string> m_files;  // the sandbox's files after the first run
};

class HostilePageParseTest : public coretest::WatchedTest {};

// Every '&' starts what could be an entity and none is ever closed. Searched to the end from
// each, four megabytes of them would take the watchdog's minute and more.
TEST_F(HostilePageParseTest, APageOfTenThousandParametersAndMegabytesOfAmpersandsParses) {
  const std::string ampersands(4 * kMegabyte, '&');
  std::string page = "<object classid=\"JOVPlayer1.JOVPlayer1Ctrl.1\">";
  for (int i = 0; i < 10000; ++i) page += "<param name=\"P" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "\">";
  page += "<param name=\"Amp\" value=\"" + ampersands + "\"></object>";
  const jovplayer::PageObject found =
      jovplayer::ParsePage(page, {"{B8C840AB-C96E-42D2-949F-2D6B8657119A}", "JOVPlayer1.JOVPlayer1Ctrl.1"});
  ASSERT_EQ(found.params.size(), 10001u);
  EXPECT_EQ(found.params[9999], (jovplayer::PageParameter{"P9999", "9999"}));
  EXPECT_EQ(found.params.back().second, ampersands);
}

// The control reads its properties out of the page's ten thousand and out of megabyte values;
// a megabyte MediaURL reaches the server, which refuses it, and the error says so.
TEST_F(HostilePageTest, APageOfTenThousandParametersAndMegabyteValuesLoads) {
  std::vector<std::pair<std::string, std::string>> params;
  for (int i = 0; i < 10000; ++i) params.emplace_back("Unknown" + std::to_string(i), std::to_string(i));
  std::string company;
  std::string decoded;
  while (company.size() < kMegabyte) {
    company += "A&amp;B ";
    decoded += "A&B ";
  }
  params.emplace_back("CompanyName", company);
  params.emplace_back("ShowErrorPopup", "0");
  params.emplace_back("MediaURL", m_server.Url("/file/colours.ogv?pad=") + std::string(kMegabyte, 'x'));
  WritePage(params);

  Child child({"--ipc", "--headless", PagePath()});
  const json error = child.WaitFor([](const json& line) { return IsEvent(line, "Errors"); });
  ASSERT_FALSE(error.is_null()) << "the open of the megabyte locator fails with an error event";
  // The server refuses a request line that long.
  EXPECT_EQ(error["args"][1], "Cannot connect to server") << error.dump().substr(0, 300);
  child.Send(1, {"get_property", "CompanyName"});
  const json reply = child.Reply(1);
  EXPECT_EQ(reply["data"], decoded) << "the value, entities decoded, whole";
  child.Send(2, {"get_property", "ShowErrorPopup"});
  EXPECT_EQ(child.Reply(2)["data"], false) << "a parameter after the long ones still counts";
  EXPECT_EQ(child.Finish(), 0);
  ExpectNothingWrittenOutsideItsTargets();
}

// The same locator of ten thousand characters from each way in: the control upper-cases it,
// the engine opens it in its own case, and the clip plays.
TEST_F(HostilePageTest, ALocatorOfTenThousandCharactersPlaysFromEveryWayIn) {
  const std::string locator = LongClipUrl(kLongLocator);
  ASSERT_EQ(locator.size(), kLongLocator);
  WritePage({{"MediaURL", locator}});
  const struct {
    const char* way;
    std::vector<std::string> args;
    bool open;  // the test sends Open with the locator
  } ways[] = {
      {"a page's MediaURL", {"--ipc", "--headless", PagePath()}, false},
      {"the command line", {"--ipc", "--headless", locator}, false},
      {"Open", {"--ipc", "--headless"}, true},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    Child child(way.args);
    if (way.open) child.Send(1, {"Open", locator});
    const json played = child.WaitFor([](const json& line) { return IsEvent(line, "Play") || IsEvent(line, "Errors"); });
    ASSERT_FALSE(played.is_null());
    EXPECT_EQ(played["event"], "Play") << played.dump().substr(0, 300);
    child.Send(2, {"get_property", "MediaURL"});
    const std::string stored = child.Reply(2)["data"];
    EXPECT_EQ(stored.substr(0, 4), "IXS:") << "the control's rewriting of an HTTP locator";
    EXPECT_EQ(stored.size(), kLongLocator - 1) << "whole, with \"HTTP\" become \"IXS\"";
    EXPECT_EQ(child.Finish(), 0);
  }
  ExpectNothingWrittenOutsideItsTargets();
}

// A local path longer than any the control takes is refused before anything opens it, from
// the command line as through Open: Open answers 0, no event comes, the locator is not stored
// and nothing named after it is made.
TEST_F(HostilePageTest, ALocalPathOfTenThousandCharactersIsRefused) {
  const std::string folder = jovtest::SandboxDir() + "/";
  const std::string path = folder + std::string(kLongLocator - folder.size() - 4, 'n') + ".ogv";
  ASSERT_EQ(path.size(), kLongLocator);
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "Open" : "the command line");
    Child child(open ? std::vector<std::string>{"--ipc", "--headless"}
                     : std::vector<std::string>{"--ipc", "--headless", path});
    if (open) child.Send(1, {"Open", path});
    child.Send(2, {"get_property", "MediaURL"});
    const int firstReply = open ? 1 : 2;
    const json first = child.WaitFor([&](const json& line) { return IsEventOrReply(line, "Opening", firstReply); });
    if (open) {
      EXPECT_EQ(first, (json{{"request_id", 1}, {"error", "success"}, {"data", 0}}));
      EXPECT_EQ(child.Reply(2)["data"], "") << "a refused locator is not stored";
    } else {
      EXPECT_EQ(first["request_id"], 2) << "no Opening event comes first";
    }
    EXPECT_EQ(child.Finish(), 0);
  }
  ExpectNothingWrittenOutsideItsTargets();
}

// With the trace log on, every line of the log is whole (it ends in CR LF and fits the log's
// line buffer) and a password in the locator's user information shows as "***" however long
// the locator is.
TEST_F(HostilePageTest, ATenThousandCharacterLocatorsTraceLinesAreWholeAndMasked) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\JOV\\JOVPlayer1\\Player", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD on = 1;
  RegSetValueExA(key, "LogInfo", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
  RegCloseKey(key);
  // Closed, the store folds this write into the file itself; else the container's end would
  // fold it in and change the bytes compared below.
  plat::CloseRegistryStore();
  m_registry = ReadFile(RegistryPath());

  const std::string locator = LongClipUrl(kLongLocator, "viewer:s3cretword");
  Child child({"--ipc", "--headless"});
  child.Send(1, {"Open", locator});
  const json played = child.WaitFor([](const json& line) { return IsEvent(line, "Play") || IsEvent(line, "Errors"); });
  ASSERT_FALSE(played.is_null());
  EXPECT_EQ(played["event"], "Play") << played.dump().substr(0, 300);
  EXPECT_EQ(child.Finish(), 0);

  const std::string log = ReadFile(jovtest::SandboxDir() + "/cwd/JOVPlayer1.log");
  ASSERT_FALSE(log.empty()) << "the trace log is written in the container's directory";
  std::string upper = log;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  EXPECT_EQ(upper.find("S3CRETWORD"), std::string::npos) << "the password never reaches the log";
  EXPECT_NE(upper.find("VIEWER:***@127.0.0.1"), std::string::npos);
  size_t lines = 0;
  for (size_t start = 0; start < log.size(); ++lines) {
    const size_t end = log.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "the last line ends in CR LF";
    EXPECT_LT(end + 2 - start, 2048u) << "a line fits the log's line buffer";
    EXPECT_EQ(log.substr(start, end - start).find('\n'), std::string::npos) << "no line is split";
    start = end + 2;
  }
  EXPECT_GT(lines, 2u);
  ExpectNothingWrittenOutsideItsTargets();
}

}  // namespace
