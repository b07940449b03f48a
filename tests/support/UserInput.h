#pragma once
// A user's input for tests on the headless presenter: the presenter itself, a click on a
// window's centre, and a script of steps that runs from a timer on a hidden window, so each step
// comes after the input of the one before was handled, also inside a modal loop. Used on the
// test thread only.
#include <functional>
#include <vector>

#include "platform/display/HeadlessPresenter.h"
#include "platform/ui/CWnd.h"

namespace jovtest {

// Steps run one per tick of a 10 ms timer. A step answering false runs again at the next tick
// (a wait for what the screen should show).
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

// The tests' presenter; a test run on another presenter fails at once.
plat::HeadlessPresenter& Headless();
// A left click at the centre of the window as it lies on the screen.
void ClickOn(HWND window);

}  // namespace jovtest
