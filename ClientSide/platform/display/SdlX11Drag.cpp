/*
 * Filters the raw X events SDL forwards down to pointer drags; it depends on WatchX11Drags having
 * run, since SDL leaves SDL_SYSWMEVENT disabled by default.
 */
#include "platform/display/SdlX11Drag.h"

#include <SDL2/SDL_syswm.h>

#include <string_view>

namespace plat {

bool WatchX11Drags() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string_view(driver) != "x11") return false;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

bool X11DragPoint(const SDL_Event& event, CPoint& screen) {
#if defined(SDL_VIDEO_DRIVER_X11)
  // The subsystem is tested before the msg union is read, because its x11 member is only
  // meaningful for X11 messages.
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  constexpr unsigned kButtons = Button1Mask | Button2Mask | Button3Mask;
  // The state holds modifier keys as well as buttons, so motion with only Shift down masks to 0
  // and is refused, leaving screen untouched.
  if (x.type != MotionNotify || !(x.xmotion.state & kButtons)) return false;
  screen = CPoint(x.xmotion.x_root, x.xmotion.y_root);
  return true;
#else
  (void)event;
  (void)screen;
  return false;
#endif
}

}  // namespace plat
