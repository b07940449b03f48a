#include "net/NetTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/TestSandbox.h"

namespace jovtest {

bool EntryExists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a dangling symbolic link also counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

void WriteWholeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  EXPECT_TRUE(out.good()) << "cannot write " << path;
}

std::string MakeFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  EXPECT_FALSE(error) << "cannot make " << path << ": " << error.message();
  return path;
}

std::string FreshTestFolder() {
  // Null outside a running test, so call this only from a test or its fixture.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "-" + test->name();
  for (char& c : name)
    if (c == '/') c = '_';
  std::string path = SandboxDir() + "/net-" + name;
  // An earlier run may have left files here.
  std::filesystem::remove_all(path);
  return MakeFolder(path);
}

// No value unsets the variable, while an empty string sets it to empty. The destructor keeps the
// same distinction.
ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
  if (const char* previous = std::getenv(name)) m_previous = previous;
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (m_previous)
    setenv(m_name.c_str(), m_previous->c_str(), 1);
  else
    unsetenv(m_name.c_str());
}

ScopedNoProxyEnvironment::ScopedNoProxyEnvironment() {
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                           "no_proxy", "NO_PROXY"})
    m_unset.push_back(std::make_unique<ScopedEnv>(name, std::nullopt));
}

}  // namespace jovtest
