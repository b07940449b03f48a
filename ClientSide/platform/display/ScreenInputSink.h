#pragma once
// Where a presenter hands the input it takes. The process's presenters hand it to the window
// system (DeliverScreenInput); a test builds a presenter of its own with a sink that records.
#include <functional>

#include "platform/display/ScreenInput.h"

namespace plat {

using ScreenInputSink = std::function<void(const ScreenInput&)>;

}  // namespace plat
