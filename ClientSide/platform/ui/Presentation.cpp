#include "platform/ui/Presentation.h"

#include "platform/core/Threads.h"
#include "platform/ui/CrossThread.h"
#include "platform/ui/PresenterAccess.h"
#include "platform/ui/WindowSystem.h"

namespace plat {
namespace {

// Presents what is noted on the window; on its own thread.
LRESULT PresentNoted(HWND topLevel) {
  CRect dirty;
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    Window* record = system.Find(topLevel);
    if (!record) return 0;
    dirty = record->unpresented;
    record->unpresented.SetRectEmpty();
    if (!record->shown || dirty.IsRectEmpty()) return 0;
  }
  WindowPresenter().Present(topLevel, dirty);
  return 0;
}

}  // namespace

void PresentArea(HWND topLevel, const CRect& dirty) {
  if (dirty.IsRectEmpty()) return;
  bool queueIt = false;
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    Window* record = system.Find(topLevel);
    if (!record || !record->IsTopLevel()) return;
    // One pending presentation per window at a time: later drawing only widens it.
    queueIt = record->unpresented.IsRectEmpty() || record->threadId == GetCurrentThreadId();
    record->unpresented.UnionRect(record->unpresented, dirty);
  }
  if (queueIt) QueueOnWindowThread(topLevel, [topLevel] { return PresentNoted(topLevel); });
}

}  // namespace plat
