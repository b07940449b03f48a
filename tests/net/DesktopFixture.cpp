#include "net/DesktopFixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/TestSandbox.h"

namespace jovtest {

void DesktopFixture::SetUp() {
  m_folder = FreshTestFolder();
  m_bin = MakeFolder(m_folder + "/bin");
  m_dataHome = MakeFolder(m_folder + "/data-home");
  m_dataDir = MakeFolder(m_folder + "/data-dir");
  m_home = MakeFolder(m_folder + "/home");
  m_configHome = MakeFolder(m_folder + "/config-home");
  // GIO watches only the folders that exist when it first looks; the handlers' folders are
  // there from the start for the lookups a test makes in its own process.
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

std::vector<std::string> DesktopFixture::Lookup(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {HelperPath("browser_lookup")};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (std::string& arg : argv) raw.push_back(arg.data());
  raw.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execv(raw[0], raw.data());
    _exit(127);
  }
  close(fds[1]);
  std::string output;
  char chunk[512];
  ssize_t got = 0;
  while ((got = read(fds[0], chunk, sizeof chunk)) > 0) output.append(chunk, static_cast<size_t>(got));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "browser_lookup_helper failed";
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace jovtest
