/*
 * Feeds scripted steps and clicks to windows through the headless presenter. A UserScript starts
 * its timer on construction, and each tick runs the current step until the list is used up.
 */
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display/PresenterTable.h"
#include "platform/ui/WindowApi.h"

namespace jovtest {
namespace {

constexpr UINT_PTR kScriptTimer = 1;
constexpr UINT kScriptTickMs = 10;

}  // namespace

UserScript::UserScript(std::vector<Step> steps) : m_steps(std::move(steps)) {
  if (!CreateEx(0, nullptr, "script", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) {
    ADD_FAILURE() << "the script's window could not be made";
    return;
  }
  // Without a window there is no timer, so no step runs.
  SetTimer(kScriptTimer, kScriptTickMs, nullptr);
}

void UserScript::OnTimer(UINT_PTR id) {
  if (id != kScriptTimer || Finished()) return;
  if (m_steps[m_next]()) ++m_next;
  if (Finished()) KillTimer(kScriptTimer);
}

plat::HeadlessPresenter& Headless() {
  plat::HeadlessPresenter* presenter = plat::CurrentHeadlessPresenter();
  if (!presenter) {
    ADD_FAILURE() << "the tests run on the headless presenter (JOV_DISPLAY=headless)";
    // A reference must be returned, and there is no presenter to refer to.
    std::abort();
  }
  return *presenter;
}

void ClickOn(HWND window) {
  CRect rect;
  ::GetWindowRect(window, &rect);
  // The presenter takes screen coordinates, as GetWindowRect gives them.
  Headless().Click(rect.CenterPoint(), plat::MouseButton::Left);
}

}  // namespace jovtest
