// A second process on the test's registry file (JOV_REGISTRY):
//   reg_writer_helper write PREFIX COUNT  waits for a line on stdin, then sets COUNT values
//                                         PREFIX<i> = i under HKCU\Software\Jov\Concurrent, with
//                                         a subkey PREFIX<i> for every tenth, and prints "done"
//   reg_writer_helper delete PATH         opens the store, prints "ready", deletes HKCU\PATH with
//                                         everything below it and prints "done"
// Exit status 0 when every call succeeded, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/reg/WinReg.h"

namespace {

int Fail(const char* what, LONG result) {
  std::fprintf(stderr, "reg_writer_helper: %s answered %d\n", what, static_cast<int>(result));
  return 1;
}

void Say(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

int Write(const std::string& prefix, DWORD count) {
  char go[16];
  if (!std::fgets(go, sizeof go, stdin)) return Fail("waiting for go", 0);
  HKEY key = nullptr;
  LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Jov\\Concurrent", 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) return Fail("RegCreateKeyExA", result);
  for (DWORD i = 0; i < count; ++i) {
    std::string name = prefix + std::to_string(i);
    result = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i),
                            sizeof i);
    if (result != ERROR_SUCCESS) return Fail("RegSetValueExA", result);
    if (i % 10 != 0) continue;
    HKEY subkey = nullptr;
    result = RegCreateKeyExA(key, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &subkey,
                             nullptr);
    if (result != ERROR_SUCCESS) return Fail("RegCreateKeyExA of a subkey", result);
    RegCloseKey(subkey);
  }
  RegCloseKey(key);
  Say("done");
  return 0;
}

int Delete(const char* path) {
  HKEY key = nullptr;
  LONG result = RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
  if (result != ERROR_SUCCESS) return Fail("RegOpenKeyExA", result);
  RegCloseKey(key);
  Say("ready");
  result = RegDeleteKeyA(HKEY_CURRENT_USER, path);
  if (result != ERROR_SUCCESS) return Fail("RegDeleteKeyA", result);
  Say("done");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc == 4)
    return Write(argv[2], static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)));
  if (mode == "delete" && argc == 3) return Delete(argv[2]);
  std::fprintf(stderr, "usage: reg_writer_helper write PREFIX COUNT | delete PATH\n");
  return 1;
}
