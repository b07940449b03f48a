// The layer's FindExecutableA against a desktop made for each test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "net/DesktopFixture.h"
#include "platform/os/FindExecutable.h"
#include "platform/os/PathLimits.h"

namespace {

class FindExecutableTest : public jovtest::DesktopFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first, because the page is written below its m_folder.
    DesktopFixture::SetUp();
    m_page = m_folder + "/page.htm";
    jovtest::WriteWholeFile(m_page, "<HTML> </HTML>");
  }

  // The code and the program found for the page.
  std::pair<intptr_t, std::string> Find(const std::string& file, const char* directory = nullptr) {
    // Filled beforehand, so that a failed call that leaves the buffer alone is told apart from one
    // that empties it.
    char program[MAX_PATH] = "stale";
    HINSTANCE code = FindExecutableA(file.c_str(), directory, program);
    // The handle carries a number and not a module: above 32 means success, as in Win32, and lower
    // values are error codes.
    return {reinterpret_cast<intptr_t>(code), program};
  }

  std::string m_page;
};

TEST_F(FindExecutableTest, ProgramIsTheFirstArgumentOfTheHandlersExecLine) {
  std::string installed = InstallProgram("browser");
  struct Case {
    // Two layers are undone in turn, first the desktop file's escapes and then the quoting of the
    // Exec line. \s becomes a space; a doubled backslash before a quote becomes one, which then
    // makes the quote part of the name. %% stands for one percent sign, and a field code such as
    // %u is dropped, so the word after it can be the program.
    const char* exec;  // as the desktop file holds it
    std::string program;
  } cases[] = {
      {"\"/opt/My Browser/browser\" --new-window %u", "/opt/My Browser/browser"},
      {"\"/opt/a\\sb/browser\" %f", "/opt/a b/browser"},
      {"\"/opt/q\\\\\"uote/browser\" %U", "/opt/q\"uote/browser"},
      {"/opt/100%%/browser", "/opt/100%/browser"},
      {"%u /opt/after/browser", "/opt/after/browser"},
      // A bare name is looked up on PATH, and kept as written when it is not there.
      {"browser %U", installed},
      {"not-installed-browser %u", "not-installed-browser"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    SetHtmlHandler(c.exec);
    auto [code, program] = Find(m_page);
    EXPECT_GT(code, 32);
    EXPECT_EQ(c.program, program);
  }
}

TEST_F(FindExecutableTest, HandlerIsTakenFromTheFirstDataFolderThatHasIt) {
  // The action group's Exec comes first and must be passed over. The entry's own line has spaces
  // around the equals sign, which do not count.
  WriteDesktopFile(m_dataDir, "browser.desktop",
                   "[Desktop Action private]\nExec=/opt/wrong/private\n"
                   "[Desktop Entry]\nName=Browser\nExec = /opt/system/browser %u\n");
  WriteXdgMime("browser.desktop");
  EXPECT_EQ("/opt/system/browser", Find(m_page).second);
  // The same id now exists in both folders, and the one in m_dataHome wins.
  WriteDesktopFile(m_dataHome, "browser.desktop", "[Desktop Entry]\nExec=/opt/mine/browser\n");
  EXPECT_EQ("/opt/mine/browser", Find(m_page).second);
  // A relative file is taken in the given folder.
  auto [code, program] = Find("page.htm", m_folder.c_str());
  EXPECT_GT(code, 32);
  EXPECT_EQ("/opt/mine/browser", program);
}

TEST_F(FindExecutableTest, FailuresAnswerACodeAndAnEmptyResult) {
  SetHtmlHandler("/opt/browser %u");
  std::string text = m_folder + "/notes.txt";
  jovtest::WriteWholeFile(text, "x");
  // A missing file answers differently from one without a handler, even though its ending has one;
  // an empty name counts as missing.
  EXPECT_EQ(SE_ERR_FNF, Find(m_folder + "/missing.htm").first);
  EXPECT_EQ(SE_ERR_NOASSOC, Find(text).first);
  EXPECT_EQ(SE_ERR_FNF, Find("").first);

  struct Case {
    const char* name;
    std::string answer;
    std::string before;
    // An empty text leaves whatever desktop file is already there, so the cases that need a
    // certain entry write their own.
    std::string desktopFile;  // empty: none written
  } cases[] = {
      {"xdg-mime fails", "browser.desktop", "exit 1", ""},
      {"an id that leaves the folder", "../browser.desktop", "", ""},
      {"no such desktop file", "elsewhere.desktop", "", ""},
      {"no Exec in the entry", "browser.desktop", "", "[Desktop Entry]\nName=Browser\n"},
      {"Exec outside the entry", "browser.desktop", "", "[Other]\nExec=/opt/browser\n"},
      {"only field codes", "browser.desktop", "", "[Desktop Entry]\nExec=%u %F\n"},
      {"a program too long for the buffer", "browser.desktop", "",
       "[Desktop Entry]\nExec=/" + std::string(300, 'p') + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.desktopFile.empty()) WriteDesktopFile(m_dataHome, "browser.desktop", c.desktopFile);
    WriteXdgMime(c.answer, c.before);
    auto [code, program] = Find(m_page);
    // The last case has a path of 301 characters, too long for the MAX_PATH buffer; it is reported
    // as no association, with an empty result and not a cut one.
    EXPECT_EQ(SE_ERR_NOASSOC, code);
    EXPECT_EQ("", program);
  }
  // Without xdg-mime at all.
  SetEnv("PATH", m_bin + "/none");
  EXPECT_EQ(SE_ERR_NOASSOC, Find(m_page).first);
}

}  // namespace
