#pragma once
// A desktop made for one test: a mimeapps.list in an XDG config home of the test's own that names
// the text/html handler, the handler's .desktop file in an XDG data home of its own, an XDG data
// folder, a bin folder first on PATH and a home folder, all below a fresh folder of the sandbox.
// TEMP and TMP are unset.
// Everything is put back after the test; a test
// that overrides TearDown calls this one's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/NetTestSupport.h"

namespace jovtest {

class DesktopFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  // Put back in the reverse order of setting, so a variable set twice ends as it began.
  void TearDown() override;

  // Makes the handler's desktop file (in the data home) with this Exec value, written as a
  // desktop file holds it, and names its id as the default for text/html.
  void SetHtmlHandler(const std::string& exec, const std::string& id = "browser.desktop");
  void WriteDesktopFile(const std::string& dataFolder, const std::string& id,
                        const std::string& content);
  // The mimeapps.list of the config home: `id` as the default for text/html (empty: none).
  void SetDefaultHtmlHandler(const std::string& id);
  // An executable file in the fake bin folder.
  std::string InstallProgram(const std::string& name);
  // An executable file at `path` below the test's folder (folders made); its whole path.
  std::string InstallProgramAt(const std::string& path);
  void SetEnv(const char* name, std::optional<std::string> value);
  // The lines browser_lookup_helper prints for `args`, run in a process of its own with this
  // process's environment: each lookup sees the desktop as the test has left it.
  std::vector<std::string> Lookup(const std::vector<std::string>& args);

  std::string m_folder;
  std::string m_bin;
  std::string m_dataHome;
  std::string m_dataDir;
  std::string m_configHome;
  std::string m_home;

 private:
  std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

}  // namespace jovtest
