#pragma once
// The count that decides whether a component library could be unloaded: every live object of a
// class the process serves and every IClassFactory::LockServer(TRUE) holds one lock. There is one
// count per process, since every component library shares the one platform layer. Safe from any
// thread.

// One more live object or server lock.
void AfxOleLockApp();
// One fewer; an unpaired call is a programmer mistake and is refused (the count stays at 0).
void AfxOleUnlockApp();
// True when nothing holds a lock.
bool AfxOleCanExitApp();
