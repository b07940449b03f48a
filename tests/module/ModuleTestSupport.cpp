/*
 * Gives the module tests their reach into the registry, into a separate process and into a running
 * modal loop. ClassesTree opens a key, has ListTree walk it recursively and sorts the lines, so
 * that listings compare whatever the enumeration order. RunProgram forks, catches the child's
 * output through a pipe and then collects its status. UserScript runs its steps from timer ticks,
 * and a step can click through ClickOn, which reaches the screen by way of Headless.
 */
#include "module/ModuleTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/com/ClassRegistry.h"
#include "platform/display/PresenterTable.h"
#include "platform/ui/WindowApi.h"
#include "support/TestSandbox.h"

namespace moduletest {
namespace {

constexpr UINT_PTR kScriptTimer = 1;
constexpr UINT kScriptTickMs = 10;

void ListTree(HKEY key, const std::string& path, std::vector<std::string>& lines) {
  lines.push_back(path);
  char name[256];
  BYTE data[1024];
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = sizeof name;
    DWORD dataLength = sizeof data;
    DWORD type = REG_NONE;
    if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS) break;
    // The length of a REG_SZ value includes its terminator, so "abc" comes as 4 bytes and is
    // listed as 3. A length of 0 must not be reduced, as it would wrap around.
    std::string value = type == REG_SZ ? std::string(reinterpret_cast<char*>(data), dataLength ? dataLength - 1 : 0)
                                       : "(type " + std::to_string(type) + ")";
    lines.push_back(path + "|" + std::string(name, nameLength) + "|" + value);
  }
  std::vector<std::string> subKeys;
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = sizeof name;
    if (RegEnumKeyExA(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subKeys.emplace_back(name, nameLength);
  }
  for (const std::string& subKey : subKeys) {
    HKEY child = nullptr;
    if (RegOpenKeyExA(key, subKey.c_str(), 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
    const plat::OwnedRegistryKey owned(child);
    ListTree(child, path + "\\" + subKey, lines);
  }
}

}  // namespace

std::string LibraryPath() { return jovtest::ProgramDir() + "/libJOVPlayer1.so"; }

std::vector<std::string> ClassesTree(const std::string& path) {
  std::vector<std::string> lines;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return lines;
  const plat::OwnedRegistryKey owned(key);
  ListTree(key, path, lines);
  std::sort(lines.begin(), lines.end());
  return lines;
}

ProgramResult RunProgram(const std::vector<std::string>& argv) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {127, ""};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Comes before execv, so a relative argv[0] is looked up from the sandbox's folder.
    if (chdir(jovtest::SandboxDir().c_str()) != 0) _exit(126);
    execv(args[0], args.data());
    // Reached only when execv fails. _exit leaves without running the exit handlers copied from
    // the test program.
    _exit(127);
  }
  // While the parent held its own write end open, the read loop below would never see the end of
  // the output.
  close(pipeEnds[1]);
  std::string output;
  char buffer[512];
  // Read to the end before waiting: a child that fills the pipe blocks until someone reads, and
  // would never exit.
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, got);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by signal 11, for instance, gives 139.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output};
}

UserScript::UserScript(std::vector<Step> steps) : m_steps(std::move(steps)) {
  if (!CreateEx(0, nullptr, "script", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) {
    ADD_FAILURE() << "the script's window could not be made";
    return;
  }
  SetTimer(kScriptTimer, kScriptTickMs, nullptr);
}

void UserScript::OnTimer(UINT_PTR id) {
  if (id != kScriptTimer || Finished()) return;
  // The index moves on only after the step has returned, so a tick arriving while a step still
  // runs would start that same step again.
  if (m_steps[m_next]()) ++m_next;
  if (Finished()) KillTimer(kScriptTimer);
}

plat::HeadlessPresenter& Headless() {
  plat::HeadlessPresenter* presenter = plat::CurrentHeadlessPresenter();
  if (!presenter) {
    ADD_FAILURE() << "the tests run on the headless presenter (JOV_DISPLAY=headless)";
    std::abort();
  }
  return *presenter;
}

void ClickOn(HWND window) {
  CRect rect;
  ::GetWindowRect(window, &rect);
  Headless().Click(rect.CenterPoint(), plat::MouseButton::Left);
}

}  // namespace moduletest
