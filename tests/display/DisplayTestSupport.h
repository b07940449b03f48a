#pragma once
// Helpers for the presenter tests: a sink that records the screen input a presenter hands on,
// surfaces filled with known colours, and fake window handles (presenters never look inside).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/display/Presenter.h"
#include "platform/display/ScreenInputSink.h"
#include "platform/gdi/Surface.h"

namespace displaytest {

inline HWND FakeWindow(uintptr_t n) { return reinterpret_cast<HWND>(0x1000 + n * 0x10); }

inline std::shared_ptr<plat::Surface> FilledSurface(int width, int height, COLORREF color) {
  auto surface = plat::Surface::Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) surface->SetPixelAt(x, y, color);
  return surface;
}

inline void Fill(plat::Surface& surface, const CRect& rect, COLORREF color) {
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) surface.SetPixelAt(x, y, color);
}

// Records every input handed to it; safe from any thread.
class RecordingSink {
 public:
  plat::ScreenInputSink Sink() {
    return [this](const plat::ScreenInput& input) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_inputs.push_back(input);
    };
  }
  std::vector<plat::ScreenInput> Inputs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inputs;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inputs.clear();
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<plat::ScreenInput> m_inputs;
};

// Pumps the presenter's input until `done` holds; false when the watchdog ran out first, so a
// lost event fails the test instead of hanging it.
inline bool PumpUntil(plat::Presenter& presenter, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    presenter.PumpInput(20);
  }
  return true;
}

// The first recorded input of `kind`, or none.
inline std::optional<plat::ScreenInput> FirstOf(const std::vector<plat::ScreenInput>& inputs,
                                                plat::InputKind kind) {
  for (const plat::ScreenInput& input : inputs)
    if (input.kind == kind) return input;
  return std::nullopt;
}

}  // namespace displaytest

namespace plat {

inline bool operator==(const ScreenInput& a, const ScreenInput& b) {
  return a.kind == b.kind && a.screen == b.screen && a.button == b.button &&
         a.virtualKey == b.virtualKey && a.character == b.character &&
         a.wheelDelta == b.wheelDelta && a.shift == b.shift && a.control == b.control &&
         a.alt == b.alt && a.window == b.window && a.placed == b.placed;
}

inline std::ostream& operator<<(std::ostream& out, const ScreenInput& input) {
  static const char* const kKinds[] = {"MouseMove", "ButtonDown", "ButtonUp",      "Wheel",
                                       "KeyDown",   "KeyUp",      "Character",     "DesktopPlaced",
                                       "DesktopClose"};
  out << kKinds[static_cast<int>(input.kind)] << "{(" << input.screen.x << "," << input.screen.y
      << ") button " << static_cast<int>(input.button) << " vk 0x" << std::hex << input.virtualKey
      << " char 0x" << static_cast<uint32_t>(input.character) << std::dec << " wheel "
      << input.wheelDelta << (input.shift ? " shift" : "") << (input.control ? " ctrl" : "")
      << (input.alt ? " alt" : "") << " window " << input.window << " placed ("
      << input.placed.left << "," << input.placed.top << ")-(" << input.placed.right << ","
      << input.placed.bottom << ")}";
  return out;
}

}  // namespace plat
