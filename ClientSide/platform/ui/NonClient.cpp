#include "platform/ui/NonClient.h"

#include <string>

#include "platform/core/Threads.h"
#include "platform/gdi/WinGdi.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/WindowTree.h"

namespace plat {
namespace {

// The classic look's colours.
constexpr COLORREF kWindowFrame = RGB(0, 0, 0);
constexpr COLORREF kActiveCaption = RGB(0, 0, 128);
constexpr COLORREF kInactiveCaption = RGB(128, 128, 128);
constexpr COLORREF kActiveCaptionText = RGB(255, 255, 255);
constexpr COLORREF kInactiveCaptionText = RGB(192, 192, 192);
constexpr int kCaptionTextMargin = 2;

// The tests run from the widest frame to the thinnest and the first match wins: WS_THICKFRAME
// together with WS_BORDER gives 4, not 1.
int FrameWidth(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return kSizingFrame;
  if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_DLGFRAME)) return kDialogFrame;
  if (style & WS_BORDER) return kThinBorder;
  return 0;
}

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; testing for non-zero
// would give every bordered window a caption.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The caption bar in window coordinates, the line under it left out.
CRect CaptionBar(DWORD style, DWORD exStyle, CSize size) {
  int width = FrameWidth(style, exStyle);
  return CRect(width, width, size.cx - width, width + kCaptionHeight - 1);
}

// The classic caption buttons: 16 x 14 pixels, 2 pixels in from the bar's right and top.
constexpr int kCaptionButtonWidth = 16;
constexpr int kCaptionButtonHeight = 14;
constexpr int kCaptionButtonMargin = 2;

// Fills a rectangle of the window DC with one colour.
void Fill(HDC dc, const CRect& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// One ring of a raised edge: light top and left, dark bottom and right.
void Ring(HDC dc, const CRect& r, COLORREF light, COLORREF dark) {
  Fill(dc, CRect(r.left, r.top, r.right, r.top + 1), light);
  Fill(dc, CRect(r.left, r.top, r.left + 1, r.bottom), light);
  // The dark sides are filled last, so they own the top-right and bottom-left corner pixels.
  Fill(dc, CRect(r.left, r.bottom - 1, r.right, r.bottom), dark);
  Fill(dc, CRect(r.right - 1, r.top, r.right, r.bottom), dark);
}

struct Frame {
  DWORD style = 0;
  DWORD exStyle = 0;
  CSize size;
  bool active = false;
  std::string text;
  CloseBoxLook box = CloseBoxLook::Up;
};

// The caption's text in the platform's bold 8-point caption font, cut short to fit the bar.
void DrawCaptionText(HDC dc, const CRect& bar, const Frame& frame) {
  // A negative height asks for character height rather than cell height: 8 points at 96 dpi is 8 *
  // 96 / 72, about 11 pixels.
  HFONT font = CreateFont(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  HGDIOBJ previous = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, frame.active ? kActiveCaptionText : kInactiveCaptionText);
  int length = static_cast<int>(frame.text.size());
  SIZE extent{};
  // Drops one character at a time until the text fits: a bar 100 wide leaves 96 for it. The last
  // measurement also supplies the height that centres the text.
  while (length > 0 && GetTextExtentPoint32(dc, frame.text.c_str(), length, &extent) &&
         extent.cx > bar.Width() - 2 * kCaptionTextMargin)
    --length;
  if (length > 0)
    TextOut(dc, bar.left + kCaptionTextMargin, bar.top + (bar.Height() - extent.cy) / 2, frame.text.c_str(), length);
  // A font must not be deleted while a DC has it selected, so the previous one goes back first.
  SelectObject(dc, previous);
  DeleteObject(font);
}

// The close box: a raised (or, held down, sunken) button with the cross, which moves a pixel
// down and right as the button goes in.
void DrawCloseBox(HDC dc, const CRect& box, CloseBoxLook look) {
  bool pressed = look == CloseBoxLook::Pressed;
  Fill(dc, box, kFaceColor);
  CRect r = box;
  Ring(dc, r, pressed ? kDarkShadowColor : kFaceColor, pressed ? kHighlightColor : kDarkShadowColor);
  r.DeflateRect(1, 1);
  Ring(dc, r, pressed ? kShadowColor : kHighlightColor, pressed ? kFaceColor : kShadowColor);
  // An 8 x 7 cross, two pixels thick, in the middle of the button.
  int left = box.left + (box.Width() - 8) / 2 + (pressed ? 1 : 0);
  int top = box.top + (box.Height() - 7) / 2 + (pressed ? 1 : 0);
  for (int row = 0; row < 7; ++row) {
    Fill(dc, CRect(left + row, top + row, left + row + 2, top + row + 1), kTextColor);
    Fill(dc, CRect(left + 6 - row, top + row, left + 8 - row, top + row + 1), kTextColor);
  }
}

void DrawFrame(HDC dc, const Frame& frame) {
  int width = FrameWidth(frame.style, frame.exStyle);
  CRect r(CPoint(0, 0), frame.size);
  if (width == kThinBorder) {
    Ring(dc, r, kWindowFrame, kWindowFrame);
  } else if (width > kThinBorder) {
    Ring(dc, r, kFaceColor, kDarkShadowColor);
    r.DeflateRect(1, 1);
    Ring(dc, r, kHighlightColor, kShadowColor);
    for (int ring = 2; ring < width; ++ring) {
      r.DeflateRect(1, 1);
      Ring(dc, r, kFaceColor, kFaceColor);
    }
  }
  if (!HasCaption(frame.style)) return;
  CRect bar = CaptionBar(frame.style, frame.exStyle, frame.size);
  Fill(dc, bar, frame.active ? kActiveCaption : kInactiveCaption);
  Fill(dc, CRect(bar.left, bar.bottom, bar.right, bar.bottom + 1), kFaceColor);
  CRect box = CloseBoxRect(frame.style, frame.exStyle, frame.size);
  CRect textBar = bar;
  if (!box.IsRectEmpty()) {
    textBar.right = box.left;
    DrawCloseBox(dc, box, frame.box);
  }
  DrawCaptionText(dc, textBar, frame);
}

// Which sizing edge or corner a frame point is on: the corners reach a caption's height along
// each side, as the platform's grips do.
LRESULT SizingEdge(CSize size, CPoint point, int frame) {
  const int grip = kCaptionHeight;
  bool left = point.x < frame, right = point.x >= size.cx - frame;
  bool top = point.y < frame, bottom = point.y >= size.cy - frame;
  bool nearLeft = point.x < grip, nearRight = point.x >= size.cx - grip;
  bool nearTop = point.y < grip, nearBottom = point.y >= size.cy - grip;
  if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
  if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
  if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
  if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  if (top) return HTTOP;
  if (bottom) return HTBOTTOM;
  return HTBORDER;
}

}  // namespace

FrameInsets NonClientInsets(DWORD style, DWORD exStyle) {
  int frame = FrameWidth(style, exStyle);
  FrameInsets insets{frame, frame, frame, frame};
  if (HasCaption(style)) insets.top += kCaptionHeight;
  return insets;
}

LRESULT NonClientHitTest(DWORD style, DWORD exStyle, CSize windowSize, CPoint point) {
  CRect window(CPoint(0, 0), windowSize);
  if (!window.PtInRect(point)) return HTNOWHERE;
  FrameInsets insets = NonClientInsets(style, exStyle);
  CRect client(insets.left, insets.top, windowSize.cx - insets.right, windowSize.cy - insets.bottom);
  if (client.PtInRect(point)) return HTCLIENT;
  int frame = FrameWidth(style, exStyle);
  if (HasCaption(style) && point.y >= frame && point.y < frame + kCaptionHeight && point.x >= frame &&
      point.x < windowSize.cx - frame)
    return CloseBoxRect(style, exStyle, windowSize).PtInRect(point) ? HTCLOSE : HTCAPTION;
  if (style & WS_THICKFRAME) return SizingEdge(windowSize, point, frame);
  return HTBORDER;
}

CRect CloseBoxRect(DWORD style, DWORD exStyle, CSize windowSize) {
  if (!HasCaption(style) || !(style & WS_SYSMENU)) return CRect();
  CRect bar = CaptionBar(style, exStyle, windowSize);
  CRect box(bar.right - kCaptionButtonMargin - kCaptionButtonWidth, bar.top + kCaptionButtonMargin,
            bar.right - kCaptionButtonMargin, bar.top + kCaptionButtonMargin + kCaptionButtonHeight);
  // A bar too short for the box shows none.
  if (box.left < bar.left) return CRect();
  return box;
}

HWND ClosableTopLevel(HWND window) {
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  Window* record = system.Find(window);
  if (!record || record->isDesktop) return nullptr;
  Window& top = TopLevelOf(*record);
  return (top.style & WS_SYSMENU) ? top.handle : nullptr;
}

void DrawNonClient(HWND window, CloseBoxLook box) {
  Frame frame;
  frame.box = box;
  {
    WindowSystem& system = WindowSystem::Instance();
    auto lock = system.Lock();
    Window* record = system.Find(window);
    if (!record || record->isDesktop || record->threadId != GetCurrentThreadId()) return;
    if (FrameWidth(record->style, record->exStyle) == 0 && !HasCaption(record->style)) return;
    frame.style = record->style;
    frame.exStyle = record->exStyle;
    frame.size = record->rect.Size();
    frame.active = system.Input().active == TopLevelOf(*record).handle;
    frame.text = record->text;
  }
  // The window DC reaches the frame and the client area alike; only frame pixels are drawn.
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  DrawFrame(dc, frame);
  ReleaseDC(window, dc);
}

}  // namespace plat

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      RECT screen{};
      GetWindowRect(GetDesktopWindow(), &screen);
      return index == SM_CXSCREEN ? screen.right - screen.left : screen.bottom - screen.top;
    }
    case SM_CYCAPTION: return plat::kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return plat::kThinBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return plat::kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return plat::kSizingFrame;
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    // An index not listed gives 0, which callers cannot tell from a metric that is zero.
    default: return 0;
  }
}

UINT GetDoubleClickTime() { return 500; }

// Grows a wanted client rectangle into the window rectangle around it: (0, 0, 200, 100) with a
// caption and dialog frame becomes (-3, -22, 203, 103). The insets have no row for a menu, so
// asking for one fails.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect || menu) return FALSE;
  plat::FrameInsets insets = plat::NonClientInsets(style, exStyle);
  rect->left -= insets.left;
  rect->top -= insets.top;
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}
