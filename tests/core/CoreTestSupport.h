#pragma once
// Shared pieces of the core tests: a watchdog that aborts a hung test after a generous real time,
// and a thread started through CreateThread that runs a lambda and hands back its cancel token.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/CancelToken.h"
#include "platform/core/Handles.h"
#include "platform/core/Threads.h"

namespace coretest {

// Aborts the process when the test that owns it runs longer than `limit` of real time, so a lost
// wake-up or a missing clock jump fails at once instead of at ctest's time-out.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit = std::chrono::seconds(60))
      : m_thread([this, limit] {
          std::unique_lock<std::mutex> lock(m_mutex);
          if (!m_done.wait_for(lock, limit, [this] { return m_stopped; })) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::fprintf(stderr, "watchdog: %s.%s hangs\n", test ? test->test_suite_name() : "?",
                         test ? test->name() : "?");
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stopped = true;
    }
    m_done.notify_one();
    m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_stopped = false;  // guarded by m_mutex
  std::thread m_thread;
};

class WatchedTest : public ::testing::Test {
 private:
  Watchdog m_watchdog;
};

// A thread of the layer running `body`. The destructor waits for the thread to end, so a body
// may use the test's locals; it closes the handle afterwards.
class TestThread {
 public:
  explicit TestThread(std::function<DWORD()> body) {
    auto start = std::make_unique<Start>();
    start->body = std::move(body);
    std::future<std::shared_ptr<plat::CancelToken>> token = start->token.get_future();
    m_handle = CreateThread(nullptr, 0, &Run, start.get(), 0, &m_id);
    if (!m_handle) {
      ADD_FAILURE() << "CreateThread failed";
      return;
    }
    start.release();  // the thread owns it now
    m_token = token.get();
  }
  ~TestThread() {
    if (!m_handle) return;
    WaitForSingleObject(m_handle, INFINITE);
    CloseHandle(m_handle);
  }
  TestThread(const TestThread&) = delete;
  TestThread& operator=(const TestThread&) = delete;

  HANDLE Handle() const { return m_handle; }
  DWORD Id() const { return m_id; }
  plat::CancelToken& Token() const { return *m_token; }

 private:
  struct Start {
    std::function<DWORD()> body;
    std::promise<std::shared_ptr<plat::CancelToken>> token;
  };

  static DWORD Run(LPVOID parameter) {
    std::unique_ptr<Start> start(static_cast<Start*>(parameter));
    start->token.set_value(plat::CurrentCancelToken());
    return start->body();
  }

  HANDLE m_handle = nullptr;
  DWORD m_id = 0;
  std::shared_ptr<plat::CancelToken> m_token;
};

}  // namespace coretest
