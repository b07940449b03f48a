#pragma once
// How the window system reaches the presenter. Threads that own windows make it (the first one
// to need it is the UI thread a real display belongs to); other threads only wake it, and only
// once it exists, so a worker that posts before any window is shown never creates it.
// Never call the presenter with the window system's lock held.
#include "platform/display/Presenter.h"

namespace plat {

// The process's presenter, made now if need be. For threads that own windows.
Presenter& WindowPresenter();

// Wakes the presenter's input wait, if the presenter exists yet. Any thread.
void WakePresenterInput();

}  // namespace plat
