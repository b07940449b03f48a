#include "platform/ui/ControlLook.h"

#include "platform/core/Immortal.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"

namespace plat {

CFont& DialogFont() {
  // The font outlives every window, also those a module's static destructors still close.
  static Immortal<CFont> font;
  static const bool created = [] {
    LOGFONT description{};
    description.lfHeight = -11;  // 8 points at 96 pixels per inch
    // The platform's face has an average character width of 5 pixels at this size, which gives
    // the 6-pixel dialog base unit that every template is laid out in; the stand-in face is
    // wider at its own proportions (7-pixel units), and its labels would not fit their
    // controls. Asked for that width, its glyphs are narrowed to take the platform's room.
    description.lfWidth = 5;
    description.lfWeight = FW_NORMAL;
    const char face[] = "MS Sans Serif";
    for (size_t i = 0; i < sizeof(face); ++i) description.lfFaceName[i] = face[i];
    return font.value.CreateFontIndirect(&description) != FALSE;
  }();
  (void)created;
  return font.value;
}

void FrameRect(CDC& dc, const CRect& rect, COLORREF color) {
  if (rect.IsRectEmpty()) return;
  dc.FillSolidRect(rect.left, rect.top, rect.Width(), 1, color);
  // Right and bottom lie outside the rectangle, hence the -1: with top 0 and bottom 10 the last
  // line is row 9.
  dc.FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, color);
  dc.FillSolidRect(rect.left, rect.top, 1, rect.Height(), color);
  dc.FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), color);
}

void DrawFocusRectangle(CDC& dc, const CRect& rect) {
  // Every second pixel is set, counted from the left edge: a width of 5 from 0 gives dots at 0, 2
  // and 4.
  for (int x = rect.left; x < rect.right; x += 2) {
    dc.FillSolidRect(x, rect.top, 1, 1, kTextColor);
    dc.FillSolidRect(x, rect.bottom - 1, 1, 1, kTextColor);
  }
  for (int y = rect.top; y < rect.bottom; y += 2) {
    dc.FillSolidRect(rect.left, y, 1, 1, kTextColor);
    dc.FillSolidRect(rect.right - 1, y, 1, 1, kTextColor);
  }
}

void DrawCheckMark(CDC& dc, int left, int top, COLORREF color) {
  // Seven columns of a three-pixel stroke: down for three, then up for four.
  static const int rise[7] = {2, 3, 4, 3, 2, 1, 0};
  // The lowest column starts at row 4 and is 3 high, so the mark fills 7 by 7 pixels.
  for (int i = 0; i < 7; ++i) dc.FillSolidRect(left + i, top + rise[i], 1, 3, color);
}

namespace {

// The top-left and the bottom-right lines of a one-pixel ring.
void DrawRing(CDC& dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight) {
  if (rect.Width() < 1 || rect.Height() < 1) return;
  // The first two lines stop one pixel short, so the top-right and bottom-left corners take the
  // bottomRight colour.
  dc.FillSolidRect(rect.left, rect.top, rect.Width() - 1, 1, topLeft);
  dc.FillSolidRect(rect.left, rect.top, 1, rect.Height() - 1, topLeft);
  dc.FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, bottomRight);
  dc.FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), bottomRight);
}

}  // namespace

void DrawEdge(CDC& dc, const CRect& rect, Edge edge) {
  CRect inner = rect;
  // The edge takes two pixels on each side. When a side is 2 pixels or less, the inner ring is
  // empty and DrawRing skips it.
  inner.DeflateRect(1, 1);
  switch (edge) {
    case Edge::Raised:
      DrawRing(dc, rect, kHighlightColor, kDarkShadowColor);
      DrawRing(dc, inner, kFaceColor, kShadowColor);
      break;
    case Edge::Sunken:
      DrawRing(dc, rect, kShadowColor, kHighlightColor);
      DrawRing(dc, inner, kDarkShadowColor, kFaceColor);
      break;
    case Edge::Etched:
      DrawRing(dc, rect, kShadowColor, kHighlightColor);
      DrawRing(dc, inner, kHighlightColor, kShadowColor);
      break;
  }
}

void DrawThinSunken(CDC& dc, const CRect& rect) { DrawRing(dc, rect, kShadowColor, kHighlightColor); }

// A doubled & gives one plain &, and a single one at the end is dropped. Only the first marked
// character counts: "A && &B" gives "A & B" with index 4. Null text gives an empty string and -1.
CString StripMnemonic(LPCSTR text, int* mnemonic) {
  if (mnemonic) *mnemonic = -1;
  CString plain;
  if (!text) return plain;
  for (const char* at = text; *at; ++at) {
    if (*at == '&') {
      ++at;
      if (!*at) break;
      if (*at != '&' && mnemonic && *mnemonic < 0) *mnemonic = plain.GetLength();
    }
    plain += *at;
  }
  return plain;
}

UINT MnemonicKey(LPCSTR text) {
  int index = -1;
  CString plain = StripMnemonic(text, &index);
  if (index < 0) return 0;
  char c = plain[index];
  // Folds a to z only, so "&Save" and "&save" both give 'S'. Without a mnemonic the key is 0.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return static_cast<unsigned char>(c);
}

CSize MeasureLabel(CDC& dc, LPCSTR text) {
  CFont* old = dc.SelectObject(&DialogFont());
  CString plain = StripMnemonic(text);
  // An empty label is measured as a space to get the line height, then its width is set to 0.
  CSize size = dc.GetTextExtent(plain.GetLength() ? plain : CString(" "));
  if (plain.IsEmpty()) size.cx = 0;
  dc.SelectObject(old);
  return size;
}

namespace {

void DrawLabelOnce(CDC& dc, int x, int y, const CString& plain, int mnemonic, COLORREF color) {
  dc.SetTextColor(color);
  dc.TextOut(x, y, plain);
  if (mnemonic < 0) return;
  // The underline starts after the width of the text before the mnemonic and sits on the label's
  // last pixel row.
  int before = mnemonic ? dc.GetTextExtent(plain.Left(mnemonic)).cx : 0;
  int width = dc.GetTextExtent(plain.Mid(mnemonic, 1)).cx;
  int height = dc.GetTextExtent(plain).cy;
  dc.FillSolidRect(x + before, y + height - 1, width, 1, color);
}

}  // namespace

CSize DrawLabel(CDC& dc, int x, int y, LPCSTR text, COLORREF color, bool grayed) {
  int mnemonic = -1;
  CString plain = StripMnemonic(text, &mnemonic);
  CFont* old = dc.SelectObject(&DialogFont());
  // Keeps the second copy of a grayed label from painting over the first.
  int oldMode = dc.SetBkMode(TRANSPARENT);
  COLORREF oldColor = dc.GetTextColor();
  if (grayed) {
    // The light copy goes down first, one pixel right and below, so the shadow copy lies on top;
    // the colour argument is not used here.
    DrawLabelOnce(dc, x + 1, y + 1, plain, mnemonic, kHighlightColor);
    DrawLabelOnce(dc, x, y, plain, mnemonic, kShadowColor);
  } else {
    DrawLabelOnce(dc, x, y, plain, mnemonic, color);
  }
  // Measured while the dialog font is still selected; the extra pixel of a grayed label is not
  // counted.
  CSize size = plain.IsEmpty() ? CSize(0, dc.GetTextExtent(" ").cy) : dc.GetTextExtent(plain);
  dc.SetTextColor(oldColor);
  dc.SetBkMode(oldMode);
  dc.SelectObject(old);
  return size;
}

}  // namespace plat
