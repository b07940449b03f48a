#pragma once
// The table of presenter back-ends and the one rule that picks among them: JOV_DISPLAY names one
// ("headless" or "sdl"); unset, SDL where a display is set (DISPLAY or WAYLAND_DISPLAY) and its
// video starts, else headless. A choice that cannot be honoured falls back to headless and says
// why. CurrentPresenter (Presenter.h) makes the process's presenter this way, once.
#include <memory>
#include <string>

#include "platform/display/HeadlessPresenter.h"
#include "platform/display/Presenter.h"
#include "platform/display/ScreenInputSink.h"

namespace plat {

struct PresenterChoice {
  std::unique_ptr<Presenter> presenter;  // never null: headless stands in for anything
  std::string notice;  // one line for standard error when headless stood in; else empty
  std::string reason;  // with a notice: why the display asked for or named did not open
};

// Reads the environment now and builds a new presenter handing its input to `sink`, on the
// calling thread (which a real display's presenter then belongs to).
PresenterChoice ChoosePresenter(const ScreenInputSink& sink);

// The process's presenter when it is the headless one, for tests and the container to inject
// input and take snapshots; null when windows go to a real display.
HeadlessPresenter* CurrentHeadlessPresenter();

}  // namespace plat
