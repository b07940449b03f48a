#pragma once
// Icons: the system's message-box icons, which the layer draws itself, and the icons of a
// module's resources. An icon handle stays valid for the life of the process (icons are shared,
// as LoadIcon's are on the platform). Loading is safe from any thread; drawing goes through a DC
// on the calling thread.
#include <cstdint>
#include <vector>

#include "platform/core/Types.h"
#include "platform/ui/IntResource.h"

class CDC;

#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

// With a null instance one of the system's icons (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION,
// IDI_ASTERISK);
// else the module's icon resource of that id. Null for an unknown icon or a name that is text.
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
inline HICON LoadIcon(HINSTANCE instance, LPCSTR name) { return LoadIconA(instance, name); }

namespace plat {

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;  // straight alpha, top row first
};

// Null for a handle LoadIcon did not give.
const IconImage* FindIcon(HICON icon);

// Draws the icon with its top-left corner at (x, y); pixels less than half opaque are left
// alone. FALSE for an unknown handle.
BOOL DrawIconAt(CDC& dc, int x, int y, HICON icon);

}  // namespace plat
