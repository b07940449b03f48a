#include "platform/display/PresenterTable.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/core/CaseFold.h"
#include "platform/core/Immortal.h"
#include "platform/display/SdlPresenter.h"

namespace plat {
namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

bool DisplayIsSet() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"); }
bool Always() { return true; }

std::unique_ptr<Presenter> CreateSdl(const ScreenInputSink& sink, std::string* why) {
  return SdlPresenter::Create(sink, why);
}

std::unique_ptr<Presenter> CreateHeadless(const ScreenInputSink& sink, std::string*) {
  return std::make_unique<HeadlessPresenter>(sink);
}

struct BackEnd {
  const char* name;       // as JOV_DISPLAY names it
  bool (*worthTrying)();  // without JOV_DISPLAY: whether to try it at all
  std::unique_ptr<Presenter> (*create)(const ScreenInputSink&, std::string* why);
};

// In order of preference; the last one always works and stands in when the others do not.
constexpr BackEnd kBackEnds[] = {
    {"sdl", DisplayIsSet, CreateSdl},
    {"headless", Always, CreateHeadless},
};
constexpr const BackEnd& kFallback = kBackEnds[std::size(kBackEnds) - 1];

}  // namespace

PresenterChoice ChoosePresenter(const ScreenInputSink& sink) {
  PresenterChoice choice;
  const char* asked = std::getenv("JOV_DISPLAY");
  if (asked && *asked) {
    for (const BackEnd& backEnd : kBackEnds) {
      if (!EqualsIgnoringCase(backEnd.name, asked)) continue;
      std::string why;
      choice.presenter = backEnd.create(sink, &why);
      if (!choice.presenter) {
        choice.reason = why;
        choice.notice = std::string("JOV_DISPLAY=") + asked + ": the display does not open (" +
                        why + "); windows are shown headless";
      }
      break;
    }
    if (!choice.presenter && choice.notice.empty()) {
      choice.reason = std::string("JOV_DISPLAY=") + asked + " is neither headless nor sdl";
      choice.notice = std::string("JOV_DISPLAY=") + asked +
                      " is neither headless nor sdl; windows are shown headless";
    }
  } else {
    std::string why = "DISPLAY and WAYLAND_DISPLAY are unset";
    for (const BackEnd& backEnd : kBackEnds) {
      if (&backEnd == &kFallback || !backEnd.worthTrying()) continue;
      choice.presenter = backEnd.create(sink, &why);
      if (choice.presenter) break;
    }
    if (!choice.presenter) {
      choice.reason = why;
      choice.notice = "no display (" + why + "); windows are shown headless";
    }
  }
  if (!choice.presenter) choice.presenter = kFallback.create(sink, nullptr);
  return choice;
}

namespace {

// Made once, by whichever of the two calls comes first; `reason` is null when the notice is
// printed.
Presenter& MakeCurrentPresenter(std::string* reason) {
  // Never destroyed: windows and other libraries' static destructors may still reach it at exit,
  // and a real display's presenter may only be torn down on its own thread.
  static Presenter& presenter = [reason]() -> Presenter& {
    static Immortal<std::unique_ptr<Presenter>> holder;
    PresenterChoice choice =
        ChoosePresenter([](const ScreenInput& input) { DeliverScreenInput(input); });
    if (reason)
      *reason = choice.reason;
    else if (!choice.notice.empty())
      std::fprintf(stderr, "%s\n", choice.notice.c_str());
    holder.value = std::move(choice.presenter);
    return *holder.value;
  }();
  return presenter;
}

}  // namespace

Presenter& CurrentPresenter() { return MakeCurrentPresenter(nullptr); }

Presenter& CurrentPresenter(std::string& whyHeadless) {
  whyHeadless.clear();
  return MakeCurrentPresenter(&whyHeadless);
}

HeadlessPresenter* CurrentHeadlessPresenter() {
  return dynamic_cast<HeadlessPresenter*>(&CurrentPresenter());
}

}  // namespace plat
