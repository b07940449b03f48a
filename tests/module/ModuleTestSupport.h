#pragma once
// Shared pieces of the module tests: the control library's path, a listing of a registry subtree
// to compare registrations by, programs run as a separate process with their output caught, and
// a user's input played from a timer while a modal loop runs. Used on the test thread only.
#include <functional>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "platform/display/HeadlessPresenter.h"
#include "platform/ui/CWnd.h"

namespace moduletest {

using coretest::WatchedTest;

// The absolute path of libJOVPlayer1.so, which the test program links.
std::string LibraryPath();

// Every key and value below HKCR\path, one line each ("key" or "key|name|value"), sorted; empty
// when the key does not exist.
std::vector<std::string> ClassesTree(const std::string& path);

struct ProgramResult {
  int status;  // the exit status, or 128 + the signal
  std::string output;
};
// Runs argv (argv[0] a path) in the sandbox's folder and catches what it writes to stdout.
ProgramResult RunProgram(const std::vector<std::string>& argv);

// Steps run one per tick of a 10 ms timer on a hidden window, so each comes after the input of
// the one before was handled, also inside a modal loop. A step answering false runs again at the
// next tick.
class UserScript : public CWnd {
 public:
  using Step = std::function<bool()>;
  explicit UserScript(std::vector<Step> steps);
  bool Finished() const { return m_next >= m_steps.size(); }

 protected:
  void OnTimer(UINT_PTR id) override;

 private:
  std::vector<Step> m_steps;
  size_t m_next = 0;
};

plat::HeadlessPresenter& Headless();
void ClickOn(HWND window);

}  // namespace moduletest
