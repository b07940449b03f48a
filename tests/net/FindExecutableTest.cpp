// The layer's FindExecutableA against a desktop made for each test, each lookup in a process
// of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "net/DesktopFixture.h"
#include "platform/os/FindExecutable.h"
#include "platform/os/PathLimits.h"

namespace {

class FindExecutableTest : public jovtest::DesktopFixture {
 protected:
  void SetUp() override {
    DesktopFixture::SetUp();
    m_page = m_folder + "/page.htm";
    jovtest::WriteWholeFile(m_page, "<HTML> </HTML>");
  }

  // The code and the program found for the page.
  std::pair<intptr_t, std::string> Find(const std::string& file, const char* directory = nullptr) {
    std::vector<std::string> args = {"find", file};
    if (directory) args.emplace_back(directory);
    const std::vector<std::string> lines = Lookup(args);
    if (lines.empty()) return {-1, "no answer"};
    return {std::stol(lines[0]), lines.size() > 1 ? lines[1] : ""};
  }

  std::string m_page;
};

TEST_F(FindExecutableTest, ProgramIsTheFirstArgumentOfTheHandlersExecLine) {
  const std::string installed = InstallProgram("browser");
  const std::string spaced = InstallProgramAt("/opt/My Browser/browser");
  const std::string escaped = InstallProgramAt("/opt/a b/browser");
  const std::string quoted = InstallProgramAt("/opt/q\"uote/browser");
  struct Case {
    std::string exec;  // as the desktop file holds it
    std::string program;
  } cases[] = {
      {"\"" + spaced + "\" --new-window %u", spaced},
      {"\"" + m_folder + "/opt/a\\sb/browser\" %f", escaped},
      {"\"" + m_folder + "/opt/q\\\\\"uote/browser\" %U", quoted},
      // A bare name is looked up on PATH.
      {"browser %U", installed},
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
  const std::string system = InstallProgramAt("/opt/system/browser");
  const std::string mine = InstallProgramAt("/opt/mine/browser");
  WriteDesktopFile(m_dataDir, "browser.desktop",
                   "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + system + " %u\nMimeType=text/html;\n");
  SetDefaultHtmlHandler("browser.desktop");
  EXPECT_EQ(system, Find(m_page).second);
  // The data home's file of the same name shadows the data folder's; its actions do not count.
  WriteDesktopFile(m_dataHome, "browser.desktop",
                   "[Desktop Entry]\nType=Application\nName=Mine\nExec = " + mine +
                       " %u\nMimeType=text/html;\nActions=private;\n"
                       "[Desktop Action private]\nName=Private\nExec=" + system + "\n");
  SetDefaultHtmlHandler("browser.desktop");
  EXPECT_EQ(mine, Find(m_page).second);
  // A relative file is taken in the given folder.
  auto [code, program] = Find("page.htm", m_folder.c_str());
  EXPECT_GT(code, 32);
  EXPECT_EQ(mine, program);
}

TEST_F(FindExecutableTest, FailuresAnswerACodeAndAnEmptyResult) {
  const std::string browser = InstallProgramAt("/opt/browser");
  SetHtmlHandler(browser + " %u", "other.desktop");
  std::string text = m_folder + "/notes.txt";
  jovtest::WriteWholeFile(text, "x");
  EXPECT_EQ(SE_ERR_FNF, Find(m_folder + "/missing.htm").first);
  EXPECT_EQ(SE_ERR_NOASSOC, Find(text).first);
  EXPECT_EQ(SE_ERR_FNF, Find("").first);
  // Each case below rewrites this handler; as it stands, it is found.
  ASSERT_EQ(browser, Find(m_page).second);

  const std::string longProgram = InstallProgramAt("/" + std::string(150, 'p') + "/" + std::string(150, 'p'));
  const std::string entry = "[Desktop Entry]\nType=Application\nName=B\n";
  struct Case {
    const char* name;
    std::string defaultId;  // empty: mimeapps.list names none
    std::string desktopFile;
  } cases[] = {
      {"no default and no handler of the type", "", entry + "Exec=" + browser + "\n"},
      {"a default without its desktop file", "elsewhere.desktop", entry + "Exec=" + browser + "\n"},
      {"no Exec in the entry", "other.desktop", entry},
      {"Exec outside the entry", "other.desktop", entry + "[Other]\nExec=" + browser + "\n"},
      {"only field codes", "other.desktop", entry + "Exec=%u %F\n"},
      {"a program that is not installed", "other.desktop", entry + "Exec=not-installed-browser %u\n"},
      {"a program too long for the buffer", "other.desktop", entry + "Exec=" + longProgram + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDesktopFile(m_dataHome, "other.desktop", c.desktopFile);
    SetDefaultHtmlHandler(c.defaultId);
    auto [code, program] = Find(m_page);
    EXPECT_EQ(SE_ERR_NOASSOC, code);
    EXPECT_EQ("", program);
  }
}

}  // namespace
