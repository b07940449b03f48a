#include "platform/ui/PresenterAccess.h"

#include <atomic>

#include "platform/gdi/DisplayMetrics.h"

namespace plat {
namespace {

std::atomic<bool> g_presenterMade{false};

}  // namespace

Presenter& WindowPresenter() {
  Presenter& presenter = CurrentPresenter();
  // GDI answers HORZRES and VERTRES with the size of the screen the windows go to.
  if (!g_presenterMade.exchange(true)) SetScreenSize(presenter.ScreenSize());
  return presenter;
}

void WakePresenterInput() {
  if (g_presenterMade.load()) CurrentPresenter().WakeInput();
}

}  // namespace plat
