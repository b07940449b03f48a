// Proxy discovery against a registry and a desktop made for each test: which browser opens web
// pages, and the proxy its own settings name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TraceFixture.h"
#include "net/CDownloadFile.h"
#include "net/DesktopFixture.h"
#include "net/ScriptedHttpServer.h"
#include "platform/core/ManualClock.h"
#include "platform/os/TempFiles.h"
#include "platform/reg/WinReg.h"

namespace {

// The key the Internet Explorer branch of discovery reads, always below HKEY_CURRENT_USER here.
// The fixture deletes it before and after each test, so a proxy set by one test can't answer for
// the next.
constexpr const char* kInternetSettings =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
// Maps a drive letter to a folder: the value named "C" tells where paths on drive C are looked up.
// TearDown removes it along with the Internet settings.
constexpr const char* kDrives = "Software\\JOV\\JOVPlayer1\\Drives";

// Builds the text of a preferences file, each entry closed by CR LF. Spaces at the end of an entry
// therefore stand right before the line break, which the trailing-space case below relies on.
std::string PrefsLines(const std::vector<std::string>& lines) {
  std::string text = "// Mozilla User Preferences\r\n\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Discovery takes host and port from a preferences file only when the type is 1; the cases with
// type 0 and with no type line both find nothing.
const std::string kTypeManual = "user_pref(\"network.proxy.type\", 1);";
const std::string kHttp = "user_pref(\"network.proxy.http\", \"proxy1\");";
const std::string kHttpPort = "user_pref(\"network.proxy.http_port\", 81);";

// Keeps the result beside both outputs because they don't move together: with a host but no port
// in the preferences, discovery fails and has still written the host.
struct Discovered {
  BOOL result;
  std::string host;
  std::string port;
};

class ProxyDiscoveryTest : public jovtest::DesktopFixture {
 protected:
  // Discovery in a process of its own (see Lookup). The outputs start as "keep", so a test sees
  // whether discovery wrote them.
  Discovered Discover() {
    const std::vector<std::string> lines = Lookup({"discover"});
    if (lines.size() < 3) return {FALSE, "no answer", "no answer"};
    return {lines[0] == "1", lines[1], lines[2]};
  }
  std::string DefaultBrowser() {
    const std::vector<std::string> lines = Lookup({"browser"});
    return lines.empty() ? "" : lines[0];
  }

  void SetUp() override {
    // The base fixture comes first here and last in TearDown, so the registry clean-up runs while
    // the desktop it made still stands.
    DesktopFixture::SetUp();
    RegDeleteKeyA(HKEY_CURRENT_USER, kInternetSettings);
  }
  void TearDown() override {
    RegDeleteKeyA(HKEY_CURRENT_USER, kInternetSettings);
    RegDeleteKeyA(HKEY_CURRENT_USER, kDrives);
    DesktopFixture::TearDown();
  }

  // Returns void because the ASSERT macros need that; a failed one leaves this helper only, and
  // the calling test runs on. RegCreateKeyExA opens the key when it already exists, so several
  // values can be added to one key by repeated calls.
  static void SetValue(const char* root, const char* name, DWORD type, const void* data,
                       DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, root, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size));
    RegCloseKey(key);
  }
  static void SetText(const char* root, const char* name, const std::string& text) {
    // The size of a REG_SZ value counts its closing NUL, hence the extra byte.
    SetValue(root, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }
  std::string NetscapeRoot() const { return m_folder + "/Netscape"; }
  // Puts the file at root/Users/profile, the place in the tree where these tests expect the walk
  // to come upon it. The name can be changed to test other spellings.
  void WriteProfile(const std::string& root, const std::string& profile, const std::string& content,
                    const std::string& name = "prefs.js") {
    jovtest::WriteWholeFile(jovtest::MakeFolder(root + "/Users/" + profile) + "/" + name, content);
  }
};

TEST_F(ProxyDiscoveryTest, InternetExplorerSettingsComeFromTheRegistry) {
  const DWORD one = 1;
  const DWORD zero = 0;
  const BYTE binaryOne[4] = {1, 0, 0, 0};
  struct Case {
    const char* name;
    DWORD enableType;  // REG_NONE: no ProxyEnable value
    const void* enable;
    const char* server;
    bool found;
    const char* host;
    const char* port;
  } cases[] = {
      {"enabled", REG_DWORD, &one, "proxy1:81", true, "proxy1", "81"},
      {"disabled", REG_DWORD, &zero, "proxy1:81", false, "keep", "keep"},
      {"four binary bytes", REG_BINARY, binaryOne, "proxy1:81", true, "proxy1", "81"},
      {"no ProxyEnable", REG_NONE, nullptr, "proxy1:81", false, "keep", "keep"},
      {"no colon", REG_DWORD, &one, "proxy1", true, "", "proxy1"},
      {"a list per protocol", REG_DWORD, &one, "http=p1:80;ftp=p2:21", true, "http=p1",
       "80;ftp=p2:21"},
  };
  // The program path is upper-cased before it is looked at.
  SetHtmlHandler("\"" + InstallProgramAt("/opt/Internet Explorer/iexplore.exe") + "\" %U");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteKeyA(HKEY_CURRENT_USER, kInternetSettings);
    SetText(kInternetSettings, "ProxyServer", c.server);
    if (c.enableType != REG_NONE)
      SetValue(kInternetSettings, "ProxyEnable", c.enableType, c.enable, 4);
    Discovered found = Discover();
    EXPECT_EQ(c.found, found.result != FALSE);
    EXPECT_EQ(c.host, found.host);
    EXPECT_EQ(c.port, found.port);
  }
  RegDeleteKeyA(HKEY_CURRENT_USER, kInternetSettings);
  EXPECT_FALSE(Discover().result);
}

TEST_F(ProxyDiscoveryTest, NetscapeSettingsComeFromTheFirstPrefsFileOfItsTree) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool found;
    const char* host;
    const char* port;
  } cases[] = {
      {"manual proxy", {kTypeManual, kHttp, kHttpPort}, true, "proxy1", "81"},
      {"type 0",
       {"user_pref(\"network.proxy.type\", 0);", kHttp, kHttpPort},
       false,
       "keep",
       "keep"},
      {"no type", {kHttp, kHttpPort}, false, "keep", "keep"},
      {"no port", {kTypeManual, kHttp}, false, "proxy1", "keep"},
      // Trailing spaces are cut instead of the ");", so the value keeps its closing quote.
      {"spaces after the line", {kTypeManual, kHttp + "  ", kHttpPort}, true, "proxy1\")", "81"},
      // The host key is also part of the port key; the first line that holds it wins.
      {"port line first", {kTypeManual, kHttpPort, kHttp}, true, "81", "81"},
  };
  SetHtmlHandler(InstallProgramAt("/Netscape/Commun~1/Program/netscape.exe") + " -url %u");
  // A second profile later in the walk, which must never be read.
  WriteProfile(
      NetscapeRoot(), "zeta",
      PrefsLines({kTypeManual, "user_pref(\"network.proxy.http\", \"other\");", kHttpPort}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteProfile(NetscapeRoot(), "alpha", PrefsLines(c.lines));
    Discovered found = Discover();
    EXPECT_EQ(c.found, found.result != FALSE);
    EXPECT_EQ(c.host, found.host);
    EXPECT_EQ(c.port, found.port);
  }
}

TEST_F(ProxyDiscoveryTest, PrefsFileNameIsFoundInAnyCase) {
  SetHtmlHandler(InstallProgramAt("/Netscape/COMMUN~1/netscape.exe"));
  WriteProfile(NetscapeRoot(), "gamma", PrefsLines({kTypeManual, kHttp, kHttpPort}), "PREFS.JS");
  Discovered found = Discover();
  EXPECT_TRUE(found.result);
  EXPECT_EQ("proxy1", found.host);
}

TEST_F(ProxyDiscoveryTest, NetscapeWithoutCommunicatorFolderSearchesDriveC) {
  std::string driveC = jovtest::MakeFolder(m_folder + "/drive_c");
  SetText(kDrives, "C", driveC);
  WriteProfile(driveC + "/Netscape", "default", PrefsLines({kTypeManual, kHttp, kHttpPort}));
  SetHtmlHandler(InstallProgramAt("/opt/netscape.exe"));
  Discovered found = Discover();
  EXPECT_TRUE(found.result);
  EXPECT_EQ("proxy1", found.host);
  EXPECT_EQ("81", found.port);
}

TEST_F(ProxyDiscoveryTest, MozillaFamilyReadsPrefsBelowTheUsersMozillaFolder) {
  WriteProfile(m_home + "/.mozilla/firefox", "k3x9.default-esr",
               PrefsLines({kTypeManual, kHttp, kHttpPort}));
  InstallProgram("firefox-esr");
  struct Case {
    std::string exec;
    bool found;
  } cases[] = {
      {"firefox-esr %u", true},
      {InstallProgramAt("/usr/lib/iceweasel/iceweasel") + " %u", true},
      {"\"" + InstallProgramAt("/opt/SeaMonkey/seamonkey") + "\" -browser %U", true},
      // Only the program's own name counts, not its folder.
      {InstallProgramAt("/opt/firefox/launcher") + " %u", false},
      {InstallProgramAt("/usr/bin/chromium") + " %U", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    SetHtmlHandler(c.exec);
    Discovered found = Discover();
    EXPECT_EQ(c.found, found.result != FALSE);
    EXPECT_EQ(c.found ? "proxy1" : "keep", found.host);
  }
}

// Discovery keeps the browser it found for the process, and finds the new one when the user
// names another: a cache that never looked again would keep the first.
TEST_F(ProxyDiscoveryTest, AChangedDefaultBrowserIsFoundInTheSameProcess) {
  InstallProgram("first");
  InstallProgram("second");
  SetHtmlHandler("second %u", "second.desktop");
  SetHtmlHandler("first %u", "first.desktop");
  const std::vector<std::string> lines =
      Lookup({"switch", m_configHome + "/mimeapps.list", "second.desktop"});
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(m_bin + "/first", lines[0]);
  EXPECT_EQ(m_bin + "/second", lines[1]);
}

TEST_F(ProxyDiscoveryTest, NoHandlerMeansNoBrowserAndNoProxy) {
  SetDefaultHtmlHandler("");
  EXPECT_TRUE(DefaultBrowser().empty());
  Discovered found = Discover();
  EXPECT_FALSE(found.result);
  EXPECT_EQ("keep", found.host);
}

// The probe the lookup is asked about goes into TEMP, else TMP, else the temporary folder, and
// is gone afterwards: a folder that does not exist where the probe should go leaves the lookup
// without a file, so without a browser, whatever the other folders are.
TEST_F(ProxyDiscoveryTest, ProbeGoesIntoAPrivateFolderInTempElseTmpElseTheTemporaryFolder) {
  std::string temp = jovtest::MakeFolder(m_folder + "/temp");
  std::string tmp = jovtest::MakeFolder(m_folder + "/tmp");
  const std::string missing = m_folder + "/missing";
  char layerTemp[260];
  GetTempPathA(sizeof layerTemp, layerTemp);
  std::string layerFolder(layerTemp, std::strlen(layerTemp) - 1);
  InstallProgram("browser");
  SetHtmlHandler("browser %u");
  struct Case {
    std::optional<std::string> temp;
    std::optional<std::string> tmp;
    std::string expected;  // empty: no probe, no browser
  } cases[] = {
      {std::nullopt, tmp, tmp},
      {temp, missing, temp},
      {temp, tmp, temp},
      {std::nullopt, std::nullopt, layerFolder},
      {std::nullopt, missing, ""},
      {missing, tmp, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    jovtest::ScopedEnv setTemp("TEMP", c.temp);
    jovtest::ScopedEnv setTmp("TMP", c.tmp);
    const std::string browser = DefaultBrowser();
    if (c.expected.empty()) {
      EXPECT_TRUE(browser.empty());
      continue;
    }
    EXPECT_EQ(m_bin + "/browser", browser);
    for (const auto& entry : std::filesystem::directory_iterator(c.expected))
      EXPECT_EQ(std::string::npos, entry.path().string().find("jovprobe-")) << "left behind";
  }
}

TEST_F(ProxyDiscoveryTest, TreeWalkDoesNotEnterLinksToFolders) {
  std::string root = jovtest::MakeFolder(m_folder + "/tree");
  std::string hidden = jovtest::MakeFolder(m_folder + "/hidden");
  jovtest::WriteWholeFile(hidden + "/prefs.js", kTypeManual);
  jovtest::MakeFolder(root + "/a");
  // Followed, this link would lead back to the root and the walk would never reach an end. The
  // second link would lead to a matching file outside the tree, so following it would turn the
  // expected failure into a find.
  ASSERT_EQ(0, symlink(root.c_str(), (root + "/a/loop").c_str()));
  ASSERT_EQ(0, symlink(hidden.c_str(), (root + "/b-link").c_str()));
  CString found("none");
  EXPECT_FALSE(CDownloadFile::FindFileInTree("prefs.js", root.c_str(), found));
  EXPECT_EQ("none", found.str());
  // A real folder two levels down is searched, and the path returned has the spelling on disk, not
  // the one asked for.
  jovtest::WriteWholeFile(jovtest::MakeFolder(root + "/c/deeper") + "/Prefs.Js", kTypeManual);
  EXPECT_TRUE(CDownloadFile::FindFileInTree("prefs.js", root.c_str(), found));
  EXPECT_EQ(root + "/c/deeper/Prefs.Js", found.str());
}

TEST_F(ProxyDiscoveryTest, FetcherGoesThroughTheDiscoveredProxy) {
  jovtest::ScriptedHttpServer proxy;
  ASSERT_TRUE(proxy.IsListening());
  proxy.SetScript({jovtest::ServerStep::Send("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok")});
  SetHtmlHandler(InstallProgramAt("/opt/ie/IEXPLORE.EXE"));
  SetText(kInternetSettings, "ProxyServer", "127.0.0.1:" + std::to_string(proxy.Port()));
  const DWORD one = 1;
  SetValue(kInternetSettings, "ProxyEnable", REG_DWORD, &one, sizeof one);
  const std::string local = m_folder + "/fetched.jpg";
  plat::ScopedManualClock clock;
  CDownloadFile fetcher;
  EXPECT_TRUE(fetcher.Download("http://h:81/a.jpg?q", local.c_str(), FALSE));
  ASSERT_EQ(1u, proxy.Requests().size());
  EXPECT_EQ("GET http://h:81/a.jpg?q HTTP/1.0\r\nHost: h:81\r\n\r\n", proxy.Requests()[0]);
  EXPECT_EQ("ok", jovtest::ReadWholeFile(local));
}

}  // namespace
