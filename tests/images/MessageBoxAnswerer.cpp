/*
 * Polls the headless screen from the watcher thread, pausing 5 ms between looks. When the last
 * window in the z-order is visible and is not the one just answered, its texts are stored in
 * m_boxes and Enter is sent. Boxes() copies that list under the same mutex, so a test can read it
 * while the watcher runs. Setting m_stop in the destructor ends the loop.
 */
#include "images/MessageBoxAnswerer.h"

#include <chrono>

#include "platform/display/HeadlessPresenter.h"
#include "platform/display/PresenterTable.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowStyles.h"
#include "support/GccFalsePositive.h"

namespace imagetest {
namespace {

std::string TextOf(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// The caption and the texts of the box's controls.
// g++ 12 at -O3 warns on "literal" + std::string here: a false positive (support/GccFalsePositive.h).
JOV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
std::string DescribeBox(HWND box) {
  std::string described = TextOf(box);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    described += "\n" + TextOf(child);
  return described;
}
JOV_GCC_FALSE_POSITIVE_END()

}  // namespace

// The thread starts here; m_watcher is declared last, so the members Watch() uses already exist.
MessageBoxAnswerer::MessageBoxAnswerer() : m_watcher([this] { Watch(); }) {}

MessageBoxAnswerer::~MessageBoxAnswerer() {
  m_stop = true;
  m_watcher.join();
}

std::vector<std::string> MessageBoxAnswerer::Boxes() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_boxes;
}

void MessageBoxAnswerer::Watch() {
  plat::HeadlessPresenter* screen = plat::CurrentHeadlessPresenter();
  if (!screen) return;
  HWND answered = nullptr;
  while (!m_stop) {
    std::vector<HWND> shown = screen->ZOrder();
    if (!shown.empty() && shown.back() != answered && IsWindowVisible(shown.back())) {
      answered = shown.back();
      std::string described = DescribeBox(answered);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored before Enter goes out, so a closed box is already listed.
        m_boxes.push_back(described);
      }
      screen->Key(VK_RETURN);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace imagetest
