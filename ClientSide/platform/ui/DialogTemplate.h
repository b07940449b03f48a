#pragma once
// A dialog as a module describes it: the frame's styles, position and size in dialog units, its
// caption and font, and its controls by window class, text, id, style and rectangle, in tab
// order. Modules keep templates in static data and register them with the layer (Resources.h);
// the dialog manager creates windows from them. Read-only once registered, so any thread may read.
#include <span>

#include "platform/core/Types.h"
#include "platform/ui/ResourceStyles.h"

// Ids the dialog manager gives a meaning of its own: the OK and Cancel commands (Enter, Escape,
// the close command), and the id of controls nothing refers to.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDC_STATIC = -1;

namespace plat {

struct DialogItemTemplate {
  LPCSTR windowClass;  // "BUTTON", "STATIC", "EDIT", "msctls_trackbar32", "SysAnimate32" ...
  LPCSTR text;         // never null; "" for none
  int id;
  DWORD style;         // WS_CHILD and WS_VISIBLE included where the control has them
  DWORD exStyle;
  short x, y, cx, cy;  // dialog units, relative to the client area
  UINT iconId;         // SS_ICON statics: the module's icon they show; 0 for none
};

// Registration refuses a template the dialog manager could not build: missing texts, no size, no
// font where DS_SETFONT asks for one, an item without window class or with a negative size, or
// an id other than IDC_STATIC used twice (GetDlgItem must find one control).
struct DialogTemplate {
  UINT id;
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;  // dialog units; a popup at x = y = 0 has no position: it is centred
  LPCSTR caption;      // never null; "" for none
  WORD pointSize;      // the font, when style has DS_SETFONT
  LPCSTR faceName;
  std::span<const DialogItemTemplate> items;
};

}  // namespace plat
