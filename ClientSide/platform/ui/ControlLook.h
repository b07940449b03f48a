#pragma once
// How the layer's dialogs, controls, message boxes and menus look: the classic colours at 96
// dpi, the one dialog font, 3D edges and text with '&' mnemonics. Everything draws through a
// CDC on the calling thread; the colours and the font are process-wide and never change.
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

class CDC;
class CFont;

namespace plat {

constexpr COLORREF kFaceColor = RGB(192, 192, 192);
constexpr COLORREF kHighlightColor = RGB(255, 255, 255);
constexpr COLORREF kShadowColor = RGB(128, 128, 128);
constexpr COLORREF kDarkShadowColor = RGB(0, 0, 0);
constexpr COLORREF kWindowColor = RGB(255, 255, 255);
constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kGrayTextColor = RGB(128, 128, 128);
constexpr COLORREF kSelectionColor = RGB(0, 0, 128);
constexpr COLORREF kSelectionTextColor = RGB(255, 255, 255);

// The 8-point dialog font ("MS Sans Serif", which the layer shows as its stand-in face).
CFont& DialogFont();

enum class Edge { Raised, Sunken, Etched };
// Two-pixel edges as push buttons (raised), edit fields (sunken) and group frames (etched) have.
void DrawEdge(CDC& dc, const CRect& rect, Edge edge);
// One-pixel sunken edge (the sunken static).
void DrawThinSunken(CDC& dc, const CRect& rect);
void FrameRect(CDC& dc, const CRect& rect, COLORREF color);
// The dotted rectangle (every other pixel) that shows the keyboard focus.
void DrawFocusRectangle(CDC& dc, const CRect& rect);
// The 7 x 7 check mark of check boxes and checked menu items, its top-left at (left, top).
void DrawCheckMark(CDC& dc, int left, int top, COLORREF color);

// Text without its '&' markers, "&&" giving one '&'; `mnemonic` gets the index of the underlined
// character in the result, or -1.
CString StripMnemonic(LPCSTR text, int* mnemonic = nullptr);
// The upper-case letter a "&X" marks, or 0.
UINT MnemonicKey(LPCSTR text);

// Draws one line in the dialog font at (x, y) with the mnemonic underlined, transparent
// background; greyed text is drawn etched as the classic look does. Gives its size.
CSize DrawLabel(CDC& dc, int x, int y, LPCSTR text, COLORREF color, bool grayed = false);
CSize MeasureLabel(CDC& dc, LPCSTR text);

}  // namespace plat
