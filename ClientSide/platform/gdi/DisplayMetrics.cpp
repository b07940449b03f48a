#include "platform/gdi/DisplayMetrics.h"

#include <atomic>
#include <cstdint>

namespace plat {
namespace {

// Width in the high half, height in the low one, so a reader never sees half an update.
std::atomic<uint64_t> g_screenSize{(uint64_t{1024} << 32) | 768};

}  // namespace

void SetScreenSize(CSize size) {
  g_screenSize.store((static_cast<uint64_t>(static_cast<uint32_t>(size.cx)) << 32) |
                     static_cast<uint32_t>(size.cy));
}

CSize ScreenSize() {
  uint64_t packed = g_screenSize.load();
  return CSize(static_cast<int>(packed >> 32), static_cast<int>(packed & 0xFFFFFFFFu));
}

}  // namespace plat
