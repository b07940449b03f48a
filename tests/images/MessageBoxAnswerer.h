#pragma once
// Answers the message boxes that come up while it lives, as a user would: it reads the box's
// texts and presses Enter on the headless screen. Watches from a thread of its own, because the
// box runs its modal loop on the thread under test.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace imagetest {

class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer();
  ~MessageBoxAnswerer();
  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  // The texts of every box answered so far: its caption, then its controls' texts, one a line.
  std::vector<std::string> Boxes();

 private:
  void Watch();

  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::vector<std::string> m_boxes;  // guarded by m_mutex
  std::thread m_watcher;
};

}  // namespace imagetest
