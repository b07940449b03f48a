/*
 * Builds a throwaway desktop out of folders, small shell scripts and environment variables, so
 * that code asking for the HTML handler gets an answer the test chose. SetUp makes the folders
 * before pointing variables at them, and changes go through SetEnv, which stacks a ScopedEnv for
 * each so that TearDown can undo them.
 */
#include "net/DesktopFixture.h"

#include <sys/stat.h>

#include <cstdlib>

namespace jovtest {

void DesktopFixture::SetUp() {
  m_folder = FreshTestFolder();
  m_bin = MakeFolder(m_folder + "/bin");
  m_dataHome = MakeFolder(m_folder + "/data-home");
  m_dataDir = MakeFolder(m_folder + "/data-dir");
  m_home = MakeFolder(m_folder + "/home");
  const char* path = std::getenv("PATH");
  // The old PATH is kept behind the fake folder, so other commands are still found.
  SetEnv("PATH", m_bin + ":" + (path ? path : "/usr/bin:/bin"));
  SetEnv("XDG_DATA_HOME", m_dataHome);
  SetEnv("XDG_DATA_DIRS", m_dataDir);
  SetEnv("HOME", m_home);
  SetEnv("TEMP", std::nullopt);
  SetEnv("TMP", std::nullopt);
}

// Pops from the back because clear() promises no order of destruction.
void DesktopFixture::TearDown() {
  while (!m_env.empty()) m_env.pop_back();
}

void DesktopFixture::SetEnv(const char* name, std::optional<std::string> value) {
  m_env.push_back(std::make_unique<ScopedEnv>(name, std::move(value)));
}

void DesktopFixture::WriteDesktopFile(const std::string& dataFolder, const std::string& id,
                                      const std::string& content) {
  WriteWholeFile(MakeFolder(dataFolder + "/applications") + "/" + id, content);
}

void DesktopFixture::SetHtmlHandler(const std::string& exec, const std::string& id) {
  WriteDesktopFile(
      m_dataHome, id,
      "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + exec + "\nMimeType=text/html;\n");
  WriteXdgMime(id);
}

// The answer goes inside single quotes in the script, so it must not contain one itself.
void DesktopFixture::WriteXdgMime(const std::string& answer, const std::string& before) {
  std::string script = m_bin + "/xdg-mime";
  WriteWholeFile(script,
                 "#!/bin/sh\n"
                 "[ \"$#\" = 3 ] && [ \"$1\" = query ] && [ \"$2\" = default ] && "
                 "[ \"$3\" = text/html ] || exit 2\n" +
                     before + "\necho '" + answer + "'\n");
  // Without the execute bits, a search of PATH would pass the script over.
  chmod(script.c_str(), 0755);
}

std::string DesktopFixture::InstallProgram(const std::string& name) {
  std::string program = m_bin + "/" + name;
  WriteWholeFile(program, "#!/bin/sh\nexit 0\n");
  chmod(program.c_str(), 0755);
  return program;
}

}  // namespace jovtest
