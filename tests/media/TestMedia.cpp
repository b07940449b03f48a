#include "media/TestMedia.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/os/Process.h"
#include "platform/reg/ProductSettings.h"
#include "platform/reg/WinReg.h"
#include "support/TestSandbox.h"

namespace mediatest {

namespace {

// The tool lives in the source tree beside tests/, found from this file's own path.
std::string ToolPath() { return jovtest::SourcePath("tools/make-test-media.sh"); }

}  // namespace

void SetGraphSetting(const char* name, std::optional<DWORD> value) {
  plat::SetProductKey("Software\\JOV\\JOVPlayer1");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, plat::ProductSubkey("Settings").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (value)
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*value), sizeof(DWORD));
  else
    RegDeleteValueA(key, name);
  RegCloseKey(key);
}

int RunProgram(const std::vector<std::string>& argv) {
  // These runs of gst-launch and the media tool take well under a second, but on a loaded
  // machine one of them has been seen to stall until the test's own time-out, saying nothing.
  // What they check is the media, not the tool, so a stalled run is ended, named, and run once
  // more.
  constexpr DWORD kBoundMs = 45000;
  for (int attempt = 1; attempt <= 2; ++attempt) {
    std::unique_ptr<plat::Process> child = plat::Process::Start(argv);
    if (!child) return -1;
    if (child->Wait(kBoundMs)) return static_cast<int>(child->ExitCode().value_or(static_cast<DWORD>(-1)));
    child->Terminate(1);
    std::string command;
    for (const std::string& word : argv) command += (command.empty() ? "" : " ") + word;
    std::fprintf(stderr, "%s did not end within %lu ms (attempt %d of 2)\n", command.c_str(),
                 static_cast<unsigned long>(kBoundMs), attempt);
  }
  return -1;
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
  // A file that cannot be opened gives an empty vector, just as an empty file does.
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace mediatest
