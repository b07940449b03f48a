#include "net/DesktopFixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace jovtest {

void DesktopFixture::SetUp() {
  m_folder = FreshTestFolder();
  m_bin = MakeFolder(m_folder + "/bin");
  m_dataHome = MakeFolder(m_folder + "/data-home");
  m_dataDir = MakeFolder(m_folder + "/data-dir");
  m_home = MakeFolder(m_folder + "/home");
  m_configHome = MakeFolder(m_folder + "/config-home");
  // GIO watches the folders that exist when it first looks; the handlers' folders are there
  // from the start, so every handler a test writes is seen.
  MakeFolder(m_dataHome + "/applications");
  MakeFolder(m_dataDir + "/applications");
  const char* path = std::getenv("PATH");
  SetEnv("PATH", m_bin + ":" + (path ? path : "/usr/bin:/bin"));
  SetEnv("XDG_DATA_HOME", m_dataHome);
  SetEnv("XDG_DATA_DIRS", m_dataDir);
  SetEnv("XDG_CONFIG_HOME", m_configHome);
  SetEnv("XDG_CONFIG_DIRS", MakeFolder(m_folder + "/config-dir"));
  SetEnv("HOME", m_home);
  SetEnv("TEMP", std::nullopt);
  SetEnv("TMP", std::nullopt);
}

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
  SetDefaultHtmlHandler(id);
}

void DesktopFixture::SetDefaultHtmlHandler(const std::string& id) {
  WriteWholeFile(m_configHome + "/mimeapps.list",
                 id.empty() ? "[Default Applications]\n" : "[Default Applications]\ntext/html=" + id + "\n");
}

std::string DesktopFixture::InstallProgram(const std::string& name) {
  std::string program = m_bin + "/" + name;
  WriteWholeFile(program, "#!/bin/sh\nexit 0\n");
  chmod(program.c_str(), 0755);
  return program;
}

std::string DesktopFixture::InstallProgramAt(const std::string& path) {
  const std::string program = m_folder + path;
  std::filesystem::create_directories(std::filesystem::path(program).parent_path());
  WriteWholeFile(program, "#!/bin/sh\nexit 0\n");
  chmod(program.c_str(), 0755);
  return program;
}

}  // namespace jovtest
