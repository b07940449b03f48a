/*
 * Plays a list of steps from a window timer, at most one per tick. The constructor publishes the
 * script in a global and starts the timer, the static callback finds it there, and the destructor
 * undoes both.
 */
#include "display/InputScript.h"

#include <utility>

#include "platform/ui/Timers.h"

namespace displaytest {
namespace {

constexpr UINT_PTR kTimerId = 77;
constexpr UINT kTickMs = 20;

// The timer's callback has no context of its own: it finds the script that runs now here.
InputScript* g_running = nullptr;

}  // namespace

InputScript::InputScript(HWND window, std::vector<Step> steps, std::function<void()> abandon)
    : m_window(window), m_steps(std::move(steps)), m_abandon(std::move(abandon)) {
  g_running = this;
  m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  SetTimer(m_window, kTimerId, kTickMs, &InputScript::Tick);
}

InputScript::~InputScript() {
  KillTimer(m_window, kTimerId);
  g_running = nullptr;
}

void InputScript::Run() const {
  MSG message{};
  // GetMessageA gives 0 for WM_QUIT and -1 for an error, so either ends the loop with steps left.
  while (!Done() && !m_gaveUp && GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void InputScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
  InputScript* script = g_running;
  if (!script || script->Done() || script->m_gaveUp) return;
  if (std::chrono::steady_clock::now() > script->m_deadline) {
    script->m_gaveUp = true;
    if (script->m_abandon) script->m_abandon();
    return;
  }
  // The index moves only on true, so a false step runs again next tick.
  if (script->m_steps[script->m_next]()) ++script->m_next;
}

}  // namespace displaytest
