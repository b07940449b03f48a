#pragma once
// Mouse cursors: the system's arrow, hand and sizing arrows, and the cursors of a module's
// resources. A cursor handle stays valid for the life of the process (cursors are shared, as
// LoadCursor's are on the platform). The presenters draw the system's shapes; a module's cursor
// shows as the hand, which is what the module's cursor resources are. Any thread.
#include "platform/ui/IntResource.h"

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)

// With a null instance, one of the system's cursors (IDC_ARROW, IDC_HAND, IDC_SIZE...); else the module's
// cursor resource of that id. Null for an unknown cursor or a name that is text.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) { return LoadCursorA(instance, name); }

// Makes the cursor the one the presenter shows and gives the previous one. Null keeps the shape
// on the screen (the presenters cannot hide the pointer) but is remembered as the cursor; an
// unknown handle changes nothing.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
