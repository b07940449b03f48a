#pragma once
// Small helpers of the fetcher's and the discovery's tests: files and folders below the sandbox,
// and environment variables set for one test and put back after it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jovtest {

// True when anything is at the path, a dangling link included.
bool EntryExists(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);
// Makes the folder and the folders above it below the sandbox; returns the path.
std::string MakeFolder(const std::string& path);
// A new empty folder below the sandbox, named after the running test.
std::string FreshTestFolder();

// Sets (or, with nullopt, unsets) an environment variable until the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_previous;
};

// Unsets every proxy variable the fetcher reads until the end of the scope, so a test's fetch
// goes where the test says, whatever proxy the machine's environment names.
class ScopedNoProxyEnvironment {
 public:
  ScopedNoProxyEnvironment();

 private:
  std::vector<std::unique_ptr<ScopedEnv>> m_unset;
};

}  // namespace jovtest
