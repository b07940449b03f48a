#include "media/TestMedia.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/os/Process.h"
#include "platform/reg/WinReg.h"
#include "support/TestSandbox.h"

namespace mediatest {

namespace {

// The tool lives in the source tree beside tests/, found from this file's own path.
std::string ToolPath() {
  const std::filesystem::path here(__FILE__);
  return (here.parent_path().parent_path().parent_path() / "tools" / "make-test-media.sh").string();
}

}  // namespace

void SetOpenTimeoutMs(std::optional<DWORD> ms) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\JOV\\JOVPlayer1\\Settings", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (ms)
    RegSetValueExA(key, "OpenTimeoutMs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*ms), sizeof(DWORD));
  else
    RegDeleteValueA(key, "OpenTimeoutMs");
  RegCloseKey(key);
}

int RunProgram(const std::vector<std::string>& argv) {
  std::unique_ptr<plat::Process> child = plat::Process::Start(argv);
  if (!child) return -1;
  if (!child->Wait(120000)) {
    child->Terminate(1);
    return -1;
  }
  return static_cast<int>(child->ExitCode().value_or(static_cast<DWORD>(-1)));
}

const std::string& TestMediaDir() {
  static const std::string made = [] {
    const std::string dir = jovtest::SandboxDir() + "/media";
    return RunProgram({"bash", ToolPath(), dir}) == 0 ? dir : std::string();
  }();
  if (made.empty()) ADD_FAILURE() << "tools/make-test-media.sh could not make the test media";
  return made;
}

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace mediatest
